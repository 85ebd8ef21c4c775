#pragma once
// Physics debug drawing through the renderer: the lines go to the debug line path, the
// visibility and distance tests ask the current view. Installed by the program once the
// renderer runs, removed at its shutdown.

void Kovan_Render_InstallPhysicsDebug();
void Kovan_Render_RemovePhysicsDebug();
