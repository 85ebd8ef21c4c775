/*
 * Keeps the state that outlives a single flow state: the game setup, the outcome flags, whether a
 * local player exists and whether the pause preset is queued. Level events raise outcome flags,
 * and a networked server sends four of them to the other machines, which accept them from the
 * server alone. The rest uses the setup to start and close sessions and the network, and saves or
 * restores the level through two memory snapshots. Pausing by menu pairs a HUD page with a mixer
 * preset.
 */
#include "game/flow/BH_GameSetup.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_FixedMemoryBuffer.h"
#include "engine/render/Kovan_Texture.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world/types/Kovan_LevelTextQueue.h"
#include "game/ai/BH_GameAILevel.h"
#include "game/characters/BH_AnimTables.h"
#include "game/flow/BH_ConnectionStates.h"
#include "game/flow/BH_GameStatics.h"
#include "game/flow/BH_PlayerRecordMap.h"
#include "game/flow/BH_Seams.h"
#include "game/net/BH_GameMessages.h"
#include "game/net/BH_JoinedPlayers.h"
#include "game/objects/BH_GameHooks.h"
#include "game/objects/BH_Objective.h"
#include "game/player/BH_LocalPlayer.h"
#include "game/player/BH_CollisionBoxDefs.h"
#include "game/world/BH_Vibration.h"
#include "game/world/BH_World.h"
#include "zell/system/Zell_System.h"

namespace {

// The bits of the outcome word. Game over with a level restart is 1 + 8 = 9. The two quit flags
// and the checkpoint-saving flag have no bit and stay on their own machine.
constexpr uint32_t kWireGameOver = 1u << 0;
constexpr uint32_t kWireLevelComplete = 1u << 1;
constexpr uint32_t kWireRestoreCheckpoint = 1u << 2;
constexpr uint32_t kWireRestartLevel = 1u << 3;
constexpr uint32_t kOutcomePayloadSize = 4;
constexpr const char16_t* kCheckpointCommand = u"BH.Checkpoint.TriggerCheckpoint";
constexpr const char* kPausePreset = "Pause";

// Fields not named here are zero, so the default is a server that is not networked, which is what
// counts as single player. The capacity of 8 matters once the game is networked.
BH_GameSetupRecord DefaultSetup() {
  BH_GameSetupRecord setup{};
  std::strncpy(setup.m_acLevelPath, kBHDefaultLevelPath, kBHLevelPathSize - 1);
  setup.m_bServer = true;
  setup.m_iPlayerFaction = 1;
  setup.m_iDifficulty = 1;
  setup.m_iLocalPlayers = 1;
  setup.m_iPlayerCapacity = 8;
  return setup;
}

BH_GameSetupRecord g_xSetup = DefaultSetup();
BH_OutcomeFlags g_xOutcome{};
BH_CheckpointIdSource g_pfnCheckpointId = nullptr;
// Tells whether the local player may be asked for his ids; set from the result of creating him and
// cleared when the session closes.
bool g_bLocalPlayer = false;
// The last preset state that was reached or forced, used to avoid queuing it twice.
bool g_bPausePresetQueued = false;
const uint32_t g_uSessionKind = Kovan_Hash_NameNoCase("Brakenhollow");

BH_LocalPlayerSeam& LocalPlayer() { return *BH_Seams_Get().m_pxLocalPlayer; }

bool TriggerCheckpoint(bool help) {
  if (help) {
    Kovan_Console_PrintfA("    Triggers a manual checkpoint save.");
    return true;
  }
  return BH_Snapshot_SaveCheckpoint();
}

// Received game messages the clock synchronisation may take its time from: not the
// item-use messages, which a client stamps with its own time.
bool TakesTimeFrom(const Kovan_Message* message) {
  // Both ends of the range are included, so three ids are refused; a null message is let through.
  constexpr uint16_t kFirstItemMessage = 0x809D;
  constexpr uint16_t kLastItemMessage = 0x809F;
  return message == nullptr || message->m_uId < kFirstItemMessage || message->m_uId > kLastItemMessage;
}

// Sends the whole current state and not just the flag that changed, so a later word makes up for a
// lost one. False when no message could be allocated or the send fails.
bool SendFlags(uint32_t destination, bool reliable) {
  uint32_t word = 0;
  if (g_xOutcome.m_bGameOver) word |= kWireGameOver;
  if (g_xOutcome.m_bLevelComplete) word |= kWireLevelComplete;
  if (g_xOutcome.m_bRestoreCheckpoint) word |= kWireRestoreCheckpoint;
  if (g_xOutcome.m_bRestartLevel) word |= kWireRestartLevel;
  Kovan_Message* message = Kovan_Message_Alloc(kBHMessageSessionOutcome, kOutcomePayloadSize, 0, nullptr);
  if (message == nullptr) return false;
  std::memcpy(message->m_pPayload, &word, sizeof(word));
  message->m_uDestination = destination;
  message->m_uSource = kBHNoneId;
  if (reliable) message->m_uFlags |= kKovanMessageReliable;
  return Kovan_Message_Send(message, true, true);
}

void EmptyDebugTextLists() { Kovan_DebugMessage_ResetQueue(); }

bool RestoreFrom(Kovan_FixedMemoryBuffer& snapshot) {
  // A snapshot that holds no more than its empty size is refused before the running level is
  // touched.
  if (snapshot.GetSize() <= kBHSnapshotEmptySize) return false;
  snapshot.BeginRead();
  BH_LocalPlayerSeam& localPlayer = *BH_Seams_Get().m_pxLocalPlayer;
  // Has to be read before the restore, which removes the player.
  const bool hadPlayer = localPlayer.Exists();
  if (!Kovan_Level_RestoreState(snapshot, true)) return false;
  // The level's reset deleted the local player with every other entity, and the snapshot
  // does not hold him: the restored level is played by a new one.
  if (hadPlayer && !localPlayer.Exists()) localPlayer.Create();
  // Runs after the player is made again, so that he is included, as in BH_Game_StartSession.
  Kovan_Entity_PostLoadAll();
  // The restored objectives say which was current in each HUD slot.
  BH_Objective_RestoreCurrent();
  Zell_System_BeginLevel();
  return true;
}

bool SaveInto(Kovan_FixedMemoryBuffer& snapshot) {
  snapshot.BeginWrite(true);
  return Kovan_Level_SaveState(snapshot);
}

}  // namespace

BH_GameSetupRecord& BH_Game_GetSetup() { return g_xSetup; }
void BH_Game_ResetSetup() { g_xSetup = DefaultSetup(); }

void BH_Game_SetLevelPath(const char* path) {
  // Clearing the whole field ends a cut path properly and makes null an empty path. The argument
  // must not point into the setup's own path, which is wiped before the copy.
  std::memset(g_xSetup.m_acLevelPath, 0, sizeof(g_xSetup.m_acLevelPath));
  if (path != nullptr) std::strncpy(g_xSetup.m_acLevelPath, path, kBHLevelPathSize - 1);
}
const char* BH_Game_GetLevelPath() { return g_xSetup.m_acLevelPath; }

// Takes the second and third characters of the file name as digits: "Levels\M07_Dam" gives 7. A
// name such as "M7" gives 0, like null or an empty name.
int32_t BH_Game_GetMissionNumber(const char* levelPath) {
  if (levelPath == nullptr) return 0;
  const char* name = levelPath;
  for (const char* c = levelPath; *c != '\0'; ++c) {
    if (*c == '\\' || *c == '/') name = c + 1;
  }
  // The tests run left to right and stop at the terminator, so a short name is never read past its
  // end.
  if (name[0] == '\0' || !std::isdigit(static_cast<unsigned char>(name[1])) ||
      !std::isdigit(static_cast<unsigned char>(name[2])))
    return 0;
  return (name[1] - '0') * 10 + (name[2] - '0');
}

void BH_Game_SetPlayerFaction(int32_t faction) { g_xSetup.m_iPlayerFaction = faction; }
void BH_Game_SetDifficulty(int32_t difficulty) { g_xSetup.m_iDifficulty = difficulty; }
void BH_Game_SetSpawnCharacter(int32_t character) { g_xSetup.m_iChosenCharacter = character; }
void BH_Game_SetPlayerCharacter(int32_t team, int32_t character) {
  g_xSetup.m_iChosenTeam = team;
  g_xSetup.m_iChosenCharacter = character;
}
void BH_Game_SetServerAddress(const char* address) {
  std::memset(g_xSetup.m_acServerAddress, 0, sizeof(g_xSetup.m_acServerAddress));
  if (address != nullptr) std::strncpy(g_xSetup.m_acServerAddress, address, sizeof(g_xSetup.m_acServerAddress) - 1);
}
void BH_Game_SetPlayerCapacity(int32_t capacity) { g_xSetup.m_iPlayerCapacity = capacity; }
bool BH_Game_IsSinglePlayer() { return !g_xSetup.m_bNetworked; }
bool BH_Game_IsServer() { return g_xSetup.m_bServer; }
// The server flag is set too, because single-player code still asks BH_Game_IsServer.
void BH_Game_SetSinglePlayer() {
  g_xSetup.m_bServer = true;
  g_xSetup.m_bNetworked = false;
}

// In single player teams 1 and 2 share one set. In multiplayer team 1 has its own, while 0 and 2
// take the set the multiplayer rules name. Other teams get 0.
uint32_t BH_Game_CharacterSetForTeam(int32_t team) {
  constexpr uint32_t kSinglePlayerSet = 0x9CC4C929;
  constexpr uint32_t kTeamOneSet = 0xC2646DC2;
  if (BH_Game_IsSinglePlayer()) return team == 1 || team == 2 ? kSinglePlayerSet : 0;
  if (team == 0 || team == 2) return BH_Seams_Get().m_pxMultiplayer->EnemyCharacterSet();
  return team == 1 ? kTeamOneSet : 0;
}

// Any team other than 2 gets the "SEAL" key, 0 included.
uint32_t BH_Game_StartPointKeyForTeam(int32_t team) {
  return Kovan_Hash_NameNoCase(team == 2 ? "Communist" : "SEAL");
}

uint32_t BH_Game_GetLocalPlayerId() { return g_bLocalPlayer ? LocalPlayer().GetId() : kBHNoneId; }
uint32_t BH_Game_GetLocalPlayerCharacterId() { return g_bLocalPlayer ? LocalPlayer().GetCharacterId() : kBHNoneId; }
bool BH_Game_IsLocalPlayerId(uint32_t id) {
  if (!g_bLocalPlayer) return false;
  return id == BH_Game_GetLocalPlayerId() || id == BH_Game_GetLocalPlayerCharacterId();
}
// A machine without a local player has nobody to spawn and answers true.
bool BH_Game_IsLocalPlayerSpawned() { return !g_bLocalPlayer || BH_Game_GetLocalPlayerCharacterId() != kBHNoneId; }

BH_OutcomeFlags& BH_GameFlow_GetOutcome() { return g_xOutcome; }
// Drops every flag, the checkpoint-saving one included, and always returns false.
bool BH_GameFlow_ClearOutcome() {
  g_xOutcome = BH_OutcomeFlags{};
  return false;
}

void BH_GameFlow_SendOutcome() {
  if (BH_Game_IsSinglePlayer() || !BH_Game_IsServer()) return;
  // The word is sent reliably when game over is set, and otherwise without that flag.
  SendFlags(kKovanRouteRemoteMachines, g_xOutcome.m_bGameOver);
}

bool BH_GameFlow_ReceiveOutcome(const Kovan_Message& message) {
  if (message.m_uId != kBHMessageSessionOutcome) return false;
  // Only the server decides the outcome: a word from any other machine, or of another
  // length, is not taken.
  if (message.m_uLength != kOutcomePayloadSize || message.m_pPayload == nullptr) return false;
  if (message.m_iSenderMachine != BH_Seams_Get().m_pxOnline->GetServerMachine()) return false;
  uint32_t word = 0;
  std::memcpy(&word, message.m_pPayload, sizeof(word));
  // The flags are assigned, not added, so a clear bit takes back what an earlier word had set: 9
  // leaves game over and restart set and clears the other two. Flags without a bit keep their
  // values.
  g_xOutcome.m_bGameOver = (word & kWireGameOver) != 0;
  g_xOutcome.m_bLevelComplete = (word & kWireLevelComplete) != 0;
  g_xOutcome.m_bRestoreCheckpoint = (word & kWireRestoreCheckpoint) != 0;
  g_xOutcome.m_bRestartLevel = (word & kWireRestartLevel) != 0;
  return true;
}

void BH_Game_CompleteLevel() {
  g_xOutcome.m_bLevelComplete = true;
  BH_Seams_Get().m_pxRegistration->CompleteMission();
  BH_GameFlow_SendOutcome();
}
void BH_Game_EndSession() {
  // This flag is not in the word, so the other machines just receive the current state of the four
  // that are.
  g_xOutcome.m_bQuitToDesktop = true;
  BH_GameFlow_SendOutcome();
}
void BH_GameFlow_RestartLevel() {
  g_xOutcome.m_bRestartLevel = true;
  BH_GameFlow_SendOutcome();
}
void BH_GameFlow_QuitToFrontEnd() {
  EmptyDebugTextLists();
  g_xOutcome.m_bQuitToFrontEnd = true;
  BH_GameFlow_SendOutcome();
}
void BH_GameFlow_SetGameOver() {
  EmptyDebugTextLists();
  g_xOutcome.m_bGameOver = true;
  BH_GameFlow_SendOutcome();
}
void BH_GameFlow_SetCheckpointIdSource(BH_CheckpointIdSource source) { g_pfnCheckpointId = source; }
// Goes back to the checkpoint when the local character has one by the registered source; without a
// character, a source or a checkpoint the level starts over.
void BH_GameFlow_Restart() {
  const uint32_t character = BH_Game_GetLocalPlayerCharacterId();
  const uint32_t checkpoint =
      character != kBHNoneId && g_pfnCheckpointId != nullptr ? g_pfnCheckpointId(character) : kBHNoneId;
  if (checkpoint != kBHNoneId) {
    g_xOutcome.m_bRestoreCheckpoint = true;
    BH_GameFlow_SendOutcome();
    return;
  }
  // Cleared and sent before the restart is raised, so that restore and restart are not both set,
  // here or in the words sent.
  g_xOutcome.m_bRestoreCheckpoint = false;
  BH_GameFlow_SendOutcome();
  g_xOutcome.m_bRestartLevel = true;
  BH_GameFlow_SendOutcome();
}

void BH_Game_StartSession(bool serverOnly) {
  const BH_Seams& seams = BH_Seams_Get();
  g_bLocalPlayer = false;
  // The player is created before resources are bound and the post-load pass runs, so both find
  // him. With serverOnly the flag stays false.
  if (!serverOnly) g_bLocalPlayer = seams.m_pxLocalPlayer->Create();
  Kovan_Entity_BindAllResources();
  Kovan_Entity_PostLoadAll();
  BH_GameAI_StartLevel();
  Zell_System_BeginLevel();
  BH_AnimTables_StartLevel();
  seams.m_pxCamera->ClearShakes();
  // A client steps the network here until its player id has arrived.
  if (Kovan_Net_HasSession() && !Kovan_Net_IsHost()) Kovan_Net_WaitForPlayerGuids();
  seams.m_pxCamera->SetGameCameraMode(1);
  // The command outlives the session, as closing does not remove it, so a second session must not
  // register it again.
  if (!Kovan_Console_CommandExists(kCheckpointCommand))
    Kovan_Console_RegisterCommandNoArg({kCheckpointCommand, TriggerCheckpoint, 1, 0});
  BH_LocalPlayer_SetSpawnPermitted(false);
  if (!BH_Game_IsSinglePlayer()) seams.m_pxMultiplayer->SessionStart();
  seams.m_pxHud->ClearMenuItemCache();
  BH_Vibration_Reset();
  BH_World_StartSession();
  // The level's client objects enter play (the placed emitters spawn their effects).
  Kovan_Entity_StartPlayAll();
  // Set last, when the level's objects have entered play; BH_Game_CloseSession clears it before it
  // takes anything down.
  BH_Hooks_SetPlayRunning(true);
}

void BH_Game_CloseSession(bool multiplayerEnd) {
  const BH_Seams& seams = BH_Seams_Get();
  BH_Hooks_SetPlayRunning(false);
  // The preset would otherwise stay queued after a session that was closed while paused.
  BH_Pause_SetPreset(false, false);
  seams.m_pxCamera->StopShakes();
  BH_Vibration_Clear();
  BH_CollisionBoxDefs_Clear();
  BH_AnimTables_EndLevel();
  BH_GameAI_EndLevel();
  // Destroyed only if this session created him; the flag then goes false, so the id queries answer
  // with the none id.
  if (g_bLocalPlayer) seams.m_pxLocalPlayer->Destroy();
  g_bLocalPlayer = false;
  if (multiplayerEnd && !BH_Game_IsSinglePlayer()) seams.m_pxMultiplayer->SessionEnd();
  for (const char* name : {"\\FrontEnd\\BH_menulogo", "\\FrontEnd\\BH_menubg"}) {
    const int32_t slot = Kovan_Texture_FindByHash(Kovan_Hash_NameNoCase(name));
    if (slot >= 0) Kovan_Texture_Release(slot);
  }
  if (Kovan_Console_VarExists(u"KRV.Player.Species")) Kovan_Console_UnregisterVar(u"KRV.Player.Species", false);
}

uint32_t BH_Game_GetSessionKind() { return g_uSessionKind; }

bool BH_Session_StartNetwork() {
  // An old session is ended before its player records are cleared below and before the new one
  // starts.
  if (Kovan_Net_HasSession()) Kovan_Net_SessionEnd();
  const BH_GameSetupRecord& setup = g_xSetup;
  Kovan_NetSessionSettings settings;
  settings.m_bNetworked = setup.m_bNetworked;
  settings.m_bHost = setup.m_bServer;
  settings.m_pfnServerHandler = setup.m_bServer ? BH_Game_HostMessageHandler : nullptr;
  settings.m_pfnClientCallback = BH_Game_ClientMessageHandler;
  settings.m_uLocalPlayers = static_cast<uint32_t>(setup.m_iLocalPlayers);
  // Without a network the capacity is the number of local players, 1 by default, on one machine.
  // Networked, the default is 8 players on up to 8 machines, one for each.
  settings.m_uCapacity = static_cast<uint32_t>(setup.m_bNetworked ? setup.m_iPlayerCapacity : setup.m_iLocalPlayers);
  settings.m_uMachineCount = setup.m_bNetworked ? static_cast<uint32_t>(setup.m_iPlayerCapacity) : 1u;
  // Points into the setup record and is not a copy, so the address there must stay as it is while
  // the session start uses it.
  settings.m_pszConnectAddress = setup.m_bServer ? nullptr : setup.m_acServerAddress;
  // The players of the session stopped are no players of the new one, whichever side
  // this machine was on: a joined record left behind would hold every later player back
  // until its first countdown ran out. A client takes no part in admissions.
  BH_JoinedPlayers_Clear();
  BH_Session_ClearPendingPlayers();
  BH_Seams_Get().m_pxHost->ClearPlayerRecords();
  BH_PlayerRecordMap_Clear();
  BH_Connection_GetFlags().m_bJoinedPlayerProcessing = false;
  // On failure the previous session and its records are already gone.
  if (!Kovan_Net_SessionStart(settings)) return false;
  if (setup.m_bNetworked) std::printf("network: session kind 0x%08X\n", BH_Game_GetSessionKind());
  Kovan_Net_SetTimeSyncFilter(TakesTimeFrom);
  if (setup.m_bServer) Kovan_Net_SetPlayerReadyCallback(BH_JoinedPlayers_OnAnnounced);
  return true;
}

void BH_Session_DropNetwork() {
  // A client leaves the joined records alone here; BH_Session_StartNetwork clears them for either
  // side.
  if (BH_Game_IsSinglePlayer() || BH_Game_IsServer()) BH_JoinedPlayers_Clear();
  if (Kovan_Net_HasSession()) Kovan_Net_SessionEnd();
}

Kovan_FixedMemoryBuffer& BH_Snapshot_GetLevelStart() { return BH_Statics_Get().m_xLevelStartSnapshot; }
Kovan_FixedMemoryBuffer& BH_Snapshot_GetCheckpoint() { return BH_Statics_Get().m_xCheckpointSnapshot; }

bool BH_Snapshot_SaveLevelStart() { return SaveInto(BH_Snapshot_GetLevelStart()); }
bool BH_Snapshot_SaveCheckpoint() {
  const bool saved = SaveInto(BH_Snapshot_GetCheckpoint());
  if (g_xOutcome.m_bCheckpointSaving) BH_Seams_Get().m_pxRegistration->SaveCheckpointFile();
  // Reports the snapshot in memory; the file's result is not passed on.
  return saved;
}
bool BH_Snapshot_RestoreLevelStart() { return RestoreFrom(BH_Snapshot_GetLevelStart()); }
bool BH_Snapshot_RestoreCheckpoint() { return RestoreFrom(BH_Snapshot_GetCheckpoint()); }

// Always false in a networked game, whatever menu is open.
bool BH_Game_IsPausedByMenu() {
  const BH_Seams& seams = BH_Seams_Get();
  return BH_Game_IsSinglePlayer() && seams.m_pxPlatform->IsGameClockStopped() &&
         seams.m_pxRegistration->IsBlockingMenuOpen();
}

void BH_Pause_SetPreset(bool on, bool force) {
  // Asking for the recorded state again does nothing unless forced; forcing also records the
  // wanted state when the mixer call fails.
  if (!force && on == g_bPausePresetQueued) return;
  BH_PlatformSeam& platform = *BH_Seams_Get().m_pxPlatform;
  const bool done = on ? platform.QueueMixerPreset(kPausePreset) : platform.UnqueueMixerPreset(kPausePreset, -1.0f);
  // A failed queue or unqueue keeps the recorded state, so the next call tries again.
  if (done || force) g_bPausePresetQueued = on;
}

void BH_Pause_Enter(bool queuePreset) {
  BH_HudSeam& hud = *BH_Seams_Get().m_pxHud;
  // The page check makes a repeated call harmless, and the preset has its own check below.
  if (!hud.IsPageOpen(kBHHudPausePage)) hud.OpenPage(kBHHudPausePage);
  if (queuePreset && !g_bPausePresetQueued) BH_Pause_SetPreset(true, false);
}

void BH_Pause_Leave(bool unqueuePreset) {
  const BH_Seams& seams = BH_Seams_Get();
  if (seams.m_pxRegistration->IsBlockingMenuOpen()) seams.m_pxHud->ClosePage(kBHHudPausePage);
  // Done after the page is closed, so the action maps are chosen without it.
  seams.m_pxPlatform->ReevaluateActionMaps();
  if (unqueuePreset && g_bPausePresetQueued) BH_Pause_SetPreset(false, false);
}

bool BH_Pause_IsPresetQueued() { return g_bPausePresetQueued; }
