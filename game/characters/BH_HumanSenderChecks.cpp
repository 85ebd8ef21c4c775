#include "game/characters/BH_HumanSenderChecks.h"

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/characters/BH_Human.h"
#include "game/characters/moves/BH_IncapacitatedMoves.h"
#include "game/characters/moves/BH_LadderMoves.h"
#include "game/objects/BH_ThrowMessages.h"

namespace {

uint32_t g_uRefused = 0;
bool (*g_pfnIsPlayer)(int32_t, uint32_t) = Kovan_Net_MachineHasPlayer;

bool Refuse(const Kovan_Message& message, const char* why) {
  ++g_uRefused;
  Kovan_Console_PrintfA("Human %u: message 0x%04X from machine %d refused (%s)\n", message.m_uDestination,
                        message.m_uId, message.m_iSenderMachine, why);
  return false;
}

uint32_t RequiredLength(uint16_t id) {
  switch (id) {
    case kBHMsgControllerState:
      return kBHControllerStateBytes;
    case kBHMsgFinishOff:
    case kBHMsgUseSentryGun:
    case kBHMsgSay:
      return 4;
    case kBHMsgClimb:
      return kBHClimbRecordBytes;
    case kBHMsgSpawnEntity:
      return kBHSpawnEntityBytes;
    case kBHMsgItemUseNotice:
    case kBHMsgItemStartNotice:
    case kBHMsgItemActionRequest:
      return kBHItemNoticeBytes;
    case kBHMsgThrowGrenade:
      return kBHLaunchPayloadBytes;
    default:
      return 0;
  }
}

bool FromController(const Kovan_Message& message, const BH_Human& human) {
  const uint32_t player = human.GetControllingPlayer();
  return human.IsPlayerControlled() && player != kBHNoPlayer &&
         g_pfnIsPlayer(message.m_iSenderMachine, player);
}

}  // namespace

bool BH_HumanSenderCheck_Accepts(const Kovan_Message& message) {
  const BH_Human* human = BH_ServerHuman_Find(message.m_uDestination);
  if (human == nullptr) return true;
  const uint32_t required = RequiredLength(message.m_uId);
  if (required != 0 && (message.m_pPayload == nullptr || message.m_uLength < required))
    return Refuse(message, "payload too short");
  if (message.m_iSenderMachine <= 0) return true;
  switch (message.m_uId) {
    case kBHMsgControllerState:
    case kBHMsgGrabLadder:
    case kBHMsgClimb:
    case kBHMsgUseSentryGun:
    case kBHMsgLeaveSentryGun:
    case kBHMsgItemUseNotice:
    case kBHMsgItemStartNotice:
    // A projectile a weapon or a throw launches goes out for the holder its machine controls.
    case kBHMsgThrowGrenade:
    case kBHMsgSpawnEntity:
    // The throw's line goes with it.
    case kBHMsgSay:
    // Every machine plays a human's shot from the ground; only its controller's counts
    // (the host's own for an AI soldier), or each machine would fire it once more.
    case kBHMsgIncapacitatedFire:
      return FromController(message, *human) || Refuse(message, "not the controlling machine");
    case kBHMsgFinishOff:
    case kBHMsgDieNow:
      return (FromController(message, *human) && message.m_uSource == human->GetGuid()) ||
             Refuse(message, "neither the host nor the human's own machine about itself");
    // The squad's lead and the agent's requests are the host's own AI logic; every
    // machine plays the rope mount, and the host's own twin drops the one rope.
    case kBHMsgRopeTaken:
    case kBHMsgResurrect:
    case kBHMsgLeadSquad:
    case kBHMsgSweepArea:
    case kBHMsgAgentUseItem:
    case kBHMsgAgentItemAction:
    case kBHMsgItemActionRequest:
      return Refuse(message, "host only");
    default:
      return true;
  }
}

uint32_t BH_HumanSenderCheck_RefusedCount() { return g_uRefused; }

void BH_HumanSenderCheck_SetPlayerQuery(bool (*isMachinePlayer)(int32_t machine, uint32_t player)) {
  g_pfnIsPlayer = isMachinePlayer != nullptr ? isMachinePlayer : Kovan_Net_MachineHasPlayer;
}
