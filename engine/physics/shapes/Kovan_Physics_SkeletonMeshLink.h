#pragma once
// The physics' reader of the skeletons' collision meshes, which the animation layer's
// hierarchy loader asks for: each mesh a polygon mesh in its stream form. Installed by
// the physics start-up, cleared by its shutdown.

void Kovan_Physics_InstallSkeletonMeshLink();
void Kovan_Physics_RemoveSkeletonMeshLink();
