/*
 * Turns descriptions of level-logic records into bytes, field by field, with the version in each
 * description deciding which fields appear, how wide they are and in what order. Records nest: a
 * counter, timer or clock begins with a trigger record, which itself begins with a startable one,
 * and each layer carries its own version word, set independently. The void writers append to a
 * caller's stream so that they can be embedded, while the others fill a fresh stream and return
 * its bytes. The order of the writes is the format itself.
 */
#include "tools/chunks/Kovan_LogicRecordWriter.h"

namespace {

// From this value on the timeline's version leads the record; below it the startable record comes
// first. The first word tells the two layouts apart as long as startable versions stay below 1000.
constexpr int32_t kTimelineVersionFirst = 1000;

void WriteWords(Kovan_ByteWriter& out, const std::vector<uint32_t>& words) {
  out.U32(static_cast<uint32_t>(words.size()));
  for (uint32_t word : words) out.U32(word);
}

// Before version 9 two zero bytes fill each pair up to 8 bytes; from 9 on pairs are packed at 6.
// Three pairs take 4 + 24 = 28 bytes at version 8 and 4 + 18 = 22 at version 9, so what follows a
// map may start off a 4-byte boundary.
void WriteMap(Kovan_ByteWriter& out, const std::vector<std::pair<uint32_t, uint16_t>>& map, int32_t version) {
  out.U32(static_cast<uint32_t>(map.size()));
  for (const auto& [value, eventId] : map) {
    out.U32(value).U16(eventId);
    if (version < 9) out.U16(0);
  }
}

}  // namespace

void Kovan_StartableRecord_Write(Kovan_ByteWriter& out, const Kovan_StartableRecordDesc& record) {
  out.I32(record.m_iVersion);
  if (record.m_iVersion > 2) out.Raw(Kovan_EntityRecord_Write(record.m_xServer));
  out.U32(record.m_bStarted ? 1 : 0);
}

// Two versions are at work: the one in m_xStartable decides about the server record, m_iVersion
// about the events. The trigger part takes 16 bytes at version 1, 12 at 2, 14 at 3 and 16 at 4.
void Kovan_TriggerRecord_Write(Kovan_ByteWriter& out, const Kovan_TriggerRecordDesc& record) {
  Kovan_StartableRecord_Write(out, record.m_xStartable);
  out.I32(record.m_iVersion);
  const int count = record.m_iVersion >= 3 ? 5 : 4;
  for (int i = 0; i < count; ++i) out.U16(record.m_auEvents[i]);
  if (record.m_iVersion >= 4) out.U16(0);
  if (record.m_iVersion == 1) out.U32(record.m_bOldStarted ? 1 : 0);
}

Kovan_Bytes Kovan_CounterRecord_Write(const Kovan_CounterRecordDesc& record) {
  Kovan_ByteWriter out;
  Kovan_TriggerRecord_Write(out, record.m_xTrigger);
  out.I32(record.m_iVersion);
  // The old layouts hold one bare threshold value; its key, event and flags, any later thresholds
  // and m_iValue are left out. An empty list still writes a 0, because the field has a fixed
  // place.
  if (record.m_iVersion <= 1) {
    out.I32(record.m_axThresholds.empty() ? 0 : record.m_axThresholds.front().m_iThreshold);
    if (record.m_iVersion == 1) out.I32(record.m_iRemaining);
    return out.Bytes();
  }
  out.I32(record.m_iValue).U32(static_cast<uint32_t>(record.m_axThresholds.size()));
  for (const Kovan_ThresholdDesc& threshold : record.m_axThresholds) {
    out.U32(threshold.m_uKey).I32(threshold.m_iThreshold).U16(threshold.m_uEventId).U16(threshold.m_uFlags);
  }
  out.I32(0);
  return out.Bytes();
}

Kovan_Bytes Kovan_GateRecord_Write(const Kovan_GateRecordDesc& record) {
  Kovan_ByteWriter out;
  Kovan_StartableRecord_Write(out, record.m_xStartable);
  out.I32(record.m_iVersion).U32(record.m_uMode).U32(static_cast<uint32_t>(record.m_axInputs.size()));
  out.U16(record.m_uTrueEvent).U16(record.m_uFalseEvent);
  if (record.m_iVersion > 1) out.U32(record.m_uFlags);
  for (const auto& [key, state] : record.m_axInputs) out.U32(key).U32(state);
  out.I32(0);
  return out.Bytes();
}

Kovan_Bytes Kovan_TimerRecord_Write(const Kovan_TimerRecordDesc& record) {
  Kovan_ByteWriter out;
  Kovan_TriggerRecord_Write(out, record.m_xTrigger);
  out.I32(record.m_iVersion).F32(record.m_fDuration);
  if (record.m_iVersion >= 1) out.F32(record.m_fRemaining);
  // Version 3 has room only for bit 0, as one byte: flags of 3 become 1 and flags of 2 become 0.
  // From version 4 the whole word is kept.
  if (record.m_iVersion == 3) out.U8((record.m_uFlags & 1) != 0 ? 1 : 0);
  if (record.m_iVersion >= 4) out.U32(record.m_uFlags);
  return out.Bytes();
}

Kovan_Bytes Kovan_TimelineRecord_Write(const Kovan_TimelineRecordDesc& record) {
  Kovan_ByteWriter out;
  if (record.m_iVersion >= kTimelineVersionFirst) {
    out.I32(record.m_iVersion);
    Kovan_StartableRecord_Write(out, record.m_xStartable);
  } else {
    Kovan_StartableRecord_Write(out, record.m_xStartable);
    out.I32(record.m_iVersion);
  }
  out.F32(record.m_fTime).U32(static_cast<uint32_t>(record.m_axEntries.size()));
  for (const Kovan_TimelineEntryDesc& entry : record.m_axEntries) {
    out.U32(entry.m_uKey).F32(entry.m_fTime).U16(entry.m_uEventId).U16(entry.m_uFlags);
  }
  if (record.m_iVersion != 0) out.U32(record.m_uFlags);
  out.I32(0);
  return out.Bytes();
}

Kovan_Bytes Kovan_SelectorRecord_Write(const Kovan_SelectorRecordDesc& record) {
  constexpr uint32_t kRandomDelay = 1u << 2;
  constexpr uint32_t kDelayInEvents = 1u << 8;
  Kovan_ByteWriter out;
  Kovan_StartableRecord_Write(out, record.m_xStartable);
  out.I32(record.m_iVersion).U32(record.m_uFlags).U32(static_cast<uint32_t>(record.m_axEntries.size()));
  // An entry carries its own timer only when bit 2 is set and bit 8 is clear: flags 0x4 give
  // 12-byte entries, 0x104 give 8-byte ones. The flags word goes out ahead of the entries, so a
  // reader can find the entry size with the same test; changing it here alone would shift
  // everything after the first entry.
  const bool timers = !record.m_axEntries.empty() && (record.m_uFlags & kRandomDelay) != 0 &&
                      (record.m_uFlags & kDelayInEvents) == 0;
  for (const Kovan_SelectorEntryDesc& entry : record.m_axEntries) {
    out.U16(entry.m_uEventId).U16(entry.m_uFlags).U32(entry.m_uWeight);
    if (timers) out.F32(entry.m_fTimer);
  }
  if (record.m_iVersion >= 3) out.F32(record.m_fMinimumDelay).F32(record.m_fMaximumDelay);
  if (record.m_iVersion >= 4) out.U32(record.m_uNextIndex);
  if (record.m_iVersion > 4) out.I32(0);
  return out.Bytes();
}

// Here the server record comes last instead of following the version word, and the start values
// sit behind the zero word. Fields join at different versions: the server record from 6, members
// from 8, flags and start values from 9.
Kovan_Bytes Kovan_GroupRecord_Write(const Kovan_GroupRecordDesc& record) {
  Kovan_ByteWriter out;
  out.I32(record.m_iVersion).U32(record.m_bOption ? 1 : 0);
  WriteMap(out, record.m_axMapA, record.m_iVersion);
  WriteMap(out, record.m_axMapB, record.m_iVersion);
  if (record.m_iVersion > 7) WriteWords(out, record.m_auMembers);
  if (record.m_iVersion > 8) out.U32(record.m_uFlags);
  out.I32(0);
  if (record.m_iVersion > 8) WriteWords(out, record.m_auStartValues);
  if (record.m_iVersion > 5) out.Raw(Kovan_EntityRecord_Write(record.m_xServer));
  return out.Bytes();
}

Kovan_Bytes Kovan_RelayRecord_Write(const Kovan_RelayRecordDesc& record) {
  Kovan_ByteWriter out;
  out.I32(record.m_iVersion);
  if (record.m_iVersion > 0) out.Raw(Kovan_EntityRecord_Write(record.m_xServer));
  out.U32(record.m_uStoredWord).U32(record.m_uMemberType);
  WriteWords(out, record.m_auMembers);
  return out.Bytes();
}

void Kovan_ObjectiveRecord_Write(Kovan_ByteWriter& out, const Kovan_ObjectiveRecordDesc& record) {
  out.U32(record.m_uVersion);
  // Above 0 the objective shrinks to its version word, yet a game objective that embeds it still
  // goes on with its own fields right after.
  if (record.m_uVersion > 0) return;
  out.Raw(Kovan_EntityRecord_Write(record.m_xServer));
  out.U32(record.m_uState).U32(record.m_uTextKey).U32(record.m_uNumber);
}

Kovan_Bytes Kovan_GameObjectiveRecord_Write(const Kovan_GameObjectiveRecordDesc& record) {
  Kovan_ByteWriter out;
  out.U32(record.m_uVersion);
  if (record.m_uVersion > 2) return out.Bytes();
  Kovan_ObjectiveRecord_Write(out, record.m_xObjective);
  // Version 0 has the extra word before the slot; 1 and 2 swap them. The word goes out as given,
  // so for version 0 the caller supplies it already inverted.
  if (record.m_uVersion == 0) {
    out.U32(record.m_uExtraWord).U32(record.m_uSlot);
    return out.Bytes();
  }
  out.U32(record.m_uSlot).U32(record.m_uExtraWord).U32(record.m_bExtraFlag ? 1 : 0);
  if (record.m_uVersion == 2) out.U32(record.m_bCurrent ? 1 : 0);
  return out.Bytes();
}

Kovan_Bytes Kovan_TeleportTargetRecord_Write(const Kovan_TeleportTargetRecordDesc& record) {
  Kovan_ByteWriter out;
  out.U32(record.m_bServerRecord ? 1 : 0);
  if (record.m_bServerRecord) out.Raw(Kovan_EntityRecord_Write(record.m_xServer));
  for (float value : record.m_afPosition) out.F32(value);
  for (float value : record.m_afOrientation) out.F32(value);
  return out.Bytes();
}

Kovan_Bytes Kovan_PlaceSpawnPointRecord_Write(const Kovan_PlaceSpawnPointRecordDesc& record) {
  Kovan_ByteWriter out;
  out.U32(record.m_uVersion);
  if (record.m_uVersion > 0) out.Raw(Kovan_EntityRecord_Write(record.m_xServer));
  if (record.m_uVersion > 2) return out.Bytes();
  for (float value : record.m_afPosition) out.F32(value);
  for (float value : record.m_afOrientation) out.F32(value);
  if (record.m_uVersion <= 1) out.U32(record.m_uEnabled);
  return out.Bytes();
}

Kovan_Bytes Kovan_TeleporterRecord_Write(const Kovan_TeleporterRecordDesc& record) {
  Kovan_ByteWriter out;
  out.U32(record.m_uVersion);
  // This test comes before the server record, so versions above 1 are the version word alone,
  // whereas a spawn point above its last full version still has its server record.
  if (record.m_uVersion > 1) return out.Bytes();
  if (record.m_uVersion == 1) out.Raw(Kovan_EntityRecord_Write(record.m_xServer));
  out.U32(record.m_uFlags).F32(record.m_fSecondTime).F32(record.m_fFadeTime).U32(record.m_uColour);
  WriteWords(out, record.m_auDestinations);
  return out.Bytes();
}

Kovan_Bytes Kovan_ClockRecord_Write(const Kovan_ClockRecordDesc& record) {
  Kovan_ByteWriter out;
  Kovan_TriggerRecord_Write(out, record.m_xTrigger);
  out.I32(record.m_iVersion).U32(record.m_uFlags).U32(record.m_bStrikeHours ? 1 : 0);
  out.F32(record.m_fChimeInterval).F32(0.0f);
  for (int32_t part : record.m_aiAlarm) out.I32(part);
  if (record.m_iVersion == 1) out.U32(record.m_uHourHand).U32(record.m_uMinuteHand);
  for (uint16_t id : record.m_auEvents) out.U16(id);
  return out.Bytes();
}

Kovan_Bytes Kovan_ViewTriggerRecord_Write(const Kovan_ViewTriggerRecordDesc& record) {
  Kovan_ByteWriter out;
  Kovan_TriggerRecord_Write(out, record.m_xTrigger);
  out.I32(0).F32(record.m_fFar).F32(record.m_fNear).F32(record.m_fConeMin).F32(record.m_fConeMax);
  out.F32(record.m_fScreenMargin).F32(record.m_fScreenInner).F32(record.m_fHoldTime).F32(record.m_fFacingLimit);
  out.U32(record.m_uMode).I32(record.m_iPlayerIndex).I32(record.m_iRequired);
  for (float value : record.m_afPoint) out.F32(value);
  for (float value : record.m_afNormal) out.F32(value);
  out.U32(record.m_uViewFlags);
  return out.Bytes();
}

Kovan_Bytes Kovan_RouteBlockerRecord_Write(const Kovan_RouteBlockerRecordDesc& record) {
  constexpr float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  constexpr size_t kBoxBytes = 40;
  Kovan_ByteWriter out;
  Kovan_StartableRecord_Write(out, record.m_xStartable);
  out.U32(0).F32(0.0f).F32(0.0f).F32(0.0f);
  for (float value : kIdentity) out.F32(value);
  out.I32(record.m_iVersion).F32(record.m_fRange).I32(record.m_iBoxes);
  // Three boxes give 120 zero bytes. The count has to be zero or more, since the cast would turn a
  // negative one into a huge length.
  out.Zeros(kBoxBytes * static_cast<size_t>(record.m_iBoxes));
  // Version 2 has a full word for the link count, the other versions one byte, so there the list
  // must not exceed 255 links.
  if (record.m_iVersion == 2) {
    out.U32(static_cast<uint32_t>(record.m_axLinks.size()));
  } else {
    out.U8(static_cast<uint8_t>(record.m_axLinks.size()));
  }
  for (const auto& [node, link] : record.m_axLinks) out.U16(node).U16(link);
  if (record.m_iVersion != 2) out.U32(0);
  return out.Bytes();
}

namespace {

void WriteBox(Kovan_ByteWriter& out, const Kovan_OrientedBoxDesc& box, bool withOrientation) {
  for (float value : box.m_afBounds) out.F32(value);
  if (!withOrientation) return;
  for (float value : box.m_afOrientation) out.F32(value);
}

}  // namespace

Kovan_Bytes Kovan_BoxTriggerRecord_Write(const Kovan_BoxTriggerRecordDesc& record) {
  Kovan_ByteWriter out;
  Kovan_TriggerRecord_Write(out, record.m_xTrigger);
  out.I32(record.m_iVersion);
  if (record.m_iVersion >= 2) {
    out.I32(record.m_iSubjectMask).U32(record.m_uFlags).U32(record.m_uSubjectGuid);
    out.U32(static_cast<uint32_t>(record.m_axBoxes.size()));
    for (const Kovan_OrientedBoxDesc& box : record.m_axBoxes) WriteBox(out, box, true);
  } else {
    // The old layouts have exactly one box and no count, placed ahead of the mask. With an empty
    // list a default box of zeros keeps the following fields in place; further boxes and the
    // orientation are not written.
    WriteBox(out, record.m_axBoxes.empty() ? Kovan_OrientedBoxDesc{} : record.m_axBoxes.front(), false);
    out.I32(record.m_iSubjectMask).U32(record.m_uFlags);
    if (record.m_iVersion == 1) out.U32(record.m_uSubjectGuid);
  }
  if (record.m_bCameraWord) out.U32(0);
  return out.Bytes();
}

Kovan_Bytes Kovan_CountVolumeRecord_Write(const Kovan_CountVolumeRecordDesc& record) {
  Kovan_ByteWriter out;
  Kovan_TriggerRecord_Write(out, record.m_xTrigger);
  // Both counts are written ahead of the fixed words, and the two lists follow those in the same
  // order, boxes and then events.
  out.I32(0).I32(record.m_iSubjectMask).U32(static_cast<uint32_t>(record.m_axBoxes.size()));
  out.U32(static_cast<uint32_t>(record.m_auEvents.size())).U32(record.m_uRiseStep).U32(record.m_uFallStep);
  out.U32(record.m_uTarget).U32(record.m_uFlags).U32(record.m_uPrevious).U32(record.m_uCurrent);
  for (const Kovan_OrientedBoxDesc& box : record.m_axBoxes) WriteBox(out, box, true);
  for (uint16_t id : record.m_auEvents) out.U16(id);
  // Three ids, the default, take 6 bytes, and these two round them up to 8.
  out.U16(0);
  return out.Bytes();
}
