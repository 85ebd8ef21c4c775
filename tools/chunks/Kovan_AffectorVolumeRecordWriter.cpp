/*
 * Writes the volume as one flat record, with the boxes last behind their count.
 */
#include "tools/chunks/Kovan_AffectorVolumeRecordWriter.h"

namespace {

// The description has no orientation for the volume, so these rows are written each time.
constexpr float kIdentityRows[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

}  // namespace

Kovan_Bytes Kovan_AffectorVolumeRecord_Write(const Kovan_AffectorVolumeRecordDesc& record) {
  Kovan_ByteWriter out;
  out.U32(record.m_uVersion);
  if (record.m_uVersion > 1) return out.Bytes();
  Kovan_StartableRecord_Write(out, record.m_xStartable);
  out.U32(0);
  for (float value : record.m_afPosition) out.F32(value);
  for (float value : kIdentityRows) out.F32(value);
  for (float value : record.m_afVelocity) out.F32(value);
  for (float value : record.m_afAngles) out.F32(value);
  const auto count = static_cast<uint32_t>(record.m_axBoxes.size());
  // Replaces the count word only: an override of 5 with two boxes still writes two. Zero counts as
  // an override.
  out.U32(record.m_iCountOverride >= 0 ? static_cast<uint32_t>(record.m_iCountOverride) : count);
  for (const Kovan_AffectorBoxDesc& box : record.m_axBoxes) {
    for (float value : box.m_afBounds) out.F32(value);
    for (float value : box.m_afOrientation) out.F32(value);
  }
  return out.Bytes();
}
