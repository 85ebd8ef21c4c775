#pragma once
// The ground chains' entity pass, installed into the animation layer's chain link: on a
// machine with a client side (or without a session) the ray runs through the ray-test
// hierarchy brought up to date for the frame, with the chain's exclusions; a hierarchy
// without nodes tests every member of the ray-test list. Elsewhere no entity is hit.

void Kovan_World_InstallChainEntityRay();
void Kovan_World_RemoveChainEntityRay();
