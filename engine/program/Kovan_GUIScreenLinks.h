#pragma once
// The render frame's neighbour functions: the menus follow the viewport's size and offset
// and lay themselves out again after a display mode change. The environment's visibility
// buffers need no entry: the device frees them at its own shutdown and reset. Installed
// with the engine services.

void Kovan_GUIScreenLinks_Install();
void Kovan_GUIScreenLinks_Remove();
