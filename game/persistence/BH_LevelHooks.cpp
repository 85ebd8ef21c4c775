/*
 * Gives the engine's level state three callbacks: one restores game-side state on a reset, one
 * answers before a snapshot and one writes the weather into the snapshot's stream. Install hands
 * over all three together, and Remove puts an empty set in their place.
 */
#include "game/persistence/BH_LevelHooks.h"

#include <cstdio>

#include "engine/audio/Kovan_Mixer.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/fx/Kovan_Botanical.h"
#include "engine/fx/Kovan_CollisionFX_System.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "game/flow/BH_GameSetup.h"
#include "game/objects/BH_GameChunks.h"
#include "zell/system/Zell_System.h"

void BH_Level_ResetHook() {
  Kovan_Mixer_Reset();
  BH_Pause_SetPreset(true, true);
  Kovan_CollisionFX_Reset();
  Zell_System_ResetLevel();
  // The foliage itself is the level's data; only its motion starts again.
  Kovan_Botanical_GetSystem().ClearStates();
}

bool BH_Level_BeforeWriteHook() { return false; }

bool BH_Level_WriteGameChunks(Kovan_Stream& stream) {
  const int64_t start = stream.Tell();
  // The printed size is the stream position after the chunk less the one before it, and it is
  // printed whether or not the write succeeded.
  const bool written = BH_WeatherChunk_Write(stream);
  std::printf("level: the snapshot carries the weather, %lld bytes\n", static_cast<long long>(stream.Tell() - start));
  return written;
}

void BH_LevelHooks_Install() {
  Kovan_World_SetGameLevelHooks({BH_Level_ResetHook, BH_Level_BeforeWriteHook, BH_Level_WriteGameChunks});
}

void BH_LevelHooks_Remove() { Kovan_World_SetGameLevelHooks({}); }
