/*
 * Packs a human's replicated state into a fixed-size byte record, unpacks it again, and describes
 * the same record field by field to the net replication. Encode, Decode and the field list all use
 * the same offset constants, so a field that is added or moved has to change in all three
 * together. The character's own block comes first in both directions, and the human's fields are
 * then handled at their offsets. The field lists are registered per sender type, under two message
 * ids that share one layout.
 */
#include "game/characters/BH_HumanState.h"

#include <cstring>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/net/Kovan_NetReplicationFields.h"
#include "game/characters/BH_ActorNetState.h"

namespace {

constexpr uint16_t kMsgNetState = 123;

// The chain stops at the first field the list refuses, and the result is then false. The equipment
// slots are one entry with a count, not an entry per slot.
bool AddHumanFields(Kovan_NetReplication_FieldList& list) {
  constexpr uint8_t kDiffers = kKovanNetChangeDiffers;
  return list.AddField("use target", kKovanNetFieldPackedUInt, kBHHumanStateUseTarget, 32, 1, kDiffers,
                       0.0f) &&
         list.AddField("equipment set", kKovanNetFieldUInt32, kBHHumanStateEquipmentSet, 32, 1, kDiffers,
                       0.0f) &&
         list.AddField("equipment mode", kKovanNetFieldInt32, kBHHumanStateEquipmentMode, 32, 1, kDiffers,
                       0.0f) &&
         list.AddField("equipment slots", kKovanNetFieldInt32, kBHHumanStateEquipmentSlots, 32,
                       kBHEquipmentSlots, kDiffers, 0.0f) &&
         list.AddBitGroup("state bits", kKovanNetFieldBitGroup, kBHHumanStateBitsOffset, 32,
                          kBHHumanStateBitCount, 0, kDiffers, nullptr) &&
         list.AddIntField("posture mode", kKovanNetFieldPackedInt, kBHHumanStatePostureMode, 32, 2, 1,
                          kDiffers) &&
         list.AddIntField("reserved", kKovanNetFieldPackedInt, kBHHumanStateReserved, 32, 2, 1, kDiffers) &&
         list.AddIntField("allegiance", kKovanNetFieldPackedInt, kBHHumanStateAllegiance, 32, 2, 1, kDiffers);
}

// When no list can be created, one already found under the same id and sender type counts as
// success and is left as it is. A new list is finalised only after all its fields are in.
bool RegisterList(uint16_t id, uint16_t senderType) {
  Kovan_NetReplication_FieldList* list =
      Kovan_NetReplication_CreateList(id, senderType, kKovanNetMaxFields, kBHHumanStateBytes);
  if (list == nullptr) return Kovan_NetReplication_FindList(id, senderType) != nullptr;
  if (!BH_HumanState::BuildFieldList(*list)) return false;
  list->Finalise();
  return true;
}

uint32_t LoadU32(const uint8_t* record, uint32_t offset) { return Kovan_LoadLittleEndian32(record + offset); }
void StoreU32(uint8_t* record, uint32_t offset, uint32_t value) {
  Kovan_StoreLittleEndian32(value, record + offset);
}

}  // namespace

bool BH_HumanState_IsHumanType(uint16_t senderType) {
  return senderType == 0x8005 || senderType == 0x8033 || senderType == 0x8032 || senderType == 0x802C;
}

bool BH_HumanState::BuildFieldList(Kovan_NetReplication_FieldList& list) {
  return BH_ActorNetState_AddRecordFields(list, true) && AddHumanFields(list);
}

// The second list is tried only once the first is in place.
bool BH_HumanState::RegisterFieldLists(uint16_t senderType) {
  return RegisterList(kKovanMsgNetRecord, senderType) && RegisterList(kMsgNetState, senderType);
}

void BH_HumanState::Encode(uint8_t (&record)[kBHHumanStateBytes]) const {
  std::memcpy(record, m_auCharacter, sizeof(m_auCharacter));
  StoreU32(record, kBHHumanStateUseTarget, m_uUseTarget);
  StoreU32(record, kBHHumanStateEquipmentSet, m_uEquipmentSet);
  StoreU32(record, kBHHumanStateEquipmentMode, static_cast<uint32_t>(m_iEquipmentMode));
  // Slots lie four bytes apart, so slot 2 is written 8 bytes past the slots' offset. Signed values
  // keep their bits: -1 is stored as 0xFFFFFFFF and Decode's cast gives -1 back.
  for (int32_t slot = 0; slot < kBHEquipmentSlots; ++slot)
    StoreU32(record, kBHHumanStateEquipmentSlots + 4 * slot, static_cast<uint32_t>(m_aiEquipmentSlots[slot]));
  StoreU32(record, kBHHumanStateBitsOffset, m_uStateBits);
  StoreU32(record, kBHHumanStatePostureMode, m_uPostureMode);
  StoreU32(record, kBHHumanStateReserved, m_uReserved);
  StoreU32(record, kBHHumanStateAllegiance, m_uAllegiance);
}

// The null and exact length checks come before the first member is written, so a refused record
// leaves the state as it was.
bool BH_HumanState::Decode(const uint8_t* record, uint32_t length) {
  if (record == nullptr || length != kBHHumanStateBytes) return false;
  std::memcpy(m_auCharacter, record, sizeof(m_auCharacter));
  m_uUseTarget = LoadU32(record, kBHHumanStateUseTarget);
  m_uEquipmentSet = LoadU32(record, kBHHumanStateEquipmentSet);
  m_iEquipmentMode = static_cast<int32_t>(LoadU32(record, kBHHumanStateEquipmentMode));
  for (int32_t slot = 0; slot < kBHEquipmentSlots; ++slot)
    m_aiEquipmentSlots[slot] = static_cast<int32_t>(LoadU32(record, kBHHumanStateEquipmentSlots + 4 * slot));
  m_uStateBits = LoadU32(record, kBHHumanStateBitsOffset);
  m_uPostureMode = LoadU32(record, kBHHumanStatePostureMode);
  m_uReserved = LoadU32(record, kBHHumanStateReserved);
  m_uAllegiance = LoadU32(record, kBHHumanStateAllegiance);
  return true;
}
