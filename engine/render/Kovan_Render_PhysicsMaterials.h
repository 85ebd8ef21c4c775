#pragma once
// The material tables as the collision code reads them: the face bits that level
// materials and render materials raise, and level indices as material ids. Installed by
// Kovan_Render_Init.

void Kovan_Render_InstallPhysicsMaterials();
void Kovan_Render_RemovePhysicsMaterials();
