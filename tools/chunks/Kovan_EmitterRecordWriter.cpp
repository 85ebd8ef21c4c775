/*
 * Serialises a placed emitter in one of two layouts chosen by the record version. Both begin with
 * the version word and, from version 9, the entity record; the older layout then writes a fixed
 * block and the newer one a versioned description. They share the placement and volume helpers but
 * order the other fields differently.
 */
#include "tools/chunks/Kovan_EmitterRecordWriter.h"

#include "engine/core/math/Kovan_Quaternion.h"

namespace {

constexpr uint32_t kDescriptionVersion = 1;
constexpr uint32_t kFirstEntityRecordVersion = 9;
constexpr uint32_t kFirstDescriptionVersion = 10;
constexpr uint32_t kFollowsPath = 1u << 4;

void Vector(Kovan_ByteWriter& out, const float (&v)[3]) { out.F32(v[0]).F32(v[1]).F32(v[2]); }

void Place(Kovan_ByteWriter& out, const Kovan_EmitterRecordDesc& record) {
  Vector(out, record.m_afPosition);
  const float* r = record.m_afRotation;
  // The four rotation components become one 32-bit word, so a placement takes 16 bytes.
  out.U32(Kovan_Quaternion{r[0], r[1], r[2], r[3]}.Compress());
}

void Description(Kovan_ByteWriter& out, const Kovan_EmitterRecordDesc& record) {
  out.U32(kDescriptionVersion).U32(record.m_uTemplate);
  Place(out, record);
  Vector(out, record.m_afEmissionA);
  Vector(out, record.m_afEmissionB);
  Kovan_EmitterVolume_Write(out, record.m_xVolume);
  out.F32(record.m_fMinDelay).F32(record.m_fMaxDelay).U32(record.m_uFlags);
  // The path has no length or presence field of its own here; bit 4 of the flags just written
  // announces it.
  if ((record.m_uFlags & kFollowsPath) != 0) out.Raw(record.m_xPath);
}

void Block(Kovan_ByteWriter& out, const Kovan_EmitterRecordDesc& record) {
  Place(out, record);
  out.U32(record.m_uTemplate);
  Vector(out, record.m_afEmissionA);
  Vector(out, record.m_afEmissionB);
  // These four words end the 60-byte block: 16 + 4 + 24 + 16. The volume follows it.
  out.F32(record.m_fEffectTime).F32(record.m_fMinDelay).F32(record.m_fMaxDelay).U32(record.m_uFlags);
  Kovan_EmitterVolume_Write(out, record.m_xVolume);
}

}  // namespace

void Kovan_EmitterVolume_Write(Kovan_ByteWriter& out, const Kovan_EmitterVolumeDesc& volume) {
  constexpr uint32_t kCounts[] = {0, 6, 1, 3};
  out.U32(volume.m_uType).U32(volume.m_uFlags);
  // Types from 4 up write no parameters, which also keeps the index inside the table.
  const uint32_t count = volume.m_uType < 4 ? kCounts[volume.m_uType] : 0;
  for (uint32_t i = 0; i < count; ++i) out.F32(volume.m_afParameters[i]);
}

Kovan_Bytes Kovan_EmitterRecord_Write(const Kovan_EmitterRecordDesc& record) {
  Kovan_ByteWriter out;
  out.U32(record.m_uVersion);
  if (record.m_uVersion >= kFirstEntityRecordVersion) out.Raw(Kovan_EntityRecord_Write(record.m_xServer));
  if (record.m_uVersion >= kFirstDescriptionVersion) {
    Description(out, record);
    out.F32(record.m_fEffectTime);
  } else {
    Block(out, record);
  }
  return out.Bytes();
}
