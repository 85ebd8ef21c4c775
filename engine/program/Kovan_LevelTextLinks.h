#pragma once
// What the level's labels see of this machine (the current render camera, the views'
// visibility and the level's ray test, the physics entity of the character the local
// player controls, which the game's entity hooks name) and what its phonon entities,
// movie triggers and videos reach (the audio's phonons by key, the full-screen movie
// player, movies in the texture slots); installed with the engine services and taken back
// with them, with the field list of the labels' display flags.

#include <cstdint>

void Kovan_LevelTextLinks_Install();
void Kovan_LevelTextLinks_Remove();

// For message 122 of the label's type: its field list, one bit group of the seven display
// flags over the 4-byte payload, registered once. False for another message.
bool Kovan_InfoLabel_RegisterReplication(uint16_t messageId, uint16_t typeId);
