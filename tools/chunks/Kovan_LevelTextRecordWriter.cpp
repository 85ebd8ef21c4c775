#include "tools/chunks/Kovan_LevelTextRecordWriter.h"

namespace {

void PadToWord(Kovan_ByteWriter& out) { out.Zeros((4 - out.Size() % 4) % 4); }

}  // namespace

Kovan_Bytes Kovan_ConsoleVarRecord_Write(const Kovan_ConsoleVarRecordDesc& record) {
  Kovan_ByteWriter out;
  out.I32(record.m_iVersion).Raw(Kovan_EntityRecord_Write(record.m_xServer));
  if (record.m_iVersion < 0) return out.Bytes();
  const size_t length = record.m_sName.empty() ? 0 : record.m_sName.size() + 1;
  out.I32(record.m_iVariableType);
  out.U32(record.m_iForcedNameLength >= 0 ? static_cast<uint32_t>(record.m_iForcedNameLength)
                                          : static_cast<uint32_t>(length));
  if (length > 0) out.Raw(Kovan_Bytes(record.m_sName.begin(), record.m_sName.end())).U8(0);
  PadToWord(out);
  if (record.m_iVersion >= 1) out.U32(record.m_uSourceGuid).U32(record.m_uFlags);
  return out.Bytes();
}

Kovan_Bytes Kovan_ConsoleVarOp_Write(uint8_t operation, float value) {
  Kovan_ByteWriter out;
  out.U8(operation).Zeros(3).F32(value);
  return out.Bytes();
}
