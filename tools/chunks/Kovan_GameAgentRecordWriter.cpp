/*
 * Serialises agent records in nested layers: the game agent record wraps ready-made agent bytes,
 * and the human and rooted records wrap the game agent record. Versions add fields towards the end
 * of a layer, so the order of the writes is the format. The last function picks the wrapping for
 * an entity type.
 */
#include "tools/chunks/Kovan_GameAgentRecordWriter.h"

namespace {

void WriteRule(Kovan_ByteWriter& out, const Kovan_AttitudeRuleDesc& rule) {
  out.I32(rule.m_iValue).I32(rule.m_iKind).U32(rule.m_uEntityId).I32(rule.m_iExtra);
}

// The list gives the stream order, which is not always ascending. Each number indexes the tuning
// array directly, so the array must cover the highest one used, 72.
void WriteTuning(Kovan_ByteWriter& out, const Kovan_HumanAgentRecordDesc& record, std::initializer_list<int> ts) {
  for (int t : ts) {
    // These four slots are kept as floats in the descriptor but stored as whole words, so a
    // fraction is cut off: 2.7 is written as 2.
    const bool integer = t == 35 || t == 39 || t == 40 || t == 41;
    const float value = record.m_afTuning[t];
    // 2^32 and above are written as the largest word.
    integer ? out.U32(value >= 4294967296.0f ? 0xFFFFFFFFu : static_cast<uint32_t>(value)) : out.F32(value);
  }
}

// The route words go last word first, as the agent reads them.
void WriteRoute(Kovan_ByteWriter& out, const Kovan_AgentRouteDesc& route) {
  // A count set in the descriptor replaces the real number of nodes in the count field only; the
  // loop below still writes the nodes that are there.
  const uint16_t count = route.m_uCount.value_or(static_cast<uint16_t>(route.m_auNodes.size()));
  out.U32(route.m_uState).U32(route.m_auWords[2]).U32(route.m_auWords[0]).U32(route.m_auWords[1]);
  out.U16(route.m_uCurrentNode).U16(static_cast<uint16_t>(route.m_iArea)).U16(route.m_uGoalNode);
  out.U16(count).U16(route.m_uIndex);
  out.F32(route.m_xEnd.x).F32(route.m_xEnd.y).F32(route.m_xEnd.z);
  out.F32(route.m_xStart.x).F32(route.m_xStart.y).F32(route.m_xStart.z);
  for (uint16_t node : route.m_auNodes) out.U16(node);
}

}  // namespace

Kovan_Bytes Kovan_GameAgentRecord_Write(const Kovan_GameAgentRecordDesc& record) {
  Kovan_ByteWriter out;
  out.U32(record.m_uVersion).U32(0).Raw(record.m_xAgentRecord).U32(record.m_uFlags);
  if (record.m_uVersion >= 2) {
    out.U32(static_cast<uint32_t>(record.m_axRules.size()));
    // Here each rule has a zero word in front of it, 20 bytes in all. The attitude change list
    // writes one zero word before its count and then bare 16-byte rules.
    for (const Kovan_AttitudeRuleDesc& rule : record.m_axRules) WriteRule(out.U32(0), rule);
  }
  if (record.m_uVersion >= 3) {
    // The presence byte is written even without a route, so a version 3 record with none ends in a
    // single 0.
    out.U8(record.m_xRoute.has_value() ? 1 : 0);
    if (record.m_xRoute.has_value()) WriteRoute(out, *record.m_xRoute);
  }
  return out.Bytes();
}

Kovan_Bytes Kovan_AttitudeChanges_Write(const std::vector<Kovan_AttitudeRuleDesc>& entries) {
  Kovan_ByteWriter out;
  out.U32(0).U32(static_cast<uint32_t>(entries.size()));
  for (const Kovan_AttitudeRuleDesc& entry : entries) WriteRule(out, entry);
  return out.Bytes();
}

Kovan_Bytes Kovan_HumanAgentRecord_Write(const Kovan_HumanAgentRecordDesc& record) {
  const uint32_t v = record.m_uVersion;
  Kovan_ByteWriter out;
  out.U32(v).Raw(Kovan_GameAgentRecord_Write(record.m_xAgent));
  out.U32(record.m_uPrimaryTarget).I32(record.m_iAlarmLevel).U8(record.m_bAlerted ? 1 : 0);
  if (v >= 2) WriteTuning(out, record, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 17, 21, 18, 22, 19, 23, 20, 24});
  if (v >= 3) WriteTuning(out, record, {25, 26, 27, 31, 28, 32, 29, 33, 30, 34});
  // Version 3 stops at slot 38, while later versions write the same four slots and go on to 47
  // without 42. The two conditions exclude each other, so the slots are written once.
  if (v == 3) WriteTuning(out, record, {35, 36, 37, 38});
  if (v >= 4) WriteTuning(out, record, {35, 36, 37, 38, 39, 40, 41, 43, 44, 45, 46, 47});
  // Only version 5 has these 24 zero bytes; version 6 puts the target flag byte in their place.
  if (v == 5) out.U32(0).F32(0.0f).F32(0.0f).F32(0.0f).U32(0).U32(0);
  if (v >= 6) out.U8(record.m_bTargetsPlayer ? 1 : 0);
  if (v >= 7) WriteTuning(out, record, {13, 14, 15, 16});
  if (v >= 8) WriteTuning(out, record, {48, 49, 50, 51, 52});
  if (v >= 9) WriteTuning(out, record, {53, 54});
  if (v >= 10) WriteTuning(out, record, {57, 58, 60, 59});
  // The flag byte is written while the argument is evaluated, so it lands before the four tuning
  // values.
  if (v >= 11) WriteTuning(out.U8(record.m_bFlag ? 1 : 0), record, {61, 62, 55, 56});
  if (v >= 12) WriteTuning(out, record, {63, 64, 65});
  if (v >= 13) WriteTuning(out, record, {66, 67});
  if (v >= 14) WriteTuning(out, record, {68});
  if (v >= 15) WriteTuning(out, record, {69, 70, 71, 72});
  if (v >= 16) out.I32(record.m_iWord);
  return out.Bytes();
}

Kovan_Bytes Kovan_RootedAgentRecord_Write(const Kovan_GameAgentRecordDesc& record) {
  Kovan_ByteWriter out;
  out.U32(0).Raw(Kovan_GameAgentRecord_Write(record));
  return out.Bytes();
}

Kovan_Bytes Kovan_TypesAgentRecord_Write(uint16_t type, const Kovan_Bytes& agentRecord) {
  const Kovan_GameAgentRecordDesc agent{3, agentRecord, 1, {}};
  if (type == 0x8005 || type == 0x802C || type == 0x8033) {
    Kovan_HumanAgentRecordDesc human;
    // Version 1 ends after the alerted byte, so no tuning values are written.
    human.m_uVersion = 1;
    human.m_xAgent = agent;
    return Kovan_HumanAgentRecord_Write(human);
  }
  if (type == 0x8032 || type == 0x803C) return Kovan_RootedAgentRecord_Write(agent);
  // Other types get the agent bytes back without a wrapper.
  return agentRecord;
}
