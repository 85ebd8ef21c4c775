#include "game/objects/BH_SenderChecks.h"

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/world/entity/Kovan_Entity.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world/types/Kovan_GamesceneNodeEntity.h"
#include "game/objects/BH_Checkpoint.h"
#include "game/objects/BH_DamageRecords.h"
#include "game/objects/BH_DirectionArea.h"
#include "game/objects/BH_FacingPointSet.h"
#include "game/objects/BH_FollowSquad.h"
#include "game/objects/BH_LightFixture.h"
#include "game/objects/BH_PickupSwitch.h"
#include "game/objects/BH_PlayerEntity.h"
#include "game/objects/BH_SpawnController.h"
#include "game/objects/BH_Squad.h"
#include "game/objects/BH_ThrowMessages.h"

namespace {

constexpr uint32_t kAttackerOffset = 8;

uint32_t g_uRefused = 0;
bool (*g_pfnIsCharacter)(int32_t, uint32_t) = Kovan_Net_MachineHasPlayer;

bool IsDamageRecord(uint16_t id) { return id >= kBHMsgDamageRequest && id <= kBHMsgPassiveRequest; }

// The AI population's objects take level logic's messages, which only the host sends:
// a client machine reaches none of them, nor a player entity's records and character.
// The follow squad's orders come from its player's own machine.
bool IsFollowOrder(uint16_t id) {
  return id == kBHMsgFollowGoTo || id == kBHMsgFollowPlayer || id == kBHMsgFollowHold || id == kBHMsgFollowRelease ||
         id == kBHMsgFollowBreach;
}

bool IsHostOnly(uint16_t id, uint32_t destination, uint32_t source, int32_t machine) {
  const Kovan_Entity* entity = Kovan_Entity_FindServer(destination);
  if (entity == nullptr) return false;
  switch (entity->GetType()) {
    case kBHTypeSquad:
    case kBHTypeSpawnController:
    case kBHTypeSpawnPoint:
    case kBHTypeCheckpoint:
    case kBHTypePickupSwitch:
    case kBHTypeFacingPointSet:
    case kBHTypeValueMarker:
    case kBHTypeDirectionArea:
      return true;
    case kBHTypeLightFixture:
      return id == kBHMsgLightFixtureState;
    case kBHTypeFollowSquad:
      return !IsFollowOrder(id) || !g_pfnIsCharacter(machine, source);
    case kBHTypePlayerEntity:
      return id == 122 || id == 123 || id == kBHMsgFollowCamera || id == kBHMsgPlayerPair ||
             id == kBHMsgPlayerCharacter || id == kBHMsgPlayerTeam;
    default:
      return false;
  }
}

bool Refuse(int32_t machine, uint16_t id, uint32_t destination) {
  ++g_uRefused;
  Kovan_Console_PrintfA("Message 0x%04X for %u from machine %d refused\n", id, destination, machine);
  return false;
}

}  // namespace

bool BH_SenderCheck_Accepts(int32_t machine, uint32_t source, uint16_t id, const uint8_t* payload, uint32_t length,
                            uint32_t destination) {
  if (machine <= 0) return true;
  // The AI runs on the host: link weights come from its own level logic only.
  if (id == kKovanMsgDelete || id == kBHMsgSetHealth || id == kKovanMsgSetLinkWeights ||
      IsHostOnly(id, destination, source, machine))
    return Refuse(machine, id, destination);
  if (IsDamageRecord(id)) {
    // Each record's image is checked by its handler; here only the attacker must be there.
    const bool ownAttacker = payload != nullptr && length >= kAttackerOffset + 4 &&
                             g_pfnIsCharacter(machine, Kovan_LoadLittleEndian32(payload + kAttackerOffset));
    return ownAttacker || Refuse(machine, id, destination);
  }
  if (id == kBHMsgKill) return g_pfnIsCharacter(machine, destination) || Refuse(machine, id, destination);
  // A throw is made in the name of its sender: a client throws only for its own characters.
  if (id == kBHMsgThrowProjectile || id == kBHMsgThrowGrenade)
    return g_pfnIsCharacter(machine, source) || Refuse(machine, id, destination);
  return true;
}

bool BH_SenderCheck_Accepts(const Kovan_Message& message) {
  return BH_SenderCheck_Accepts(message.m_iSenderMachine, message.m_uSource, message.m_uId, message.m_pPayload,
                                message.m_uLength, message.m_uDestination);
}

bool BH_SenderCheck_IsFromHostOrSelf(int32_t senderMachine, bool thisIsHost) {
  return senderMachine == 0 || !thisIsHost;
}

uint32_t BH_SenderCheck_RefusedCount() { return g_uRefused; }
void BH_SenderCheck_ResetCount() { g_uRefused = 0; }

void BH_SenderCheck_SetCharacterQuery(bool (*isMachineCharacter)(int32_t machine, uint32_t guid)) {
  g_pfnIsCharacter = isMachineCharacter != nullptr ? isMachineCharacter : Kovan_Net_MachineHasPlayer;
}
