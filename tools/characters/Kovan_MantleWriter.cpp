/*
 * Writes the mantle start message field by field: 4 + 2 + 2 + 12 + 16 + 8 bytes make its 44.
 */
#include "tools/characters/Kovan_MantleWriter.h"

Kovan_Bytes Kovan_MantleStart_Write(const Kovan_MantleStartDesc& desc) {
  Kovan_ByteWriter out;
  out.U32(kKovanMantleMove).U16(desc.m_uFlags).U16(0);
  for (const float value : desc.m_afTarget) out.F32(value);
  for (const float value : desc.m_afFacing) out.F32(value);
  out.U32(desc.m_uFirstPerson).U32(desc.m_uThirdPerson);
  return out.Bytes();
}
