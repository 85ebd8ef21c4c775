/*
 * Serialises entity records, event messages, event banks and delayed actions, and wraps them in
 * chunks. Bodies are built first in a byte writer and then handed to the chunk writer with their
 * header words. An event bank takes one of two body layouts depending on the chunk version, and
 * the same slot and action descriptors feed both. Action payloads are padded to 4 bytes in banks
 * but not in the delayed chunk.
 */
#include "tools/chunks/Kovan_EntityChunkWriter.h"

void Kovan_EntityChunk_Add(Kovan_ChunkWriter& chunks, uint32_t flags, uint32_t guid, uint16_t typeId,
                           const Kovan_Bytes& record) {
  chunks.Add("ENTI", 0, {flags, guid, typeId}, record);
}

void Kovan_EventMessage_Write(Kovan_ByteWriter& out, int32_t recordVersion,
                              const Kovan_EventMessageDesc& message) {
  // The size field holds the unpadded length in 16 bits, so a payload must stay below 65536 bytes
  // for it to match.
  out.U16(message.m_uMessageId).U16(static_cast<uint16_t>(message.m_xPayload.size())).U32(message.m_uTarget);
  out.F32(message.m_fFirst).F32(message.m_fSecond);
  if (recordVersion > 5) out.U32(message.m_uExtra);
  // The outer remainder turns a padding of 4 into 0: a 5-byte payload gets 3 zeros, an 8-byte one
  // none.
  out.Raw(message.m_xPayload).Zeros((4 - message.m_xPayload.size() % 4) % 4);
}

void Kovan_EventChunk_Add(Kovan_ChunkWriter& chunks, int32_t version, uint32_t flags, uint32_t slotCount,
                          const Kovan_Bytes& body) {
  chunks.Add("SMSG", version, {flags, slotCount}, body);
}

namespace {

constexpr uint32_t kGameBlockBit = 0x01000000;
constexpr int32_t kFirstCurrentVersion = 7;

void WriteLinks(Kovan_ByteWriter& out, const std::vector<std::pair<uint16_t, uint16_t>>& links) {
  out.I32(static_cast<int32_t>(links.size()));
  for (const auto& [condition, eventId] : links) out.U16(condition).U16(eventId);
}

// Padding depends on the payload's own length, not on the position in the stream.
void WritePayload(Kovan_ByteWriter& out, const Kovan_Bytes& payload, bool padded) {
  out.Raw(payload);
  if (padded) out.Zeros((4 - payload.size() % 4) % 4);
}

// Fields appear one by one with the version: at version 1 an action is just its id, size,
// destination and payload, and at 6 it has delay, probability and extra word too.
void WriteLegacyAction(Kovan_ByteWriter& out, int32_t version, bool flagBit0, const Kovan_EventActionDesc& action) {
  out.U16(action.m_uMessageId).U16(static_cast<uint16_t>(action.m_xPayload.size())).U32(action.m_uDestination);
  if (version >= 3) out.F32(action.m_fDelay);
  if (version >= 5) out.F32(action.m_fProbability);
  if (version >= 6) out.U32(action.m_uExtra);
  if (flagBit0) out.U32(0);
  WritePayload(out, action.m_xPayload, true);
}

}  // namespace

Kovan_Bytes Kovan_EntityRecord_Write(const Kovan_EntityRecordDesc& record) {
  Kovan_ByteWriter out;
  out.U32(record.m_uVersion);
  if ((record.m_uVersion & kGameBlockBit) != 0) out.U32(1000).U32(record.m_uGameModeMask);
  // With the game block bit set the field layout is that of version 3, whatever the low bits say.
  // The default 0x01000003 takes this path; a plain 2 has no game block and uses the 32-bit
  // enabled word.
  const int32_t version =
      (record.m_uVersion & kGameBlockBit) != 0 ? 3 : static_cast<int32_t>(record.m_uVersion);
  // Below version 2 the record ends here, without even a link count.
  if (version < 2) return out.Bytes();
  out.U32(record.m_uSetHash).U32(record.m_uCategoryHash);
  if (version >= 3) {
    out.U8(record.m_bEnabled ? 1 : 0).U8(record.m_bInRange ? 1 : 0).U8(0).U8(0);
  } else {
    out.U32(record.m_bEnabled ? 1 : 0);
  }
  WriteLinks(out, record.m_axLinks);
  return out.Bytes();
}

Kovan_Bytes Kovan_EventBank_WriteCurrent(int32_t bank, const std::vector<Kovan_EventSlotDesc>& slots,
                                         int32_t listVersion, uint32_t listFlags) {
  Kovan_ByteWriter out;
  out.I32(bank);
  for (const Kovan_EventSlotDesc& slot : slots) {
    out.U8(slot.m_bPresent ? 1 : 0);
    // An empty slot is its zero presence byte alone; any actions left in the descriptor are not
    // written.
    if (!slot.m_bPresent) continue;
    Kovan_EventActionList_Write(out, slot.m_axActions, listVersion, listFlags);
  }
  return out.Bytes();
}

void Kovan_EventActionList_Write(Kovan_ByteWriter& out, const std::vector<Kovan_EventActionDesc>& actions,
                                 int32_t listVersion, uint32_t listFlags) {
  // The list carries its own version and flags, separate from those of the chunk around it.
  out.I32(0).I32(listVersion).U32(listFlags).U32(static_cast<uint32_t>(actions.size()));
  for (const Kovan_EventActionDesc& action : actions) {
    out.U16(action.m_uMessageId).U16(static_cast<uint16_t>(action.m_xPayload.size())).U32(action.m_uDestination);
    out.F32(action.m_fDelay).F32(action.m_fProbability);
    if (listVersion >= 6) out.U32(action.m_uExtra);
    if ((listFlags & 1) != 0) out.U32(0);
    WritePayload(out, action.m_xPayload, true);
  }
}

Kovan_Bytes Kovan_EventBank_WriteLegacy(int32_t version, bool flagBit0, int32_t bank,
                                        const std::vector<Kovan_EventSlotDesc>& slots) {
  Kovan_ByteWriter out;
  if (version >= 2) out.I32(bank);
  // All the count bytes come before the first action, unlike the current form, where each slot's
  // list follows its presence byte. A count is one byte, so a slot can hold at most 255 actions
  // here. A present slot without actions writes the same 0 as an empty one.
  for (const Kovan_EventSlotDesc& slot : slots) {
    out.U8(slot.m_bPresent ? static_cast<uint8_t>(slot.m_axActions.size()) : 0);
  }
  for (const Kovan_EventSlotDesc& slot : slots) {
    if (!slot.m_bPresent) continue;
    for (const Kovan_EventActionDesc& action : slot.m_axActions) WriteLegacyAction(out, version, flagBit0, action);
  }
  return out.Bytes();
}

void Kovan_EventBank_Add(Kovan_ChunkWriter& chunks, int32_t version, uint32_t flags,
                         const std::vector<Kovan_EventSlotDesc>& slots, int32_t bank) {
  // In the current form the chunk flags reach only the chunk header, and the action lists use the
  // default list version 6 and flags 0. In the old form bit 0 of the flags also changes each
  // action's layout.
  const Kovan_Bytes body = version >= kFirstCurrentVersion
                               ? Kovan_EventBank_WriteCurrent(bank, slots)
                               : Kovan_EventBank_WriteLegacy(version, (flags & 1) != 0, bank, slots);
  Kovan_EventChunk_Add(chunks, version, flags, static_cast<uint32_t>(slots.size()), body);
}

void Kovan_DelayedChunk_Add(Kovan_ChunkWriter& chunks, const std::vector<Kovan_DelayedRecordDesc>& records,
                            int32_t version) {
  Kovan_ByteWriter body;
  body.I32(static_cast<int32_t>(records.size()));
  for (const Kovan_DelayedRecordDesc& record : records) {
    const Kovan_EventActionDesc& action = record.m_xAction;
    body.U16(action.m_uMessageId).U16(static_cast<uint16_t>(action.m_xPayload.size())).U32(action.m_uDestination);
    body.F32(action.m_fDelay).F32(action.m_fProbability).U32(action.m_uExtra);
    // Without padding the time left follows the last payload byte directly, so after a 5-byte
    // payload it is not aligned to 4.
    WritePayload(body, action.m_xPayload, false);
    body.F32(record.m_fTimeLeft).U32(record.m_uSource);
  }
  chunks.Add("SMGM", version, {0}, body.Bytes());
}
