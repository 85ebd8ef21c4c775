#include "game/net/BH_GameMessages.h"

#include "engine/net/Kovan_NetLinks.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world/message/Kovan_PlayerReceiver.h"
#include "game/flow/BH_ConnectionStates.h"
#include "game/flow/BH_GameSetup.h"
#include "game/net/BH_JoinedPlayers.h"
#include "game/objects/BH_Explosion.h"
#include "game/objects/BH_GameHooks.h"
#include "game/options/BH_ImpactEffects.h"
#include "game/options/BH_VibrationEffects.h"
#include "game/player/BH_LocalPlayer.h"

namespace {

constexpr uint16_t kMsgPlayerLeft = 129;

}  // namespace

bool BH_Game_ClientMessageHandler(Kovan_Message* message) {
  if (message == nullptr) return false;
  BH_ConnectionFlags& flags = BH_Connection_GetFlags();
  switch (message->m_uId) {
    case kBHMsgScreenText:
      return BH_ScreenText_Receive(message->m_pPayload, message->m_uLength);
    case kBHMsgReturnToFrontEnd:
      // The host leaves its own level by its own flags.
      if (!Kovan_Net_IsHost()) BH_GameFlow_QuitToFrontEnd();
      return true;
    case kBHMsgRestartLevel:
      BH_GameFlow_RestartLevel();
      return true;
    case kBHMsgGameOver:
      BH_GameFlow_SetGameOver();
      return true;
    case kBHMessageSessionOutcome:
      return BH_GameFlow_ReceiveOutcome(*message);
    case kBHMsgStart:
      BH_LocalPlayer_SetSpawnPermitted(true);
      return true;
    case kBHMsgExplosion:
      BH_Explosion_HandleMessage(*message);
      return true;
    case kBHMsgPlayerAccepted:
      flags.m_bSpawnSignalA = true;
      return true;
    case kBHMsgPlayerRegistered:
      flags.m_bSpawnSignalB = true;
      return true;
    case kBHMsgSurfaceImpact:
      BH_ImpactEffects_OnSurfaceImpact(message->m_pPayload, message->m_uLength);
      return true;
    case kBHMsgFoliageSphere:
      BH_FoliageDisturb_Sphere(message->m_pPayload, message->m_uLength);
      return true;
    case kBHMsgFoliageSegment:
      BH_FoliageDisturb_Segment(message->m_pPayload, message->m_uLength);
      return true;
    default:
      return false;
  }
}

bool BH_Game_TakesSourceAsPlayer(uint16_t id) { return id == kBHMsgSpawnRequest; }

void BH_Game_InstallNetLink() {
  Kovan_Net_GameLink link{};
  link.TakesSourceAsPlayer = BH_Game_TakesSourceAsPlayer;
  link.NetworkVersion = BH_Hooks_GetNetworkVersion;
  link.GameIdentity = BH_Hooks_GetSessionKind;
  link.AcceptConnection = BH_Hooks_CheckConnectData;
  link.RefreshHostInfo = BH_Hooks_BuildHostInfo;
  Kovan_Net_InstallGameLink(link);
}

void BH_Game_RemoveNetLink() { Kovan_Net_InstallGameLink({}); }

bool BH_Game_HostMessageHandler(Kovan_Message* message) {
  if (message == nullptr || !Kovan_Net_IsHost()) return false;
  switch (message->m_uId) {
    case kKovanMsgPlayerAnnounce:
      return BH_Host_OnJoin(*message);
    case kMsgPlayerLeft:
      return BH_Host_OnLeave(*message);
    case kBHMsgLevelComplete:
      // The cheat that sends it is the host's own: a remote machine may not end the level.
      if (message->m_iSenderMachine != 0) return true;
      BH_Game_CompleteLevel();
      return true;
    case kBHMsgGameOver:
      BH_GameFlow_SetGameOver();
      return true;
    case kBHMsgSpawnRequest:
      return BH_Host_OnSpawnRequest(*message);
    case kBHMessagePlayerLoaded:
      return BH_Host_OnLoaded(*message);
    case kBHMsgScriptedVibration:
      // Scripts run on the host: a remote machine may not shake the host's pad.
      if (message->m_iSenderMachine == 0)
        BH_VibrationEffects_OnScriptedMessage(message->m_pPayload, message->m_uLength);
      return true;
    default:
      return false;
  }
}
