#include "tools/chunks/Kovan_EntityChunkWriter.h"

void Kovan_EntityChunk_Add(Kovan_ChunkWriter& chunks, uint32_t flags, uint32_t guid, uint16_t typeId,
                           const Kovan_Bytes& record) {
  chunks.Add("ENTI", 0, {flags, guid, typeId}, record);
}

void Kovan_EventMessage_Write(Kovan_ByteWriter& out, int32_t recordVersion,
                              const Kovan_EventMessageSpec& message) {
  out.U16(message.m_uMessageId).U16(static_cast<uint16_t>(message.m_xPayload.size())).U32(message.m_uTarget);
  out.F32(message.m_fFirst).F32(message.m_fSecond);
  if (recordVersion > 5) out.U32(message.m_uExtra);
  out.Raw(message.m_xPayload).Zeros((4 - message.m_xPayload.size() % 4) % 4);
}

void Kovan_EventChunk_Add(Kovan_ChunkWriter& chunks, int32_t version, uint32_t flags, uint32_t slotCount,
                          const Kovan_Bytes& body) {
  chunks.Add("SMSG", version, {flags, slotCount}, body);
}
