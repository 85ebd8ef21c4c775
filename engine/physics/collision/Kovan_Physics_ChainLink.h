#pragma once
// The physics' answers to the animation chains: the level ray of the ground probe, and
// the level triangles near a chain with the ray-triangle test of its collision. Installed by the physics start-up,
// cleared by its shutdown.

void Kovan_Physics_InstallChainLink();
void Kovan_Physics_RemoveChainLink();
