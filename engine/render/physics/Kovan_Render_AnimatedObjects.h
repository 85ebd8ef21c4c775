#pragma once
// The animation layer's side of the render objects: an object's owned model instance is
// a Kovan_Animation_HierarchyInstance, which the renderer sees only through the table of
// functions installed here. A library above both the renderer and the animation code,
// so that the renderer stays below it; the program installs it at start-up and removes
// it at shutdown.

void Kovan_Render_InstallAnimatedObjects();
void Kovan_Render_RemoveAnimatedObjects();
