#pragma once
// Writers of the entity chunks: "ENTI" (one entity record) and "SMSG" (an event bank),
// and of event message records.

#include <cstdint>
#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"

void Kovan_EntityChunk_Add(Kovan_ChunkWriter& chunks, uint32_t flags, uint32_t guid, uint16_t typeId,
                           const Kovan_Bytes& record);

struct Kovan_EventMessageSpec {
  uint16_t m_uMessageId = 0;
  uint32_t m_uTarget = 0;
  float m_fFirst = 0.0f;
  float m_fSecond = 0.0f;
  uint32_t m_uExtra = 0;  // written for record versions above 5
  Kovan_Bytes m_xPayload;
};
// One record; the payload is zero-padded to a multiple of 4.
void Kovan_EventMessage_Write(Kovan_ByteWriter& out, int32_t recordVersion,
                              const Kovan_EventMessageSpec& message);

// An "SMSG" chunk whose body (bank number from version 2, per-slot bytes or presence
// flags, then the events' bodies) the caller has written.
void Kovan_EventChunk_Add(Kovan_ChunkWriter& chunks, int32_t version, uint32_t flags, uint32_t slotCount,
                          const Kovan_Bytes& body);
