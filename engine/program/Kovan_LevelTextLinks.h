#pragma once
// What the level's labels see of this machine (the current render camera, the views'
// visibility and the level's ray test, the local player's physics entity) and what its
// phonon entities, movie triggers and videos reach (the audio's phonons by key, the
// full-screen movie player, movies in the texture slots); installed with the engine
// services and taken back with them.

void Kovan_LevelTextLinks_Install();
void Kovan_LevelTextLinks_Remove();
