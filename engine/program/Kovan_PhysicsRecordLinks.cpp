/*
 * Gives both engine physics types one hook that builds the replication field list of their network
 * record. The hook creates the list for a message and type, copies the record table's fields into
 * it in table order, then finalises it. Removal walks the same type table as installation and sets
 * the hooks to null.
 */
#include "engine/program/Kovan_PhysicsRecordLinks.h"

#include "engine/net/Kovan_NetReplicationFields.h"
#include "engine/world/entity/Kovan_EntityDelivery.h"
#include "engine/world_types/Kovan_PathMover.h"
#include "engine/world_types/Kovan_PhysicsServerEntity.h"
#include "engine/world_types/Kovan_RigidBodyEntity.h"

namespace {

constexpr uint16_t kPhysicsTypes[] = {kKovanTypeRigidBody, kKovanTypePathMover};

}  // namespace

bool Kovan_PhysicsServerEntity_AddNetRecordFields(Kovan_NetReplication_FieldList& list) {
  const Kovan_NetRecordField* fields = nullptr;
  const int count = Kovan_PhysicsServerEntity_GetNetRecordFields(kKovanMsgNetRecord, &fields);
  for (int i = 0; i < count; ++i) {
    const Kovan_NetRecordField& f = fields[i];
    // The record table's weight column is the change mode (a ranged field's flag).
    const auto mode = static_cast<uint8_t>(f.m_iWeight);
    // A non-zero packed width selects a ranged field from 0 to m_fRangeMax; with zero packed bits
    // the field goes in at its plain width.
    const bool added = f.m_uPackedBits != 0
                           ? list.AddRangedField("record", f.m_uTypeCode, f.m_uOffset, f.m_uBits, f.m_uPackedBits,
                                                 0.0f, f.m_fRangeMax, 1, mode, f.m_fTolerance)
                           : list.AddField("record", f.m_uTypeCode, f.m_uOffset, f.m_uBits, 1, mode, f.m_fTolerance);
    if (!added) return false;
  }
  return true;
}

bool Kovan_PhysicsServerEntity_RegisterNetRecord(uint16_t messageId, uint16_t typeId) {
  if (messageId != kKovanMsgNetRecord) return false;
  Kovan_NetReplication_FieldList* list =
      Kovan_NetReplication_CreateList(messageId, typeId, kKovanNetRecordFieldCount, kKovanNetRecordBytes);
  // Getting no new list still counts as success when this message and type already have one, so a
  // repeated call answers true.
  if (list == nullptr) return Kovan_NetReplication_FindList(messageId, typeId) != nullptr;
  if (!Kovan_PhysicsServerEntity_AddNetRecordFields(*list)) return false;
  list->Finalise();
  return true;
}

void Kovan_PhysicsRecordLinks_Install() {
  for (uint16_t type : kPhysicsTypes) Kovan_EntityTypeRegistry_SetNetFields(type, &Kovan_PhysicsServerEntity_RegisterNetRecord);
}

void Kovan_PhysicsRecordLinks_Remove() {
  for (uint16_t type : kPhysicsTypes) Kovan_EntityTypeRegistry_SetNetFields(type, nullptr);
}
