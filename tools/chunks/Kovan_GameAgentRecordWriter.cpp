#include "tools/chunks/Kovan_GameAgentRecordWriter.h"

namespace {

void WriteRule(Kovan_ByteWriter& out, const Kovan_AttitudeRuleDesc& rule) {
  out.I32(rule.m_iValue).I32(rule.m_iKind).U32(rule.m_uEntityId).I32(rule.m_iExtra);
}

}  // namespace

Kovan_Bytes Kovan_GameAgentRecord_Write(const Kovan_GameAgentRecordDesc& record) {
  Kovan_ByteWriter out;
  out.U32(record.m_uVersion).U32(0).Raw(record.m_xAgentRecord).U32(record.m_uFlags);
  if (record.m_uVersion >= 2) {
    out.U32(static_cast<uint32_t>(record.m_axRules.size()));
    for (const Kovan_AttitudeRuleDesc& rule : record.m_axRules) WriteRule(out.U32(0), rule);
  }
  if (record.m_uVersion >= 3) out.U8(0);
  return out.Bytes();
}

Kovan_Bytes Kovan_AttitudeChanges_Write(const std::vector<Kovan_AttitudeRuleDesc>& entries) {
  Kovan_ByteWriter out;
  out.U32(0).U32(static_cast<uint32_t>(entries.size()));
  for (const Kovan_AttitudeRuleDesc& entry : entries) WriteRule(out, entry);
  return out.Bytes();
}
