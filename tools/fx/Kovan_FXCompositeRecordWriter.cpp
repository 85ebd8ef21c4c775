/*
 * Writes one composite effect record as a run of fields whose presence depends on the record's
 * version. No offsets are stored, so a block added or left out for the wrong version shifts
 * everything behind it.
 */
#include "tools/fx/Kovan_FXCompositeRecordWriter.h"

namespace {

constexpr int32_t kCountedParameters = 6;

void WriteControllerState(Kovan_ByteWriter& out, const Kovan_FXCompositeRecordDesc& record) {
  out.U32(record.m_bControllerState ? 1 : 0);
  if (!record.m_bControllerState) return;
  for (const Kovan_FXCompositeStateRecordDesc& state : record.m_axStateRecords) {
    // The size is stored in 16 bits, so the data must stay below 65536 bytes.
    out.U16(static_cast<uint16_t>(state.m_auData.size())).U16(state.m_uVersion);
    out.U32(state.m_uPath).U32(state.m_uKey).U32(state.m_uKind);
    out.Raw(state.m_auData);
  }
  // The records have no count in front, so this word alone ends them, also when the list is empty.
  out.U32(0xFFFFFFFFu);
}

}  // namespace

Kovan_Bytes Kovan_FXCompositeRecord_Write(const Kovan_FXCompositeRecordDesc& record) {
  Kovan_ByteWriter out;
  out.U32(static_cast<uint32_t>(record.m_iVersion));
  out.Raw(Kovan_EntityRecord_Write(record.m_xServer));
  out.U32(record.m_uKey);
  for (float value : record.m_afPosition) out.F32(value);
  for (float value : record.m_afOrientation) out.F32(value);
  // Parameters {7, 8} are written as 2, 7, 8 in version 6, but as a lone 7 in versions 1 to 5.
  if (record.m_iVersion >= kCountedParameters) {
    out.U32(static_cast<uint32_t>(record.m_auParameters.size()));
    for (uint32_t value : record.m_auParameters) out.U32(value);
  } else if (record.m_iVersion >= 1) {
    out.U32(record.m_auParameters.empty() ? 0 : record.m_auParameters[0]);
  }
  if (record.m_iVersion == 2 || record.m_iVersion == 3) {
    out.U32(record.m_uOldTransforms);
    for (uint32_t i = 0; i < record.m_uOldTransforms; ++i) {
      for (float value : {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}) out.F32(value);
    }
  }
  if (record.m_iVersion >= 3) WriteControllerState(out, record);
  if (record.m_iVersion >= 5) {
    out.U32(static_cast<uint32_t>(record.m_axLinks.size()));
    for (const auto& [node, link] : record.m_axLinks) out.U16(node).U16(link);
  }
  return out.Bytes();
}
