/*
 * On the disable message, walks the pickup table and turns off each pickup not marked as kept,
 * together with its client object. The target type read from the level record decides whether the
 * message does anything.
 */
#include "game/objects/BH_PickupSwitch.h"

#include <new>

#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/objects/BH_GuidTable.h"
#include "game/objects/BH_LevelEntityFactory.h"
#include "game/objects/BH_Pickup.h"

namespace {

constexpr uint32_t kRecordVersion = 1;

BH_GuidTable<BH_PickupSwitch> g_xSwitches;

void DisableUnlessKept(BH_Pickup& pickup) {
  if (pickup.IsKept()) return;
  pickup.SetEnabled(false);
  // The client object has the same guid as its pickup; a lookup without a match leaves only the
  // server side to disable.
  if (BH_PickupClient* client = BH_PickupClient_Find(pickup.GetGuid())) client->SetEnabled(false);
}

}  // namespace

BH_PickupSwitch::BH_PickupSwitch(uint32_t guid) : Kovan_ServerEntity(guid) {
  SetType(kBHTypePickupSwitch);
  g_xSwitches.Insert(this);
}

BH_PickupSwitch::~BH_PickupSwitch() { g_xSwitches.Remove(this); }

bool BH_PickupSwitch::HandleMessage(Kovan_Message* message) {
  if (message == nullptr || message->m_uId != kBHMsgDisablePickups)
    return Kovan_ServerEntity::HandleMessage(message);
  if (m_uTargetType == kBHTypePickup) BH_Pickup_ForEach(DisableUnlessKept);
  // The message counts as handled even when the target type is another one.
  return true;
}

void BH_PickupSwitch::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  // With another version the target type keeps its initial 0, which matches no pickups.
  if (version == kRecordVersion) stream.ReadUInt32(m_uTargetType);
}

void BH_PickupSwitch::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kRecordVersion).WriteUInt32(m_uTargetType);
}

void BH_PickupSwitch_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  auto* pickupSwitch = new (std::nothrow) BH_PickupSwitch(guid);
  if (pickupSwitch != nullptr) pickupSwitch->Read(record);
}

BH_PickupSwitch* BH_PickupSwitch_Find(uint32_t guid) { return g_xSwitches.Find(guid); }
