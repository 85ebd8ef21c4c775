/*
 * Owns the session's local player behind the local-player seam, and connects the world, player,
 * human and cover-fighter code to the game's flow. The seam object holds a raw pointer it creates
 * and deletes itself; a destroyed-listener clears that pointer when the player is deleted
 * elsewhere, so the getters answer kBHNoneId instead of reading a dead object.
 * BH_GameFlow_LinkWorld fills the table of flow queries and installs the services, and
 * BH_GameFlow_UnlinkWorld takes them out again.
 */
#include "game/flow/BH_SessionPlayer.h"

#include "game/ai/BH_CoverFighterGamePort.h"
#include "game/characters/BH_HumanPlayerServices.h"
#include "game/characters/BH_HumanTwinServices.h"
#include "game/flow/BH_ConnectionStates.h"
#include "game/flow/BH_CoreStates.h"
#include "game/flow/BH_GameEntry.h"
#include "game/flow/BH_GameSetup.h"
#include "game/hud/BH_PlayerRadar.h"
#include "game/objects/BH_WorldEnvironment.h"
#include "game/player/BH_LocalPlayer.h"
#include "game/player/BH_SpectatorCameraInput.h"
#include "game/world/BH_EngineWorldServices.h"
#include "game/world/BH_GameFlowLink.h"

namespace {

bool IsConnectionPlaying() {
  BH_CoreStateMachine& core = BH_Game_GetCoreMachine();
  // The connection machine is nested in the core's game state, so its index is asked for only
  // while that state is current.
  return core.GetCurrentIndex() == kBHCoreGame &&
         core.GetConnectionMachine().GetCurrentIndex() == kBHConnectionPlaying;
}

// Asks the installed seam, not the singleton below, so a replacement seam's player is the one the
// world sees.
BH_LocalPlayer* SessionPlayer() { return BH_Seams_Get().m_pxLocalPlayer->GetObject(); }
int32_t ChosenTeam() { return BH_Game_GetSetup().m_iChosenTeam; }
int32_t ChosenCharacter() { return BH_Game_GetSetup().m_iChosenCharacter; }

}  // namespace

BH_SessionLocalPlayer& BH_SessionLocalPlayer_Get() {
  static BH_SessionLocalPlayer player;
  return player;
}

bool BH_SessionLocalPlayer::Create() {
  BH_Seams_Record("LocalPlayer.Create");
  // A second Create replaces the player instead of leaking the first.
  Destroy();
  // The lambda captures nothing and reaches the object through its accessor, so only the
  // singleton's pointer is ever cleared this way.
  BH_LocalPlayer_SetDestroyedListener([](const BH_LocalPlayer* player) { BH_SessionLocalPlayer_Get().Forget(player); });
  m_pxPlayer = BH_LocalPlayer_Create();
  return m_pxPlayer != nullptr;
}

void BH_SessionLocalPlayer::Destroy() {
  if (m_pxPlayer == nullptr) return;
  BH_Seams_Record("LocalPlayer.Destroy");
  delete m_pxPlayer;
  m_pxPlayer = nullptr;
}

void BH_SessionLocalPlayer::Forget(const BH_LocalPlayer* destroyed) {
  // A report about another player object leaves the current one held.
  if (destroyed == m_pxPlayer) m_pxPlayer = nullptr;
}

uint32_t BH_SessionLocalPlayer::GetId() { return m_pxPlayer != nullptr ? m_pxPlayer->GetGuid() : kBHNoneId; }
uint32_t BH_SessionLocalPlayer::GetCharacterId() {
  return m_pxPlayer != nullptr ? m_pxPlayer->GetControlledCharacter() : kBHNoneId;
}
uint16_t BH_SessionLocalPlayer::GetEntityType() { return kBHTypeLocalPlayer; }

bool BH_SessionLocalPlayer::DrawCharacterRadar() { return BH_PlayerRadar_Draw(); }

void BH_SessionLocalPlayer::RequestSpawn() {
  BH_Seams_Record("LocalPlayer.RequestSpawn");
  if (m_pxPlayer != nullptr) m_pxPlayer->RequestSpawn(false);
  // Outside the null check: a single-player session gets the permission even when no player took
  // the request.
  if (BH_Game_IsSinglePlayer()) BH_LocalPlayer_SetSpawnPermitted(true);
}

void BH_GameFlow_LinkWorld() {
  BH_GameFlowLink link;
  link.isPausedByMenu = BH_Game_IsPausedByMenu;
  link.isSinglePlayer = BH_Game_IsSinglePlayer;
  link.isConnectionPlaying = IsConnectionPlaying;
  link.localPlayer = SessionPlayer;
  link.levelPath = BH_Game_GetLevelPath;
  link.setPlayerFaction = BH_Game_SetPlayerFaction;
  link.chosenTeam = ChosenTeam;
  link.chosenCharacter = ChosenCharacter;
  BH_GameFlow_InstallLink(&link);
  BH_WorldServices_Install(&BH_EngineWorldServices_Get());
  BH_PlayerServices_Install(&BH_HumanPlayerServices_Get());
  BH_HumanServices_Install(&BH_HumanTwinServices_Get());
  BH_CoverFighterPort_Install(&BH_CoverFighterGamePort_Get());
  BH_WorldEnvironment_Install();
}

// Undoes the links in the reverse of their installation, so the flow table and world services
// outlast what was installed after them. The spectator input is released while the player services
// are still in place.
void BH_GameFlow_UnlinkWorld() {
  BH_WorldEnvironment_Remove();
  BH_CoverFighterPort_Install(nullptr);
  BH_HumanServices_Install(nullptr);
  BH_SpectatorCameraInput_Release();
  BH_PlayerServices_Install(nullptr);
  BH_WorldServices_Install(nullptr);
  BH_GameFlow_InstallLink(nullptr);
}
