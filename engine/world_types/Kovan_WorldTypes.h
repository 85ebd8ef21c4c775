#pragma once
// Start-up and shutdown of the world objects: installs what the layers below leave for
// them (the extrapolation sweep of placed entities, the attached capsules' entity
// lookup, the entity ray pass of the collision casts, the level creators of types 7,
// 43, 73 and 76, of the level-logic types and of the console variable entity with its
// console hook) and clears it all again.

void Kovan_WorldTypes_Init();
void Kovan_WorldTypes_Shutdown();
// The end of a level: the ray-test hierarchy and its rebuild state go.
void Kovan_WorldTypes_Reset();
