#pragma once
// The menus' animation elements draw models of the animation library: a hierarchy
// instance per element, its players keyed by the element, advanced and drawn through the
// element's own camera inside its rectangle. Installed with the engine services.

void Kovan_GUIModelLinks_Install();
void Kovan_GUIModelLinks_Remove();
