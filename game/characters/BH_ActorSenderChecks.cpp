#include "game/characters/BH_ActorSenderChecks.h"

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_HumanKillMoves.h"
#include "game/characters/moves/BH_MotionController.h"
#include "game/objects/BH_DamageRecords.h"
#include "game/player/BH_UseTargets.h"

namespace {

uint32_t g_uRefused = 0;
bool (*g_pfnIsPlayer)(int32_t, uint32_t) = Kovan_Net_MachineHasPlayer;

bool DropQuietly() {
  ++g_uRefused;
  return false;
}

bool IsEcho(const Kovan_Message& message) {
  Kovan_MoveMessage move;
  return Kovan_MoveMessage::Decode(message.m_pPayload, message.m_uLength, &move) && move.IsEcho();
}

bool Refuse(const Kovan_Message& message, const char* why) {
  ++g_uRefused;
  Kovan_Console_PrintfA("Actor %u: message 0x%04X from machine %d refused (%s)\n", message.m_uDestination,
                        message.m_uId, message.m_iSenderMachine, why);
  return false;
}

// The bytes a message must carry: at least so many, or exactly so many when its reader
// takes nothing else (a longer one would pass here and then be dropped unseen).
struct RequiredLength {
  uint32_t m_uBytes = 0;
  bool m_bExact = false;
};

RequiredLength RequiredLengthOf(uint16_t id) {
  switch (id) {
    case kBHMsgKillMoveRequest:
      return {kBHKillMoveRequestBytes, true};
    case kBHMsgSpawnPickup:
      return {44, false};
    case kBHMsgCollectPickup:
      return {4, false};
    default:
      return {};
  }
}

// Why a payload of this length is refused; null when it has the length asked.
const char* LengthFault(const Kovan_Message& message) {
  const RequiredLength required = RequiredLengthOf(message.m_uId);
  if (required.m_uBytes == 0) return nullptr;
  if (message.m_pPayload == nullptr || message.m_uLength < required.m_uBytes) return "payload too short";
  if (required.m_bExact && message.m_uLength > required.m_uBytes) return "payload too long";
  return nullptr;
}

bool FromController(const Kovan_Message& message, const BH_Actor& actor) {
  return actor.GetControllingPlayer() != kBHNoPlayer &&
         g_pfnIsPlayer(message.m_iSenderMachine, actor.GetControllingPlayer());
}

// Fall damage is a character's own: from the machine that steers it, about itself alone.
// Other damage requests are judged by the objects' checks.
bool IsAcceptableLanding(const Kovan_Message& message, const BH_Actor& actor) {
  BH_DamageRecord record;
  if (!BH_DamageRecord::FromPayload(message.m_pPayload, message.m_uLength, &record)) return true;
  if (record.m_uType != kBHDamageLanding) return true;
  const uint32_t guid = actor.GetGuid();
  return FromController(message, actor) && record.m_uAttacker == guid && record.m_uTarget == guid;
}

}  // namespace

bool BH_ActorSenderCheck_Accepts(const Kovan_Message& message) {
  // Only the host starts a move unless it is current, on every machine.
  if (message.m_uId == kBHMsgStartMoveUnlessCurrent && message.m_iSenderMachine > 0) {
    return Refuse(message, "host only");
  }
  const BH_Actor* actor = BH_ServerActor_Find(message.m_uDestination);
  if (actor == nullptr) return true;
  if (const char* fault = LengthFault(message)) return Refuse(message, fault);
  if (message.m_iSenderMachine <= 0) return true;
  switch (message.m_uId) {
    case kBHMsgAllegiance:
    case kBHMsgGenericDamage:
      return Refuse(message, "host only");
    case kKovanMsgStartMove:
    case kKovanMsgStopMove:
    case kKovanMsgMoveFinished:
      // The host hands these on to every machine as its own, so only the machine that
      // steers the actor may send them. Another machine's announcements (echoes of moves
      // it ran by itself) are dropped without a line; its requests are refused.
      if (FromController(message, *actor)) return true;
      if (IsEcho(message)) return DropQuietly();
      return Refuse(message, "not the controlling machine");
    case kBHMsgDamageRequest:
      return IsAcceptableLanding(message, *actor) || Refuse(message, "not the character's own landing");
    case kBHMsgCollectPickup:
    case kBHMsgSpawnPickup:
      return FromController(message, *actor) || Refuse(message, "not the controlling machine");
    case kBHMsgKillMoveRequest:
      if (!FromController(message, *actor)) return Refuse(message, "not the controlling machine");
      return actor->IsHostileToGuid(Kovan_LoadLittleEndian32(message.m_pPayload)) ||
             Refuse(message, "target not hostile");
    default:
      return true;
  }
}

uint32_t BH_ActorSenderCheck_RefusedCount() { return g_uRefused; }
void BH_ActorSenderCheck_ResetCount() { g_uRefused = 0; }

void BH_ActorSenderCheck_SetPlayerQuery(bool (*isMachinePlayer)(int32_t machine, uint32_t player)) {
  g_pfnIsPlayer = isMachinePlayer != nullptr ? isMachinePlayer : Kovan_Net_MachineHasPlayer;
}
