/*
 * Both writers start with the move id and two zero half-words; an entry start adds twelve floats
 * and a hash, the other just the caller's words, possibly none.
 */
#include "tools/characters/Kovan_CoverMoveWriter.h"

Kovan_Bytes Kovan_EntryStart_Write(const Kovan_EntryStartDesc& desc) {
  Kovan_ByteWriter out;
  out.U32(desc.m_uMove).U16(0).U16(0);
  for (const float value : desc.m_afPosition) out.F32(value);
  for (const float value : desc.m_afOrientation) out.F32(value);
  out.U32(desc.m_uEntrySet);
  return out.Bytes();
}

Kovan_Bytes Kovan_CoverMoveStart_Write(uint32_t move, const std::vector<uint32_t>& words) {
  Kovan_ByteWriter out;
  out.U32(move).U16(0).U16(0);
  for (const uint32_t word : words) out.U32(word);
  return out.Bytes();
}
