/*
 * Serialises a fog zone and the entity record that wraps it. The zone writes its fades, rank and
 * settings, then its shape lists, with the version deciding what stands between the settings and
 * the inner shapes. Each setting starts with a kind hash that selects its body.
 */
#include "tools/chunks/Kovan_FogZoneRecordWriter.h"

namespace {

constexpr uint32_t kFogKind = 0xABAB24E5u;
constexpr uint32_t kScreenKind = 0xC9BB4ED6u;

void Setting(Kovan_ByteWriter& out, const Kovan_FogZoneSettingDesc& setting) {
  out.U32(setting.m_uKind);
  // An unknown kind leaves only its hash in the stream.
  if (setting.m_uKind != kFogKind && setting.m_uKind != kScreenKind) return;
  out.U32(setting.m_uVersionWord).U32(setting.m_uVersionWord).U32(setting.m_uKind).U32(setting.m_uWord);
  if (setting.m_uKind == kFogKind) {
    out.Raw(Kovan_LightingChunk_FogStream(setting.m_xFog, {}));
    return;
  }
  out.U32(setting.m_uVersionWord).U32(setting.m_uEffect).F32(setting.m_fWeight);
}

}  // namespace

Kovan_Bytes Kovan_FogZone_Write(const Kovan_FogZoneDesc& zone) {
  Kovan_ByteWriter out;
  out.U32(zone.m_uVersion).F32(zone.m_fFadeIn).F32(zone.m_fFadeOut).U32(zone.m_uRank);
  const auto count = static_cast<uint32_t>(zone.m_axSettings.size());
  // The override changes only the count word; the settings written after it stay the same.
  out.U32(zone.m_iCountOverride >= 0 ? static_cast<uint32_t>(zone.m_iCountOverride) : count);
  for (const Kovan_FogZoneSettingDesc& setting : zone.m_axSettings) Setting(out, setting);
  if (zone.m_uVersion == 1) out.U32(0);
  if (zone.m_uVersion >= 2) out.Raw(Kovan_ShapeList_Write(zone.m_axOuter, 1, false));
  out.Raw(Kovan_ShapeList_Write(zone.m_axInner, 1, false));
  return out.Bytes();
}

Kovan_Bytes Kovan_FogZoneRecord_Write(const Kovan_FogZoneRecordDesc& record) {
  Kovan_ByteWriter out;
  out.U32(record.m_uVersion);
  // Above version 1 the record is just its version word.
  if (record.m_uVersion > 1) return out.Bytes();
  out.Raw(Kovan_EntityRecord_Write(record.m_xServer));
  out.Raw(Kovan_FogZone_Write(record.m_xZone));
  return out.Bytes();
}
