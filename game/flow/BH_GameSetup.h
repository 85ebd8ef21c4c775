#pragma once
// What one level session needs around the state machines: the game setup (which level,
// single player or networked, host or client), the start and close of a level session,
// the start and drop of the engine's network session, the session outcome flags through
// which menus, messages and rules ask the machines to restart, restore, quit or move on
// (sent by a multiplayer server to its clients as message 0x80A0), the local player's
// ids, the two level snapshots (level start and last checkpoint) and the pause helpers.
// Main thread only.

#include <cstddef>
#include <cstdint>

struct Kovan_Message;
class Kovan_FixedMemoryBuffer;

inline constexpr const char* kBHDefaultLevelPath = "Envs\\Demo_SPS.pc";
inline constexpr int32_t kBHLevelPathSize = 64;
inline constexpr uint16_t kBHMessageSessionOutcome = 0x80A0;
inline constexpr uint16_t kBHMessagePlayerLoaded = 0x8092;
inline constexpr uint32_t kBHNoneId = 999;
// A snapshot of no more than this holds no entity state and is not restored.
inline constexpr size_t kBHSnapshotEmptySize = 24;

// The game setup.
struct BH_GameSetupRecord {
  char m_acLevelPath[kBHLevelPathSize];
  bool m_bServer;
  int32_t m_iPlayerFaction;
  int32_t m_iDifficulty;
  int32_t m_iLocalPlayers;
  int32_t m_iPlayerCapacity;
  bool m_bNetworked;
  int32_t m_iGameType;
  char m_acServerAddress[32];
  bool m_bLevelLoadedOnce;
  int32_t m_iChosenTeam;
  int32_t m_iChosenCharacter;
};
BH_GameSetupRecord& BH_Game_GetSetup();
// Every field back to its default (the process's initial setup).
void BH_Game_ResetSetup();
void BH_Game_SetLevelPath(const char* path);
const char* BH_Game_GetLevelPath();
// The two digits after the first character of the file name ("Envs\M03_Gnbn.pc" is
// 3); 0 otherwise and for a null path.
int32_t BH_Game_GetMissionNumber(const char* levelPath);
void BH_Game_SetPlayerFaction(int32_t faction);
void BH_Game_SetDifficulty(int32_t difficulty);
void BH_Game_SetSpawnCharacter(int32_t character);
void BH_Game_SetPlayerCharacter(int32_t team, int32_t character);
void BH_Game_SetServerAddress(const char* address);
void BH_Game_SetPlayerCapacity(int32_t capacity);
bool BH_Game_IsSinglePlayer();
bool BH_Game_IsServer();
// The word host discovery carries and compares, so that machines of this game find only
// each other's sessions: the name hash of the game's name, taken at start-up.
uint32_t BH_Game_GetSessionKind();
// Back to single player: this machine serves, not networked.
void BH_Game_SetSinglePlayer();

// The name hash of the character set a player of the team is made from, and the
// start-point property key of the team.
uint32_t BH_Game_CharacterSetForTeam(int32_t team);
uint32_t BH_Game_StartPointKeyForTeam(int32_t team);

// Local player access.
uint32_t BH_Game_GetLocalPlayerId();
uint32_t BH_Game_GetLocalPlayerCharacterId();
bool BH_Game_IsLocalPlayerId(uint32_t id);
bool BH_Game_IsLocalPlayerSpawned();

// Session outcome flags.
struct BH_OutcomeFlags {
  bool m_bGameOver;
  bool m_bLevelComplete;
  bool m_bQuitToDesktop;
  bool m_bQuitToFrontEnd;
  bool m_bRestoreCheckpoint;
  bool m_bRestoreAtLoad;
  bool m_bCheckpointSaving;
  bool m_bRestartLevel;
  bool m_bNextMap;
};
BH_OutcomeFlags& BH_GameFlow_GetOutcome();
// Clears every flag; false.
bool BH_GameFlow_ClearOutcome();
// Message 0x80A0 to every remote machine; only a multiplayer server sends it.
void BH_GameFlow_SendOutcome();
// The four wire flags of a 0x80A0 from the server's machine with its 4-byte payload;
// false (nothing changed) for any other message, sender or length.
bool BH_GameFlow_ReceiveOutcome(const Kovan_Message& message);
void BH_Game_CompleteLevel();
// The quit to desktop.
void BH_Game_EndSession();
void BH_GameFlow_RestartLevel();
void BH_GameFlow_QuitToFrontEnd();
void BH_GameFlow_SetGameOver();
// Restores the last checkpoint when the local player's character passed one, else
// restarts the level.
void BH_GameFlow_Restart();
// The checkpoint id of the character the local player controls, 999 when none (the
// character map belongs to the AI work; until then none is known).
using BH_CheckpointIdSource = uint32_t (*)(uint32_t characterId);
void BH_GameFlow_SetCheckpointIdSource(BH_CheckpointIdSource source);

// Sessions.
void BH_Game_StartSession(bool serverOnly);
void BH_Game_CloseSession(bool multiplayerEnd);
bool BH_Session_StartNetwork();
void BH_Session_DropNetwork();

// Snapshots: the level-start and checkpoint streams.
Kovan_FixedMemoryBuffer& BH_Snapshot_GetLevelStart();
Kovan_FixedMemoryBuffer& BH_Snapshot_GetCheckpoint();
bool BH_Snapshot_SaveLevelStart();
// Also writes the save file while checkpoint saving is set.
bool BH_Snapshot_SaveCheckpoint();
// Whether the state was read: a stream of 24 bytes or less is left alone.
bool BH_Snapshot_RestoreLevelStart();
bool BH_Snapshot_RestoreCheckpoint();

// Pause.
bool BH_Game_IsPausedByMenu();
void BH_Pause_SetPreset(bool on, bool force);
void BH_Pause_Enter(bool queuePreset);
void BH_Pause_Leave(bool unqueuePreset);
bool BH_Pause_IsPresetQueued();
