/*
 * Writes one shard effect record as a plain sequence of values, with version checks that add
 * fields in the middle as well as at the end.
 */
#include "tools/chunks/Kovan_ShardEffectRecordWriter.h"

namespace {

constexpr float kIdentityRows[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

void Name(Kovan_ByteWriter& out, const Kovan_ShardTextureDesc& texture) {
  out.U32(texture.m_uHash).PaddedText(texture.m_sName);
}

}  // namespace

Kovan_Bytes Kovan_ShardEffectRecord_Write(const Kovan_ShardEffectRecordDesc& record) {
  const uint32_t version = record.m_uVersion;
  Kovan_ByteWriter out;
  out.U32(version);
  if (version >= 3) out.Raw(Kovan_EntityRecord_Write(record.m_xServer));
  for (float value : record.m_afPosition) out.F32(value);
  for (float value : kIdentityRows) out.F32(value);
  out.U32(0);
  for (const auto& layer : record.m_afLayers) {
    for (float value : layer) out.F32(value);
  }
  // Textures 0 and 1 carry their two floats; texture 2, further down, is written as hash and name
  // without them.
  for (int i = 0; i < 2; ++i) {
    Name(out, record.m_axTextures[i]);
    out.F32(record.m_axTextures[i].m_fP).F32(record.m_axTextures[i].m_fQ);
  }
  if (version >= 1) out.F32(record.m_afValues[0]).F32(record.m_afValues[1]);
  // The checks are not in version order because the layout is not: version 4 puts values 2 and 3
  // ahead of the version 2 block, and version 3 omits them.
  if (version >= 4) out.F32(record.m_afValues[2]).F32(record.m_afValues[3]);
  if (version >= 2) {
    Name(out, record.m_axTextures[2]);
    for (int i = 4; i < 7; ++i) out.F32(record.m_afValues[i]);
    for (float value : record.m_afColour2) out.F32(value);
  }
  return out.Bytes();
}
