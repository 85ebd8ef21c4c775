/*
 * Reads little-endian payload words by index, and skips the counted bytes that may end a record.
 */
#include "engine/world/types/Kovan_LogicRecords.h"

#include <cstring>

#include "engine/core/stream/Kovan_LittleEndian.h"

bool Kovan_Payload_Word(const Kovan_Message* message, uint32_t index, uint32_t* word) {
  // Index 1 needs 8 bytes; on failure the caller's word is left unwritten.
  if (message == nullptr || message->m_pPayload == nullptr || message->m_uLength < 4 * (index + 1))
    return false;
  *word = Kovan_LoadLittleEndian32(message->m_pPayload + 4 * index);
  return true;
}

bool Kovan_Payload_Float(const Kovan_Message* message, uint32_t index, float* value) {
  uint32_t word = 0;
  if (!Kovan_Payload_Word(message, index, &word)) return false;
  // Copies the bits rather than converting the number: 0x3F800000 becomes 1.0.
  std::memcpy(value, &word, sizeof(word));
  return true;
}

bool Kovan_Record_SkipCounted(Kovan_Stream& stream) {
  int32_t count = 0;
  stream.ReadInt32(count);
  if (!Kovan_Record_CountFits(stream, count, 1)) return false;
  stream.Skip(static_cast<size_t>(count));
  return true;
}
