/*
 * Serialises population descriptions into the exact byte order of their records and messages. The
 * public functions each fill a local byte writer and return its bytes, while the helpers append
 * counted lists, orders and groups to the caller's writer. Nested records such as the entity, node
 * and startable ones come from their own writers and may carry versions independent of the outer
 * one. The version tests decide which fields exist, so moving a line or changing a comparison
 * shifts everything after it.
 */
#include "tools/chunks/Kovan_PopulationRecordWriter.h"

namespace {

// The count comes first and 12 bytes follow per profile; an empty list is just the zero count.
void WriteProfiles(Kovan_ByteWriter& out, const std::vector<Kovan_SpawnProfileDesc>& profiles) {
  out.U32(static_cast<uint32_t>(profiles.size()));
  for (const Kovan_SpawnProfileDesc& profile : profiles) {
    out.U32(profile.m_uSetHash).U32(profile.m_uCategoryHash).F32(profile.m_fWeight);
  }
}

void WriteGuids(Kovan_ByteWriter& out, const std::vector<uint32_t>& guids) {
  out.U32(static_cast<uint32_t>(guids.size()));
  for (uint32_t guid : guids) out.U32(guid);
}

// Guid and weight alternate, 8 bytes per pair, after the count.
void WriteSources(Kovan_ByteWriter& out, const std::vector<std::pair<uint32_t, float>>& sources) {
  out.U32(static_cast<uint32_t>(sources.size()));
  for (const auto& [guid, weight] : sources) out.U32(guid).F32(weight);
}

}  // namespace

Kovan_Bytes Kovan_SpawnPointRecord_Write(const Kovan_SpawnPointRecordDesc& record) {
  Kovan_ByteWriter out;
  out.U32(record.m_uVersion);
  Kovan_OrientedNodeRecord_Write(out, record.m_xNode);
  out.I32(record.m_iMaxActive).U32(record.m_uMaxTotal).F32(record.m_fCooldownMin).F32(record.m_fCooldownMax);
  // This byte sits in the middle of the record with no padding after it, so at version 2 the
  // profile count and all later fields lie one byte further on. The name hash at the end is the
  // other version 2 addition.
  if (record.m_uVersion == 2) out.U8(record.m_bHiddenOnly ? 1 : 0);
  WriteProfiles(out, record.m_axEntries);
  out.U32(record.m_uActorValue).U32(record.m_uFacingPoint).U32(record.m_uSpawnedTotal);
  WriteGuids(out, record.m_auActive);
  if (record.m_uVersion == 2) out.U32(record.m_uNameHash);
  return out.Bytes();
}

Kovan_Bytes Kovan_SpawnControllerRecord_Write(const Kovan_SpawnControllerRecordDesc& record) {
  Kovan_ByteWriter out;
  out.U32(record.m_uVersion).Raw(Kovan_EntityRecord_Write(record.m_xServer));
  out.I32(record.m_iMaxActive).I32(record.m_iMaxTotal).F32(record.m_fCooldownMin).F32(record.m_fCooldownMax);
  out.U32(record.m_uTarget);
  WriteProfiles(out, record.m_axProfiles);
  out.I32(record.m_iMode).F32(record.m_fRange);
  WriteSources(out, record.m_axPoints);
  WriteSources(out, record.m_axZones);
  out.U32(record.m_uSpawnedTotal);
  WriteGuids(out, record.m_auAlive);
  if (record.m_uVersion < 1) return out.Bytes();
  // No count is written for this list; its length is that of the profiles written earlier. Three
  // profiles with equipment {7} give 7, 0, 0, and equipment beyond the last profile is dropped.
  for (size_t i = 0; i < record.m_axProfiles.size(); ++i) {
    out.U32(i < record.m_auEquipment.size() ? record.m_auEquipment[i] : 0);
  }
  return out.Bytes();
}

// Version 0 is the word, position and orientation (32 bytes), version 1 puts the entity record
// before the position, and from version 2 the record ends after the entity record.
Kovan_Bytes Kovan_CheckpointRecord_Write(const Kovan_CheckpointRecordDesc& record) {
  Kovan_ByteWriter out;
  out.U32(record.m_uVersion);
  if (record.m_uVersion != 0) out.Raw(Kovan_EntityRecord_Write(record.m_xServer));
  if (record.m_uVersion >= 2) return out.Bytes();
  for (float value : record.m_afPosition) out.F32(value);
  for (float value : record.m_afOrientation) out.F32(value);
  return out.Bytes();
}

Kovan_Bytes Kovan_DirectionAreaRecord_Write(const Kovan_DirectionAreaRecordDesc& record) {
  Kovan_ByteWriter out;
  out.U32(0).Raw(Kovan_EntityRecord_Write(record.m_xServer));
  for (float value : record.m_afPosition) out.F32(value);
  for (float value : record.m_afOrientation) out.F32(value);
  // The orientation is nine floats here, not the checkpoint's four. Of the four closing values
  // only the radius comes from the description; the others are fixed zeros that hold its place.
  out.U32(0).U32(0).F32(record.m_fRadius).F32(0.0f);
  return out.Bytes();
}

Kovan_Bytes Kovan_PickupSwitchRecord_Write(uint32_t targetType, uint32_t version) {
  Kovan_ByteWriter out;
  out.U32(version);
  // At any version but 1 the target type is ignored and the record is 4 bytes.
  if (version == 1) out.U32(targetType);
  return out.Bytes();
}

namespace {

void WriteOrder(Kovan_ByteWriter& out, int32_t version, const Kovan_SquadOrderDesc& order) {
  out.U32(order.m_uGoal).U32(order.m_uMode);
  // The version is the squad's, not the group's. An order takes 8 bytes at version 3 and 20 from
  // version 4, with flag B ahead of flag A, the reverse of their order in the description.
  if (version > 3) out.U32(order.m_uState).U32(order.m_uFlagB).U32(order.m_uFlagA);
}

void WriteGroup(Kovan_ByteWriter& out, const Kovan_SquadRecordDesc& record) {
  out.U32(record.m_uGroupVersion).Raw(Kovan_EntityRecord_Write(record.m_xServer));
  WriteGuids(out, record.m_auMembers);
  out.U32(record.m_uGroupFlags);
  // Group version 2 ends here without even a rule count, so any rules in the description are left
  // out.
  if (record.m_uGroupVersion < 3) return;
  out.U32(static_cast<uint32_t>(record.m_axRules.size()));
  for (const Kovan_RelationRuleDesc& rule : record.m_axRules) {
    // Each rule is led by a zero word of its own, which makes it 20 bytes.
    out.U32(0).I32(rule.m_iRelation).I32(rule.m_iKind).U32(rule.m_uParameter).I32(rule.m_iExtra);
  }
}

}  // namespace

// The fields depend on the squad version in overlapping ranges, so follow one version from top to
// bottom when changing this. At version 7 with no current or queued orders, 42 bytes lie between
// the group and the agent record: flags 4, current byte 1, queue count 4, leader 4, set count 4,
// sets 16, flag byte 1 and two words 8.
Kovan_Bytes Kovan_SquadRecord_Write(const Kovan_SquadRecordDesc& record) {
  const int32_t version = record.m_iVersion;
  Kovan_ByteWriter out;
  out.I32(version);
  if (version == 0) {
    // Version 0 has no group record, so the members, group flags and rules are not written.
    out.Raw(Kovan_EntityRecord_Write(record.m_xServer));
  } else {
    WriteGroup(out, record);
  }
  if (version >= 1) out.U32(record.m_uSquadFlags);
  if (version <= 1) out.U32(0).Zeros(8 * 4);
  if (version >= 3) {
    out.U8(record.m_bHasCurrent ? 1 : 0);
    // The byte before tells the reader whether an order follows; the queue count comes in both
    // cases.
    if (record.m_bHasCurrent) WriteOrder(out, version, record.m_xCurrent);
    out.U32(static_cast<uint32_t>(record.m_axQueued.size()));
    for (const Kovan_SquadOrderDesc& order : record.m_axQueued) WriteOrder(out, version, order);
  }
  // Version 2 has this single zero word where later versions have the current order and the queue.
  if (version == 2) out.U32(0);
  if (version >= 4) out.U32(record.m_uLeaderOverride);
  if (version >= 6) {
    out.U32(record.m_uFacingSetCount);
    // All four sets are written whatever the count says, so the size of this part is fixed at 20
    // bytes with the count.
    for (uint32_t set : record.m_auFacingSets) out.U32(set);
  }
  if (version == 7) out.U8(record.m_bFlag7 ? 1 : 0);
  out.U32(0).U32(0).Raw(record.m_xBrainAgent);
  return out.Bytes();
}

Kovan_Bytes Kovan_FollowSquadRecord_Write(const Kovan_SquadRecordDesc& squad, uint32_t version) {
  Kovan_ByteWriter out;
  // The two versions are independent: this word belongs to the follow squad, and the squad record
  // brings its own.
  out.U32(version).Raw(Kovan_SquadRecord_Write(squad));
  return out.Bytes();
}

Kovan_Bytes Kovan_RulePayload_Write(const std::vector<Kovan_RuleEntryDesc>& entries) {
  Kovan_ByteWriter out;
  out.U32(0).U32(static_cast<uint32_t>(entries.size()));
  for (const Kovan_RuleEntryDesc& entry : entries) {
    out.U32(entry.m_uOp).U32(entry.m_uKind).U32(entry.m_uParameter).U32(entry.m_uRelation);
  }
  return out.Bytes();
}

Kovan_Bytes Kovan_PlayerEntityRecord_Write(const Kovan_PlayerEntityRecordDesc& record) {
  Kovan_ByteWriter out;
  out.I32(record.m_iVersion);
  // Outside 0 to 3 the record is the version word alone.
  if (record.m_iVersion < 0 || record.m_iVersion > 3) return out.Bytes();
  out.Raw(Kovan_EntityRecord_Write(record.m_xServer)).U32(record.m_uCharacter);
  // Versions 0 and 3 match neither branch and so share one layout, ending with the character.
  // Version 1 repeats the same list, counts included.
  if (record.m_iVersion == 1) {
    WriteGuids(out, record.m_auDropped);
    WriteGuids(out, record.m_auDropped);
  } else if (record.m_iVersion == 2) {
    out.U32(0);
    WriteGuids(out, record.m_auDropped);
  }
  return out.Bytes();
}

Kovan_Bytes Kovan_FacingPointSetRecord_Write(const Kovan_FacingPointSetRecordDesc& record) {
  Kovan_ByteWriter out;
  // The startable record comes first, ahead of this record's own version word.
  Kovan_StartableRecord_Write(out, record.m_xStartable);
  out.U32(1);
  WriteGuids(out, record.m_auMembers);
  return out.Bytes();
}

Kovan_Bytes Kovan_ValueMarkerRecord_Write(const Kovan_ValueMarkerRecordDesc& record) {
  constexpr float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  Kovan_ByteWriter out;
  out.U32(record.m_uVersion);
  if (record.m_uVersion > 0) return out.Bytes();
  Kovan_StartableRecord_Write(out, record.m_xStartable);
  out.U32(0);
  // Two positions are written: the placed one, followed by a fixed identity orientation, and after
  // the value the plain one.
  for (float value : record.m_afPlacedPosition) out.F32(value);
  for (float value : kIdentity) out.F32(value);
  out.I32(record.m_iValue);
  for (float value : record.m_afPosition) out.F32(value);
  return out.Bytes();
}

Kovan_Bytes Kovan_AIDirectorRecord_Write(float interval, uint32_t version) {
  Kovan_ByteWriter out;
  // The empty braces stand for an entity description with its default values; only the version
  // and, at version 1, the interval can be chosen by the caller.
  out.U32(version).U32(0).Raw(Kovan_EntityRecord_Write({}));
  if (version == 1) out.F32(interval);
  return out.Bytes();
}

Kovan_Bytes Kovan_SpawnerRecord_Write(const Kovan_SpawnerRecordDesc& record) {
  constexpr float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  Kovan_ByteWriter out;
  out.U32(record.m_uVersion).U32(record.m_uPointVersion).Raw(Kovan_EntityRecord_Write(record.m_xServer));
  for (float value : record.m_afPosition) out.F32(value);
  // Point version 1 alone has this extra float, and the second linked guid starts at 3, so version
  // 2 has neither. The record version plays no part until the actor value at the end.
  if (record.m_uPointVersion == 1) out.F32(0.0f);
  out.U32(record.m_auLinked[0]);
  if (record.m_uPointVersion >= 3) out.U32(record.m_auLinked[1]);
  for (float value : kIdentity) out.F32(value);
  if (record.m_uVersion == 1) out.U32(record.m_uActorValue);
  return out.Bytes();
}

Kovan_Bytes Kovan_SpawnRequestPayload_Write(const Kovan_SpawnRequestDesc& request) {
  Kovan_ByteWriter out;
  // A fixed zero word leads, then the eight fields follow in the order of the description.
  out.U32(0).U32(request.m_uTypeIndex).U32(request.m_uCount).U32(request.m_uMode).U32(request.m_uSquad);
  out.U32(request.m_uZone).U32(request.m_uSpawner).U32(request.m_uSetHash).U32(request.m_uCategoryHash);
  return out.Bytes();
}

Kovan_Bytes Kovan_AIFlagVolumeRecord_Write(const Kovan_AIFlagVolumeRecordDesc& record) {
  Kovan_ByteWriter out;
  out.I32(record.m_iVersion)
      .Raw(Kovan_ShapeTriggerRecord_Write(record.m_xTrigger))
      .U32(record.m_uSubjectMask);
  if (record.m_iVersion > 0) out.I32(record.m_iKind);
  // Both conditions must hold: version 3 with kind 0, or version 2 with kind 2, ends after the
  // kind and drops the parameters.
  if (record.m_iVersion > 2 && record.m_iKind == 2) {
    out.U32(record.m_uParameterA).F32(record.m_fParameterB).I32(record.m_iParameterC);
  }
  return out.Bytes();
}
