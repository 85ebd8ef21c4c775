/*
 * Routes the game's network messages to the systems that act on them, with one switch for messages
 * a client receives and one for those the host receives. Both handlers pass a message through the
 * sender and length checks before any payload is read. The result tells whether the message was
 * dealt with: an unknown id gives false, and several cases pass on the verdict of the system they
 * call. Some ids appear in both switches with a different meaning on each side. The remaining
 * functions connect the game's hooks to the network layer.
 */
#include "game/net/BH_GameMessages.h"

#include <cstring>

#include "engine/net/Kovan_NetLinks.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world/message/Kovan_PlayerReceiver.h"
#include "game/flow/BH_ConnectionStates.h"
#include "game/flow/BH_GameSetup.h"
#include "game/flow/BH_Seams.h"
#include "game/multiplayer/BH_MatchCore.h"
#include "game/multiplayer/BH_Scoring.h"
#include "game/net/BH_GameMessageChecks.h"
#include "game/net/BH_JoinedPlayers.h"
#include "game/objects/BH_BotanicalDamage.h"
#include "game/objects/BH_DamageRecords.h"
#include "game/objects/BH_Explosion.h"
#include "game/objects/BH_FollowSquad.h"
#include "game/objects/BH_GameHooks.h"
#include "game/objects/BH_WorldEnvironment.h"
#include "game/options/BH_ImpactEffects.h"
#include "game/options/BH_VibrationEffects.h"
#include "game/player/BH_LocalPlayer.h"

namespace {

constexpr uint16_t kMsgPlayerLeft = 129;
// This id and the four after it have no work attached; the switches answer true for them, so they
// are not reported as unknown.
constexpr uint16_t kMsgFollowSquadUnused = 0x804E;
constexpr uint16_t kMsgFollowSquadUnusedToo = 0x804F;
constexpr uint16_t kMsgHostUnused = 0x8090;
constexpr uint16_t kMsgClientUnused = 0x8091;
constexpr uint16_t kMsgClientUnusedToo = 0x8096;
// The damage record names the entity it reaches at this offset.
constexpr uint32_t kDamageTargetOffset = 56;

// Does no bounds check: the payload must be non-null and reach at least 4 bytes past the offset.
// DeliverDamageRecord tests the length itself, while OnPlayerReady relies on the host's rule
// table.
uint32_t PayloadWord(const Kovan_Message& message, uint32_t offset) {
  uint32_t word = 0;
  std::memcpy(&word, message.m_pPayload + offset, sizeof(word));
  return word;
}

// The client copy of the damaged entity takes the whole message.
bool DeliverDamageRecord(Kovan_Message* message) {
  // Tested before the target is read from offset 56, which takes bytes 56 to 59. A longer payload
  // is let through.
  if (message->m_pPayload == nullptr || message->m_uLength < kBHDamagePayloadBytes) return false;
  Kovan_Entity* target = Kovan_Entity_FindClient(PayloadWord(*message, kDamageTargetOffset));
  // False when the entity does not exist on this client, otherwise the entity's own answer.
  return target != nullptr && target->HandleMessage(message);
}

// The follow squad's orders go to the live squad, when there is one.
bool DeliverToFollowSquad(Kovan_Message* message) {
  Kovan_EntityTypeList::Walk walk(Kovan_Entity_GetTables().m_xServerList);
  while (Kovan_Entity* entity = walk.Next()) {
    // The first live squad in the server's list takes the order and its answer is final; any
    // further squad is not asked.
    if (entity->GetType() == kBHTypeFollowSquad && !entity->IsDeleted())
      return entity->HandleMessage(message);
  }
  return false;
}

// The host grants a player's request for its acceptance again.
bool GrantAcceptance(const Kovan_Message& message) {
  // A source without a player record gets no reply, and the request is reported as not handled.
  if (BH_Seams_Get().m_pxHost->FindPlayerRecord(message.m_uSource) == nullptr) return false;
  Kovan_Message* reply = Kovan_Message_Alloc(kBHMsgPlayerAccepted, 0, 0, nullptr);
  if (reply == nullptr) return false;
  // The reply goes back to the asker under the same id. There the client's handler turns it into
  // m_bSpawnSignalA.
  reply->m_uDestination = message.m_uSource;
  reply->m_uSource = 0;
  reply->m_uFlags |= kKovanMessageReliable;
  Kovan_Message_Send(reply, true, true);
  return true;
}

bool OnPlayerReady(const Kovan_Message& message) {
  // Readiness belongs to multiplayer matches, so in single player the message counts as not
  // handled.
  if (BH_Game_IsSinglePlayer()) return false;
  BH_Multiplayer_OnPlayerReady(PayloadWord(message, 0));
  return true;
}

}  // namespace

bool BH_Game_ClientMessageHandler(Kovan_Message* message) {
  // The null test must come first because the check dereferences the message. The cases below rely
  // on the check for the sender and, where a rule gives one, the length.
  if (message == nullptr || !BH_GameMessageCheck_ClientAccepts(*message)) return false;
  BH_ConnectionFlags& flags = BH_Connection_GetFlags();
  switch (message->m_uId) {
    case kBHMsgScreenText:
      return BH_ScreenText_Receive(message->m_pPayload, message->m_uLength);
    // The host still answers true, so the message counts as handled although it does nothing
    // there.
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
      // The two spawn signals come from separate messages, so they can be set in either order.
      // This handler only ever sets them.
      flags.m_bSpawnSignalA = true;
      return true;
    case kBHMsgPlayerRegistered:
      flags.m_bSpawnSignalB = true;
      return true;
    case kBHMsgSurfaceImpact:
      BH_ImpactEffects_OnSurfaceImpact(message->m_pPayload, message->m_uLength);
      return true;
    case kBHMsgFoliageSphere:
      // One payload feeds two systems, the foliage's movement and the plant damage; the segment
      // message below drives the first alone.
      BH_FoliageDisturb_Sphere(message->m_pPayload, message->m_uLength);
      BH_BotanicalDamage_ApplyRecord(message->m_pPayload, message->m_uLength);
      return true;
    case kBHMsgFoliageSegment:
      BH_FoliageDisturb_Segment(message->m_pPayload, message->m_uLength);
      return true;
    case kBHMsgWorldEnvironment:
      return BH_WorldEnvironment_HandleMessage(*message);
    case kBHMsgDamageEvent:
      return DeliverDamageRecord(message);
    case kBHMsgMatchState:
      return BH_Multiplayer_OnMatchState(message->m_pPayload, message->m_uLength);
    case kBHMsgKillRecord:
      return BH_Multiplayer_OnKillRecord(message->m_pPayload, message->m_uLength);
    case kMsgClientUnused:
    case kMsgClientUnusedToo:
      return true;
    default:
      return false;
  }
}

// The network layer calls this through the link. The spawn request is the one id it names, and the
// host's rule for that id likewise judges the message's source as a player.
bool BH_Game_TakesSourceAsPlayer(uint16_t id) { return id == kBHMsgPlayerSpawnRequest; }

void BH_Game_InstallNetLink() {
  // Value-initialised, so a link member not assigned below is left empty rather than
  // indeterminate.
  Kovan_Net_GameLink link{};
  link.TakesSourceAsPlayer = BH_Game_TakesSourceAsPlayer;
  link.NetworkVersion = BH_Hooks_GetNetworkVersion;
  link.GameIdentity = BH_Hooks_GetSessionKind;
  link.AcceptConnection = BH_Hooks_CheckConnectData;
  link.RefreshHostInfo = BH_Hooks_BuildHostInfo;
  Kovan_Net_InstallGameLink(link);
}

// Installing an empty link replaces the hooks set by BH_Game_InstallNetLink.
void BH_Game_RemoveNetLink() { Kovan_Net_InstallGameLink({}); }

bool BH_Game_HostMessageHandler(Kovan_Message* message) {
  // The host test stands before the check, so a machine that is not the host neither counts nor
  // logs a refusal for a message it would not handle anyway.
  if (message == nullptr || !Kovan_Net_IsHost() || !BH_GameMessageCheck_HostAccepts(*message)) return false;
  return BH_Game_DispatchHostMessage(message);
}

// Applies no sender or length rule and dereferences the message at once. A caller that does not
// come through BH_Game_HostMessageHandler must pass a non-null message whose payload fits its id.
bool BH_Game_DispatchHostMessage(Kovan_Message* message) {
  switch (message->m_uId) {
    case kKovanMsgPlayerAnnounce:
      return BH_Host_OnJoin(*message);
    case kMsgPlayerLeft:
      return BH_Host_OnLeave(*message);
    case kBHMsgLevelComplete:
      BH_Game_CompleteLevel();
      return true;
    case kBHMsgGameOver:
      BH_GameFlow_SetGameOver();
      return true;
    case kBHMsgPlayerSpawnRequest:
      return BH_Host_OnSpawnRequest(*message);
    case kBHMessagePlayerLoaded:
      return BH_Host_OnPlayerLoaded(*message);
    case kBHMsgPlayerReady:
      return OnPlayerReady(*message);
    case kBHMsgScriptedVibration:
      BH_VibrationEffects_OnScriptedMessage(message->m_pPayload, message->m_uLength);
      return true;
    case kBHMsgWorldEnvironment:
      return BH_WorldEnvironment_HandleMessage(*message);
    case kBHMsgFollowGoTo:
    case kBHMsgFollowPlayer:
      return DeliverToFollowSquad(message);
    // On the host this id is a player's request; on a client the same id is the grant that answers
    // it.
    case kBHMsgPlayerAccepted:
      return GrantAcceptance(*message);
    case kMsgFollowSquadUnused:
    case kMsgFollowSquadUnusedToo:
    case kMsgHostUnused:
      return true;
    default:
      return false;
  }
}
