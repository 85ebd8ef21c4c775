#pragma once
// The level reset's steps and the level-state chunks of the subsystems that exist: the
// world's snapshot and reset code sits below them, so this layer fills its two tables at
// start and clears them at shutdown. Today: the particle effects and the dialogue event
// states in the reset, the dialogue event states ("DLIG") and the capsule set's flag
// words ("ATIG": placed capsules as the points, attached ones as the paired points) in
// the snapshot, and the foliage groups' state records ("BOTG"). Decals, beams, music,
// full-screen effects, sound zones and the game's hooks keep their entries empty until
// their subsystems come.

void Kovan_LevelLinks_Install();
void Kovan_LevelLinks_Remove();
