#pragma once
// Writers of the shape trigger's (type 78) and the shape volume's (type 32) records, at
// the versions their readers take.

#include <cstdint>
#include <vector>

#include "tools/chunks/Kovan_LogicRecordWriter.h"
#include "tools/worldtypes/Kovan_WorldObjectWriter.h"

// Version, trigger record, shape flags, subject guid, second guid (from version 1), a
// started byte, the shape list (version 1, no tree).
struct Kovan_ShapeTriggerRecordDesc {
  int32_t m_iVersion = 1;
  Kovan_TriggerRecordDesc m_xTrigger;
  uint32_t m_uShapeFlags = 2;
  uint32_t m_uSubjectGuid = 999;
  uint32_t m_uSecondGuid = 999;
  std::vector<Kovan_ShapeDesc> m_axShapes;
};
Kovan_Bytes Kovan_ShapeTriggerRecord_Write(const Kovan_ShapeTriggerRecordDesc& record);

// Startable record, version, value, volume flags, range and the shape list; version 0
// writes the shapes' boxes as {bounds, quaternion} after a count word before the range.
struct Kovan_ShapeVolumeRecordDesc {
  Kovan_StartableRecordDesc m_xStartable;
  int32_t m_iVersion = 1;
  int32_t m_iValue = 0;
  uint32_t m_uVolumeFlags = 0;
  float m_fRange = 0.0f;
  std::vector<Kovan_ShapeDesc> m_axShapes;
};
Kovan_Bytes Kovan_ShapeVolumeRecord_Write(const Kovan_ShapeVolumeRecordDesc& record);
