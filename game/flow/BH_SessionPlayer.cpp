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
  return core.GetCurrentIndex() == kBHCoreGame &&
         core.GetConnectionMachine().GetCurrentIndex() == kBHConnectionPlaying;
}

BH_LocalPlayer* SessionPlayer() { return BH_Seams_Get().m_pxLocalPlayer->GetObject(); }
int32_t ChosenTeam() { return BH_Game_GetSetup().m_iChosenTeam; }
int32_t ChosenCharacter() { return BH_Game_GetSetup().m_iChosenCharacter; }

}  // namespace

BH_SessionLocalPlayer& BH_SessionLocalPlayer_Get() {
  static BH_SessionLocalPlayer player;
  return player;
}

BH_LocalPlayer* BH_SessionLocalPlayer::Held() const {
  return m_uGuid != kBHNoneId ? BH_LocalPlayer_Find(m_uGuid) : nullptr;
}

bool BH_SessionLocalPlayer::Create() {
  BH_Seams_Record("LocalPlayer.Create");
  Destroy();
  BH_LocalPlayer* player = BH_LocalPlayer_Create();
  m_uGuid = player != nullptr ? player->GetGuid() : kBHNoneId;
  return player != nullptr;
}

void BH_SessionLocalPlayer::Destroy() {
  BH_LocalPlayer* player = Held();
  m_uGuid = kBHNoneId;
  if (player == nullptr) return;
  BH_Seams_Record("LocalPlayer.Destroy");
  delete player;
}

uint32_t BH_SessionLocalPlayer::GetId() {
  const BH_LocalPlayer* player = Held();
  return player != nullptr ? player->GetGuid() : kBHNoneId;
}
uint32_t BH_SessionLocalPlayer::GetCharacterId() {
  const BH_LocalPlayer* player = Held();
  return player != nullptr ? player->GetControlledCharacter() : kBHNoneId;
}
uint16_t BH_SessionLocalPlayer::GetEntityType() { return kBHTypeLocalPlayer; }

bool BH_SessionLocalPlayer::DrawCharacterRadar() { return BH_PlayerRadar_Draw(); }

void BH_SessionLocalPlayer::RequestSpawn() {
  BH_Seams_Record("LocalPlayer.RequestSpawn");
  if (BH_LocalPlayer* player = Held()) player->RequestSpawn(false);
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

void BH_GameFlow_UnlinkWorld() {
  BH_WorldEnvironment_Remove();
  BH_CoverFighterPort_Install(nullptr);
  BH_HumanServices_Install(nullptr);
  BH_SpectatorCameraInput_Release();
  BH_PlayerServices_Install(nullptr);
  BH_WorldServices_Install(nullptr);
  BH_GameFlow_InstallLink(nullptr);
}
