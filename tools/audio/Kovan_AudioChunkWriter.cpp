/*
 * Writes samples, events, aliases, settings, streams and dialogue as chunks, one function for each
 * type. Each builds its body in order and hands it over with the version and a single header word
 * of 0, so all counts lie in the body. Version tests switch fields on, and in a few places off
 * again, which means that a field's offset depends on the version. Fields that the descriptions do
 * not offer are filled with zeros or empty text.
 */
#include "tools/audio/Kovan_AudioChunkWriter.h"

namespace {

void Bool(Kovan_ByteWriter& out, bool value) { out.U8(value ? 1 : 0); }

}  // namespace

void Kovan_AudioChunk_AddSample(Kovan_ChunkWriter& chunks, int32_t version, const Kovan_SoundSampleDesc& sample) {
  Kovan_ByteWriter body;
  body.PaddedText(sample.m_sName).U32(sample.m_uWaveHash).PaddedText("");
  body.F32(sample.m_fFirst).F32(sample.m_fPitch).F32(sample.m_fVolume);
  Bool(body, sample.m_bHold);
  body.PaddedText("").PaddedText("");
  if (version >= 1) {
    body.I32(sample.m_iPairCount);
    // Each pair is 8 zero bytes. The test keeps a negative count, which is still written as given,
    // from turning into a huge size in the cast.
    if (sample.m_iPairCount > 0) body.Zeros(8 * static_cast<size_t>(sample.m_iPairCount));
  }
  if (version >= 2) body.PaddedText("");
  // Only versions 3 and 4 have this byte; version 4 has the cut-off after it as well.
  if (version == 3 || version == 4) Bool(body, false);
  if (version >= 4) body.F32(sample.m_fCutOff);
  chunks.Add("SDSM", version, {0}, body.Bytes());
}

void Kovan_AudioChunk_AddEvent(Kovan_ChunkWriter& chunks, int32_t version, const Kovan_SoundEventDesc& event) {
  Kovan_ByteWriter body;
  body.PaddedText(event.m_sName);
  body.F32(event.m_afVolume[0]).F32(event.m_afVolume[1]).F32(event.m_afPitch[0]).F32(event.m_afPitch[1]);
  body.F32(event.m_afDelay[0]).F32(event.m_afDelay[1]);
  body.F32(event.m_afPan[0]).F32(event.m_afPan[1]).F32(event.m_afPan[2]);
  body.I32(event.m_iType);
  // The old flags take three bytes before version 7 and two in version 7; from version 8 a single
  // 32-bit word replaces them.
  if (version >= 8) {
    body.U32(event.m_uFlags);
  } else {
    Bool(body, event.m_abOldFlags[0]);
    if (version < 7) Bool(body, event.m_abOldFlags[1]);
    Bool(body, event.m_abOldFlags[2]);
  }
  if (version >= 1) Bool(body, event.m_bLooping);
  body.I32(event.m_iPositionMode).F32(event.m_afDistance[0]).F32(event.m_afDistance[1]);
  body.U32(static_cast<uint32_t>(event.m_axChildren.size()));
  for (const Kovan_SoundChildDesc& child : event.m_axChildren) body.U32(child.m_uNameHash).I32(child.m_iKind);
  // The modulation values are there for type 5 alone and have no count, so a reader must know the
  // type, written earlier, to find what follows.
  if (event.m_iType == 5) {
    for (float value : event.m_afModulation) body.F32(value);
  }
  body.PaddedText(event.m_sCategory).PaddedText("").PaddedText("");
  Bool(body, false);
  if (version >= 2) Bool(body, false);
  if (version >= 3) body.PaddedText("");
  if (version >= 5) {
    body.F32(event.m_fAudibleRange).U32(event.m_uLimit).U32(0).U32(event.m_uGroupHash).PaddedText("");
  }
  if (version >= 6) body.U8(event.m_uChance);
  // Version 7 alone has these bytes, so the test is for equality and not for a minimum.
  if (version == 7) {
    for (bool allow : event.m_abAllows) Bool(body, allow);
  }
  if (version >= 8) body.F32(event.m_afDuration[0]).F32(event.m_afDuration[1]);
  if (version >= 9) body.U32(event.m_uAiStimulus);
  if (version >= 10) body.U32(event.m_uEffectChainHash);
  chunks.Add("SDEV", version, {0}, body.Bytes());
}

void Kovan_AudioChunk_AddAlias(Kovan_ChunkWriter& chunks, uint32_t aliasHash, uint32_t targetHash) {
  Kovan_ByteWriter body;
  body.PaddedText("").U32(aliasHash).U32(targetHash);
  chunks.Add("SDMA", 0, {0}, body.Bytes());
}

void Kovan_AudioChunk_AddGlobalSettings(Kovan_ChunkWriter& chunks, uint32_t defaultLimit) {
  Kovan_ByteWriter body;
  body.U32(defaultLimit);
  chunks.Add("SDGS", 0, {0}, body.Bytes());
}

void Kovan_AudioChunk_AddStreams(Kovan_ChunkWriter& chunks, const std::vector<Kovan_StreamEntryDesc>& entries,
                                 int32_t version) {
  Kovan_ByteWriter body;
  body.U32(static_cast<uint32_t>(entries.size()));
  for (const Kovan_StreamEntryDesc& entry : entries) {
    body.PaddedText(entry.m_sName);
    Bool(body, entry.m_bLooping);
    // The size goes before the data, so the next entry can be found without parsing this one.
    body.U32(static_cast<uint32_t>(entry.m_xRiff.size())).Raw(entry.m_xRiff);
  }
  chunks.Add("ASTS", version, {0}, body.Bytes());
}

void Kovan_AudioChunk_AddDialogueTemplate(Kovan_ChunkWriter& chunks, int32_t version,
                                          const Kovan_DialogueTemplateDesc& record) {
  Kovan_ByteWriter body;
  body.PaddedText(record.m_sName).PaddedText(record.m_sCategory);
  for (float value : record.m_afValues) body.F32(value);
  Bool(body, record.m_b2D);
  Bool(body, record.m_bReserved);
  // The tests are not in rising order, because later versions put some fields between older ones:
  // the ducking preset, new in version 3, lies before the stream byte of version 2.
  if (version > 0) Bool(body, record.m_bNoSubtitle);
  if (version > 2) body.U32(record.m_uDuckingPreset);
  body.U16(0).U16(0);
  if (version > 1) Bool(body, record.m_bStream);
  if (version > 3) body.U16(0).U16(0);
  if (version > 4) body.U32(record.m_uEffectChainHash);
  if (version > 5) body.U16(0);
  chunks.Add("DLLT", version, {0}, body.Bytes());
}

void Kovan_AudioChunk_AddDialogueLine(Kovan_ChunkWriter& chunks, int32_t version, const Kovan_DialogueLineDesc& line) {
  Kovan_ByteWriter body;
  body.PaddedText(line.m_sName).U32(line.m_uSpeakerRole).U32(line.m_uTemplateHash).U32(line.m_uWaveHash);
  if (version > 2) body.U32(0);
  if (version > 0) body.U32(line.m_uSpeakerWord);
  if (version > 1) body.F32(line.m_fSubtitleTime);
  // A negative declared length means the subtitle's own size: -1 with a size of 5 writes 5. Zero
  // or more is written as it is and leaves the text unchanged, so the two can be made to disagree.
  const int64_t declared = line.m_iDeclaredLength >= 0 ? line.m_iDeclaredLength
                                                       : static_cast<int64_t>(line.m_sSubtitle.size());
  body.I32(static_cast<int32_t>(declared)).Utf16(line.m_sSubtitle);
  chunks.Add("DLLN", version, {0}, body.Bytes());
}

void Kovan_AudioChunk_AddDialogueEvent(Kovan_ChunkWriter& chunks, int32_t version,
                                       const Kovan_DialogueEventDesc& event) {
  Kovan_ByteWriter body;
  body.PaddedText(event.m_sName).I32(event.m_iMode).F32(event.m_fReserved).U8(event.m_uChance).U8(event.m_uPriority);
  Bool(body, event.m_bReserved);
  // Version 0 has no triggers: neither the list, nor the start trigger, nor the entries' trigger
  // ids are written.
  if (version > 0) {
    body.U32(static_cast<uint32_t>(event.m_axTriggers.size()));
    for (const Kovan_DialogueEventDesc::Trigger& trigger : event.m_axTriggers) {
      body.U32(trigger.m_uId).PaddedText("");
      // The action list is appended to the same body, directly behind its trigger's id and empty
      // text.
      Kovan_EventActionList_Write(body, trigger.m_axActions);
    }
    body.U32(event.m_uStartTrigger);
  }
  if (version > 3) body.U32(event.m_uEndTrigger);
  body.U32(static_cast<uint32_t>(event.m_axEntries.size()));
  for (const Kovan_DialogueEntryDesc& entry : event.m_axEntries) {
    // An entry takes 13 bytes in version 0, 17 in version 1 and 21 in version 2; from version 3 an
    // empty text follows.
    body.U32(entry.m_uNameHash).I32(entry.m_iKind).F32(entry.m_fPreDelay).U8(entry.m_uWeight);
    if (version > 0) body.U32(entry.m_uStartTrigger);
    if (version > 1) body.U32(entry.m_uEndTrigger);
    if (version > 2) body.PaddedText("");
  }
  body.PaddedText("");
  chunks.Add("DLEV", version, {0}, body.Bytes());
}

// Makes a complete container with the one streams chunk in it, at the default version of
// Kovan_AudioChunk_AddStreams.
Kovan_Bytes Kovan_AudioChunk_StreamingSoundsFile(const std::vector<Kovan_StreamEntryDesc>& entries) {
  Kovan_ChunkWriter chunks;
  Kovan_AudioChunk_AddStreams(chunks, entries);
  return chunks.FinishContainer();
}
