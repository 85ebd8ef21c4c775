#include "tools/chunks/Kovan_CutsceneEntityRecordWriter.h"

Kovan_Bytes Kovan_CutsceneEntityRecord_Write(const Kovan_CutsceneEntityRecordDesc& record) {
  Kovan_ByteWriter out;
  out.U32(record.m_uVersion);
  if (record.m_uVersion >= 7) out.Raw(Kovan_EntityRecord_Write(record.m_xServer));
  out.PaddedText(record.m_sName);
  if (record.m_uVersion >= 1) out.U32(record.m_uFlags);
  if (record.m_uVersion >= 4) out.F32(record.m_fTime);
  if (record.m_uVersion >= 5) out.I32(record.m_iMask);
  return out.Bytes();
}

Kovan_Bytes Kovan_CutscenePlayPayload_Bytes(uint32_t nameHash, float time, uint32_t mask, uint8_t flags) {
  Kovan_ByteWriter out;
  out.U32(nameHash).F32(time).U32(mask).U8(flags).Zeros(3);
  return out.Bytes();
}
