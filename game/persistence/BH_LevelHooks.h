#pragma once
// The game's part of the engine's level reset and of its level-state snapshots (the
// checkpoints): after every reset the mixer goes back to "default" with the pause preset
// queued over it, and the collision effects, the AI's level state and the foliage's sway
// start afresh; a snapshot carries the weather as a "wthr" chunk after the engine's own
// records, which the game's chunk reader takes back on restore.

class Kovan_Stream;

void BH_Level_ResetHook();
// Nothing to prepare before a snapshot; the answer is not used.
bool BH_Level_BeforeWriteHook();
// The weather chunk; false when the stream fails (the save fails with it).
bool BH_Level_WriteGameChunks(Kovan_Stream& stream);

// Into the engine's level state, and out again.
void BH_LevelHooks_Install();
void BH_LevelHooks_Remove();
