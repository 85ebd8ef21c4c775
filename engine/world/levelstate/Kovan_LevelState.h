#pragma once
// Level-state snapshots: the running level's changeable state (entity records, pending
// event messages, music, zones, dialogue events, point states) written into a memory
// buffer in the chunk format, and read back into a freshly reset level. The game keeps
// one taken when a level has loaded and one at checkpoints. This unit also owns the
// level reset sequence. Main thread only.
//
// Layout: "Kovan   ", "SMGM", one "ENTI" per live saveable server entity, "DYMG",
// "SBIG", "DLIG", "ATIG", the game's chunks, then 16 zero bytes.

#include "engine/world/levelstate/Kovan_LevelStateChunks.h"

class Kovan_MemoryBuffer;
class Kovan_Stream;

inline constexpr size_t kKovanLevelStateBufferSize = 3145728;

// The steps of the reset that belong to subsystems above; installed by the engine's
// start-up, null entries do nothing.
struct Kovan_World_LevelResetLink {
  void (*ClearDecals)();
  void (*ResetParticles)();
  void (*ResetBeams)();
  void (*ResetDialogue)();
  void (*ResetMusicLayers)();
  void (*StopMusic)();
  void (*StopFullScreenEffects)();
};
void Kovan_World_SetLevelResetLink(const Kovan_World_LevelResetLink* link);
// The installed table, null without one.
const Kovan_World_LevelResetLink* Kovan_World_GetLevelResetLink();

// The game's part of the reset and of the snapshot, installed by the game's hooks (which
// may run before the engine's start-up); null entries do nothing.
struct Kovan_World_GameLevelHooks {
  void (*levelReset)() = nullptr;                   // last step of every reset
  bool (*beforeWrite)() = nullptr;                  // before a snapshot is written; its answer is not used
  bool (*writeChunks)(Kovan_Stream& stream) = nullptr;  // after the engine's records; false fails the save
};
void Kovan_World_SetGameLevelHooks(const Kovan_World_GameLevelHooks& hooks);
const Kovan_World_GameLevelHooks& Kovan_World_GetGameLevelHooks();

void Kovan_Level_Reset();
// The reset sequence, then the file through the plain container loader; its result.
bool Kovan_Level_ResetAndLoadFile(const char* name);
// The buffer must have been begun for writing with its header. False when the game's
// save hook or the stream fails.
bool Kovan_Level_SaveState(Kovan_MemoryBuffer& buffer);
// False when the header is wrong (the level is left untouched).
bool Kovan_Level_RestoreState(Kovan_MemoryBuffer& buffer, bool reset);
bool Kovan_Level_CheckStateHeader(Kovan_Stream& stream);
// False at the end marker, on a read error, or when the game's hook refuses a type.
bool Kovan_Level_ReadStateChunk(Kovan_Stream& stream);
bool Kovan_Level_IsRestoringState();
