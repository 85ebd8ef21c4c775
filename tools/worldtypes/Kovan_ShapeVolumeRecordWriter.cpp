/*
 * Serialises shape triggers and shape volumes field by field, the version deciding which fields
 * appear. Both delegate their shapes to Kovan_ShapeList_Write, except a version 0 volume, which
 * writes them inline.
 */
#include "tools/worldtypes/Kovan_ShapeVolumeRecordWriter.h"

Kovan_Bytes Kovan_ShapeTriggerRecord_Write(const Kovan_ShapeTriggerRecordDesc& record) {
  Kovan_ByteWriter out;
  out.I32(record.m_iVersion);
  Kovan_TriggerRecord_Write(out, record.m_xTrigger);
  out.U32(record.m_uShapeFlags).U32(record.m_uSubjectGuid);
  if (record.m_iVersion > 0) out.U32(record.m_uSecondGuid);
  out.U8(record.m_xTrigger.m_xStartable.m_bStarted ? 1 : 0);
  out.Raw(Kovan_ShapeList_Write(record.m_axShapes, 1, false));
  return out.Bytes();
}

Kovan_Bytes Kovan_ShapeVolumeRecord_Write(const Kovan_ShapeVolumeRecordDesc& record) {
  Kovan_ByteWriter out;
  Kovan_StartableRecord_Write(out, record.m_xStartable);
  out.I32(record.m_iVersion).I32(record.m_iValue).U32(record.m_uVolumeFlags);
  // Version 0 has no list record to carry a count, so it goes here, ahead of the range.
  if (record.m_iVersion == 0) out.U32(static_cast<uint32_t>(record.m_axShapes.size()));
  out.F32(record.m_fRange);
  if (record.m_iVersion > 0) {
    out.Raw(Kovan_ShapeList_Write(record.m_axShapes, 1, false));
    return out.Bytes();
  }
  // Each shape takes 40 bytes, six bounds floats and four quaternion floats; its kind is not
  // written, so m_xBox is used whatever the kind.
  for (const Kovan_ShapeDesc& shape : record.m_axShapes) {
    const Kovan_Bounds& b = shape.m_xBox;
    out.F32(b.minX).F32(b.maxX).F32(b.minY).F32(b.maxY).F32(b.minZ).F32(b.maxZ);
    out.F32(shape.m_xOrientation.x).F32(shape.m_xOrientation.y).F32(shape.m_xOrientation.z);
    out.F32(shape.m_xOrientation.w);
  }
  return out.Bytes();
}
