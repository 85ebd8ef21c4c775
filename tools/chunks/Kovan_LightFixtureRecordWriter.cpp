/*
 * Writes a lamp record by joining a physics object record, a light body and, by version, the
 * light's state and four further words. The version decides on which side of the light part the
 * physics record stands, and exactly one of the two places writes it.
 */
#include "tools/chunks/Kovan_LightFixtureRecordWriter.h"

namespace {

constexpr uint32_t kLightFirstVersion = 5;
constexpr uint32_t kOldStateVersion = 4;
constexpr uint32_t kBrokenLookVersion = 6;

}  // namespace

Kovan_Bytes Kovan_LightFixtureRecord_Write(const Kovan_LightFixtureRecordDesc& record, uint32_t streamOffset) {
  const uint32_t v = record.m_uVersion;
  Kovan_ByteWriter out;
  out.U32(v);
  // The offset is taken when the lambda is called, so call it only once everything before the
  // physics part is in the writer. With a stream offset of 100 and version 4, just the version
  // word precedes it, giving 104.
  auto physics = [&] {
    const auto at = streamOffset + static_cast<uint32_t>(out.Size());
    return Kovan_PhysicsObjectRecord_Write(record.m_xBody, record.m_xServer, 3, at);
  };
  if (v < kLightFirstVersion) out.Raw(physics());
  out.U32(record.m_xLight.m_uVersion);
  Kovan_LightRecord_WriteBody(out, record.m_xLight);
  if (v >= kOldStateVersion) {
    out.U8(record.m_bHasLight ? 1 : 0);
    if (record.m_bHasLight) Kovan_LightState_Write(out, record.m_xState);
  }
  if (v >= kBrokenLookVersion) {
    out.U32(record.m_uBrokenModel).U32(record.m_uBrokenWord);
    out.U32(record.m_uBrokenAnimation).U32(record.m_uBrokenAnimationWord);
  }
  if (v >= kLightFirstVersion) out.Raw(physics());
  return out.Bytes();
}
