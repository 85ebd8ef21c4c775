#pragma once
// The physics' answers to the animation chains: the level ray of the ground probe and
// the ray-triangle test of the chains' collision. Installed by the physics start-up,
// cleared by its shutdown.

void Kovan_Physics_InstallChainLink();
void Kovan_Physics_RemoveChainLink();
