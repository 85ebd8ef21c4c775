#pragma once
// Writers of the entity chunks: "ENTI" (one entity record) and "SMSG" (an event bank),
// and of event message records.

#include <cstdint>
#include <utility>
#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"

void Kovan_EntityChunk_Add(Kovan_ChunkWriter& chunks, uint32_t flags, uint32_t guid, uint16_t typeId,
                           const Kovan_Bytes& record);

struct Kovan_EventMessageDesc {
  uint16_t m_uMessageId = 0;
  uint32_t m_uTarget = 0;
  float m_fFirst = 0.0f;
  float m_fSecond = 0.0f;
  uint32_t m_uExtra = 0;  // written for record versions above 5
  Kovan_Bytes m_xPayload;
};
// One record; the payload is zero-padded to a multiple of 4.
void Kovan_EventMessage_Write(Kovan_ByteWriter& out, int32_t recordVersion,
                              const Kovan_EventMessageDesc& message);

// An "SMSG" chunk whose body (bank number from version 2, per-slot bytes or presence
// flags, then the events' bodies) the caller has written.
void Kovan_EventChunk_Add(Kovan_ChunkWriter& chunks, int32_t version, uint32_t flags, uint32_t slotCount,
                          const Kovan_Bytes& body);

// The server part of an entity record: version word, game block {1000, mask} when the
// word has bit 24, then the fields of its version (3 and above: hashes, enabled and
// in-range bytes, two zero bytes; 2: hashes and a 32-bit enabled word; below 2
// nothing), then the links for versions 2 and above.
struct Kovan_EntityRecordDesc {
  uint32_t m_uVersion = 0x01000003;
  uint32_t m_uGameModeMask = 12;
  uint32_t m_uSetHash = 0;
  uint32_t m_uCategoryHash = 0;
  bool m_bEnabled = true;
  bool m_bInRange = true;
  std::vector<std::pair<uint16_t, uint16_t>> m_axLinks;  // {condition, event id}
};
Kovan_Bytes Kovan_EntityRecord_Write(const Kovan_EntityRecordDesc& record);

// One action of an event.
struct Kovan_EventActionDesc {
  uint16_t m_uMessageId = 0;
  uint32_t m_uDestination = 0;
  float m_fDelay = 0.0f;
  float m_fProbability = 1.0f;
  uint32_t m_uExtra = 0;
  Kovan_Bytes m_xPayload;
};
// An event slot: present with its actions, or empty.
struct Kovan_EventSlotDesc {
  bool m_bPresent = false;
  std::vector<Kovan_EventActionDesc> m_axActions;
};
// The body of an "SMSG" chunk of version 7 and above: bank number, then per slot a
// presence byte and an action list of list version `listVersion` (with `listFlags` bit
// 0, four zero bytes after each action's fixed fields).
Kovan_Bytes Kovan_EventBank_WriteCurrent(int32_t bank, const std::vector<Kovan_EventSlotDesc>& slots,
                                         int32_t listVersion = 6, uint32_t listFlags = 0);
// An action list record: unused word, list version, flags, count, then each action
// (the extra word from list version 6, four zero bytes with flag bit 0).
void Kovan_EventActionList_Write(Kovan_ByteWriter& out, const std::vector<Kovan_EventActionDesc>& actions,
                                 int32_t listVersion = 6, uint32_t listFlags = 0);
// The body of an "SMSG" chunk of versions 1 to 6 in the old action form: the bank from
// version 2, one count byte per slot, then each event's actions (delay from version 3,
// probability from 5, extra from 6, four zero bytes when the chunk's flag bit 0 is set).
Kovan_Bytes Kovan_EventBank_WriteLegacy(int32_t version, bool flagBit0, int32_t bank,
                                        const std::vector<Kovan_EventSlotDesc>& slots);
// The whole "SMSG" chunk for either form.
void Kovan_EventBank_Add(Kovan_ChunkWriter& chunks, int32_t version, uint32_t flags,
                         const std::vector<Kovan_EventSlotDesc>& slots, int32_t bank = 0);

// A pending delayed action as a snapshot stores it.
struct Kovan_DelayedRecordDesc {
  Kovan_EventActionDesc m_xAction;
  float m_fTimeLeft = 0.0f;
  uint32_t m_uSource = 999;
};
// "SMGM" (version 2): the record count, then each record (payload not padded).
void Kovan_DelayedChunk_Add(Kovan_ChunkWriter& chunks, const std::vector<Kovan_DelayedRecordDesc>& records,
                            int32_t version = 2);
