/*
 * Serialises the records for console variables, on-screen messages, labels, playlists, sounds,
 * music and video. Most functions write a shared entity, trigger or startable part first, then the
 * record's own version, then the fields which that version carries. The version tests decide both
 * which fields appear and where they stand, so a field added out of place shifts everything after
 * it. Several descriptions can force a count or length word that differs from the data; the data
 * itself is still written in full.
 */
#include "tools/chunks/Kovan_LevelTextRecordWriter.h"

namespace {

// The outer remainder keeps an aligned size from gaining four zeros: size 5 gives (4 - 1) % 4 = 3,
// size 8 gives 4 % 4 = 0. Alignment is counted from the start of the writer, so it includes
// everything written before.
void PadToWord(Kovan_ByteWriter& out) { out.Zeros((4 - out.Size() % 4) % 4); }

}  // namespace

Kovan_Bytes Kovan_ConsoleVarRecord_Write(const Kovan_ConsoleVarRecordDesc& record) {
  Kovan_ByteWriter out;
  out.I32(record.m_iVersion).Raw(Kovan_EntityRecord_Write(record.m_xServer));
  // A negative version ends the record right after the server part.
  if (record.m_iVersion < 0) return out.Bytes();
  // The terminator counts towards the length: "abc" gives 4. An empty name gives 0 and gets no
  // terminator byte either.
  const size_t length = record.m_sName.empty() ? 0 : record.m_sName.size() + 1;
  out.I32(record.m_iVariableType);
  // Forcing changes this word alone; the name bytes and the padding still follow the real name.
  // Zero is a valid forced length, as only negative values mean unforced.
  out.U32(record.m_iForcedNameLength >= 0 ? static_cast<uint32_t>(record.m_iForcedNameLength)
                                          : static_cast<uint32_t>(length));
  if (length > 0) out.Raw(Kovan_Bytes(record.m_sName.begin(), record.m_sName.end())).U8(0);
  PadToWord(out);
  if (record.m_iVersion >= 1) out.U32(record.m_uSourceGuid).U32(record.m_uFlags);
  return out.Bytes();
}

Kovan_Bytes Kovan_DebugMessageRecord_Write(const Kovan_DebugMessageRecordDesc& record) {
  Kovan_ByteWriter out;
  Kovan_TriggerRecord_Write(out, record.m_xTrigger);
  out.I32(record.m_iVersion);
  // The version tests add up, so version 3 writes the duration, text, delay and colour and then
  // stops, and version 0 ends with its version word.
  if (record.m_iVersion > 0) out.F32(record.m_fDuration).PaddedText(record.m_sText);
  if (record.m_iVersion > 1) out.F32(record.m_fDelay);
  if (record.m_iVersion > 2) out.F32(record.m_afColour[0]).F32(record.m_afColour[1]).F32(record.m_afColour[2]);
  if (record.m_iVersion > 3) out.I32(record.m_iWord);
  if (record.m_iVersion > 4) {
    out.U32(record.m_uLine).F32(record.m_fDelayTimer).F32(record.m_fDisplayTimer).U8(record.m_bShowing ? 1 : 0);
  }
  return out.Bytes();
}

Kovan_Bytes Kovan_InfoLabelRecord_Write(const Kovan_InfoLabelRecordDesc& record) {
  constexpr size_t kLines = 8;
  Kovan_ByteWriter out;
  Kovan_TriggerRecord_Write(out, record.m_xTrigger);
  out.I32(record.m_iVersion).F32(record.m_fDuration);
  for (float channel : record.m_afColour) out.F32(channel);
  const bool old = record.m_iVersion < 14;
  // Versions before 14 spread the label flags over separate words, each keeping its bit's own
  // value and not 0 or 1. Flags of 5 give 0 and 1 here, and 4 in the later word for versions above
  // 10.
  if (old) out.U32(record.m_uLabelFlags & 2u).U32(record.m_uLabelFlags & 1u);
  for (float value : record.m_afPosition) out.F32(value);
  for (float value : record.m_afOrientation) out.F32(value);
  out.PaddedText(record.m_sTitle);
  // There are always eight texts, since no count is written. Missing lines go out empty and lines
  // past the eighth are left out.
  for (size_t i = 0; i < kLines; ++i) out.PaddedText(i < record.m_asLines.size() ? record.m_asLines[i] : "");
  out.U32(record.m_uModelId);
  // From version 14 the animation id stands before the radius. Version 13 has it as its last word,
  // and version 12 has a zero there.
  if (!old) out.U32(record.m_uAnimationId);
  out.F32(record.m_fRadius);
  if (!old) {
    out.U32(record.m_uLabelFlags);
    return out.Bytes();
  }
  if (record.m_iVersion > 10) out.U32(record.m_uLabelFlags & 4u);
  if (record.m_iVersion == 12) out.U32(0);
  if (record.m_iVersion > 12) out.U32(record.m_uAnimationId);
  return out.Bytes();
}

Kovan_Bytes Kovan_PlaylistRecord_Write(const Kovan_PlaylistRecordDesc& record) {
  Kovan_ByteWriter out;
  Kovan_StartableRecord_Write(out, record.m_xStartable);
  out.I32(record.m_iVersion).U8(record.m_bOneShot ? 1 : 0).U8(record.m_bRandomDelay ? 1 : 0);
  out.F32(record.m_fDelayMinimum).F32(record.m_fDelayMaximum).U32(record.m_uEventHash);
  out.I32(record.m_iCurrent).F32(record.m_fCountdown).I32(record.m_iState);
  // The forced count replaces just this word; the loop below still writes every entry.
  out.U32(record.m_iForcedEntryCount >= 0 ? static_cast<uint32_t>(record.m_iForcedEntryCount)
                                          : static_cast<uint32_t>(record.m_axEntries.size()));
  for (const Kovan_PlaylistEntryDesc& entry : record.m_axEntries) {
    out.I32(entry.m_iVersion).U32(entry.m_uTrackHash).U16(entry.m_uStartEvent).U16(entry.m_uEndEvent);
    out.U8(entry.m_uWeight).U8(entry.m_bEnabled ? 1 : 0).U8(entry.m_bContinue ? 1 : 0);
    // The entry's own version decides this, not the playlist's, so entries of different sizes can
    // stand in one list.
    if (entry.m_iVersion >= 2) out.F32(entry.m_fDelay);
  }
  out.U32(static_cast<uint32_t>(record.m_axSpeakers.size()));
  for (const auto& [speaker, guid] : record.m_axSpeakers) out.U32(speaker).U32(guid);
  if (record.m_iVersion >= 2) out.U8(record.m_bChanceCheck ? 1 : 0).F32(record.m_fLastFinish);
  return out.Bytes();
}

Kovan_Bytes Kovan_ConsoleVarOp_Write(uint8_t operation, float value) {
  Kovan_ByteWriter out;
  // The three zeros bring the value to offset 4, for 8 bytes in all.
  out.U8(operation).Zeros(3).F32(value);
  return out.Bytes();
}

Kovan_Bytes Kovan_PhononRecord_Write(const Kovan_PhononRecordDesc& record) {
  Kovan_ByteWriter out;
  Kovan_StartableRecord_Write(out, record.m_xStartable);
  out.I32(record.m_iVersion).U32(record.m_uPhononKey);
  if (record.m_iVersion > 0) {
    for (float value : record.m_afPosition) out.F32(value);
  }
  return out.Bytes();
}

Kovan_Bytes Kovan_DialogueRecord_Write(const Kovan_DialogueRecordDesc& record) {
  Kovan_ByteWriter out;
  Kovan_StartableRecord_Write(out, record.m_xStartable);
  out.I32(record.m_iVersion).U32(record.m_uDialogueId);
  out.U32(record.m_iForcedCount >= 0 ? static_cast<uint32_t>(record.m_iForcedCount)
                                     : static_cast<uint32_t>(record.m_axSpeakers.size()));
  for (const auto& [speaker, guid] : record.m_axSpeakers) out.U32(speaker).U32(guid);
  if (record.m_iVersion > 0) out.U16(record.m_uEventId);
  // The 16-bit event id can leave the record off a 4-byte boundary, so the padding comes after it.
  PadToWord(out);
  return out.Bytes();
}

Kovan_Bytes Kovan_MusicTriggerRecord_Write(const Kovan_MusicTriggerRecordDesc& record) {
  Kovan_ByteWriter out;
  Kovan_TriggerRecord_Write(out, record.m_xTrigger);
  out.I32(record.m_iVersion).U32(record.m_uMusicKey);
  return out.Bytes();
}

Kovan_Bytes Kovan_MovieTriggerRecord_Write(const Kovan_MovieTriggerRecordDesc& record) {
  constexpr uint32_t kNoNameWord = 0x00FFFF00u;
  Kovan_ByteWriter out;
  Kovan_TriggerRecord_Write(out, record.m_xTrigger);
  out.I32(record.m_iVersion).U32(record.m_uFlags);
  // The fixed word stands in place of the text, and m_sName is then ignored. An empty name without
  // the flag still goes through the padded text path.
  if (record.m_bNoName) {
    out.U32(kNoNameWord);
  } else {
    out.PaddedText(record.m_sName);
  }
  return out.Bytes();
}

namespace {

// The forced count is 64 bits wide so that a negative value can mean "use the real size" while
// every 32-bit count, 0xFFFFFFFF included, can still be forced.
void Guids(Kovan_ByteWriter& out, const std::vector<uint32_t>& guids, int64_t forcedCount) {
  out.U32(forcedCount >= 0 ? static_cast<uint32_t>(forcedCount) : static_cast<uint32_t>(guids.size()));
  for (uint32_t guid : guids) out.U32(guid);
}

}  // namespace

Kovan_Bytes Kovan_VideoRecord_Write(const Kovan_VideoRecordDesc& record) {
  Kovan_ByteWriter out;
  Kovan_StartableRecord_Write(out, record.m_xStartable);
  out.I32(record.m_iVersion);
  // As with the console variable, a negative version leaves the version word as the last one.
  if (record.m_iVersion < 0) return out.Bytes();
  out.U32(record.m_uMovieId).PaddedText(record.m_sName);
  if (record.m_iVersion >= 1) Guids(out, record.m_auScreens, record.m_iForcedCount);
  if (record.m_iVersion >= 2) out.F32(record.m_fResumeTime);
  return out.Bytes();
}

Kovan_Bytes Kovan_VideoScreenRecord_Write(const Kovan_VideoScreenRecordDesc& record) {
  constexpr float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  Kovan_ByteWriter out;
  Kovan_StartableRecord_Write(out, record.m_xStartable);
  out.U32(0);
  for (float value : record.m_afPosition) out.F32(value);
  for (float value : kIdentity) out.F32(value);
  out.I32(record.m_iVersion).F32(record.m_afSizes[0]).F32(record.m_afSizes[1]);
  // The -1 asks for the real number of guids, as this record has no forced count.
  if (record.m_iVersion >= 1) Guids(out, record.m_auVideos, -1);
  return out.Bytes();
}

Kovan_Bytes Kovan_VideoPayload_Write(const std::string& name, uint32_t movieId, float resumeTime) {
  constexpr size_t kNameBytes = 48;
  Kovan_ByteWriter out;
  out.FixedText(name, kNameBytes).U32(movieId).F32(resumeTime);
  return out.Bytes();
}
