/*
 * Serialises the placed affector and wind source records. Each opens with a version word that
 * decides whether an entity record and a body follow.
 */
#include "tools/chunks/Kovan_FoliageInputRecordWriter.h"

Kovan_Bytes Kovan_FoliageAffectorRecord_Write(const Kovan_FoliageAffectorRecordDesc& record) {
  Kovan_ByteWriter out;
  out.U32(record.m_uVersion);
  if (record.m_uVersion > 2) return out.Bytes();
  if (record.m_uVersion == 2) out.Raw(Kovan_EntityRecord_Write(record.m_xServer));
  out.U32(1);
  for (float value : record.m_afPosition) out.F32(value);
  out.F32(record.m_fRadius).F32(record.m_fStrength).U32(record.m_uFlags);
  return out.Bytes();
}

Kovan_Bytes Kovan_WindSourceRecord_Write(const Kovan_WindSourceRecordDesc& record) {
  Kovan_ByteWriter out;
  out.U32(record.m_uVersion);
  if (record.m_uVersion > 1) out.Raw(Kovan_EntityRecord_Write(record.m_xServer));
  // This check comes after the entity record, so version 3 still writes that record, whereas an
  // affector of version 3 stops at its version word.
  if (record.m_uVersion > 2) return out.Bytes();
  out.U32(record.m_uSourceVersion).F32(record.m_fStrength).U32(record.m_uFlags);
  if (record.m_uSourceVersion >= 2) out.F32(record.m_fFrequency);
  return out.Bytes();
}
