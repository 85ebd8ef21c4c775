#pragma once
// The material tables as the collision code reads them: the face bits that level
// materials and render materials raise, and level indices as material ids. A library of
// its own above both the renderer and physics, so that neither depends on the other;
// the program installs it once the material tables exist and removes it at shutdown.

void Kovan_Render_InstallPhysicsMaterials();
void Kovan_Render_RemovePhysicsMaterials();
