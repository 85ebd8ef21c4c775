#pragma once
// Writer of the affector volume's record (engine type 72): version, the placed startable
// record (startable record, a zero word, position, orientation rows), velocity, angles,
// box count and the boxes. Versions above 1 are written as the bare version word.

#include <cstdint>
#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/chunks/Kovan_LogicRecordWriter.h"

struct Kovan_AffectorBoxDesc {
  float m_afBounds[6] = {-1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f};  // min x, max x, min y, max y, min z, max z
  float m_afOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

struct Kovan_AffectorVolumeRecordDesc {
  uint32_t m_uVersion = 1;
  Kovan_StartableRecordDesc m_xStartable;
  float m_afPosition[3] = {};
  float m_afVelocity[3] = {};
  float m_afAngles[3] = {};
  std::vector<Kovan_AffectorBoxDesc> m_axBoxes;
  int64_t m_iCountOverride = -1;  // another box count word
};
Kovan_Bytes Kovan_AffectorVolumeRecord_Write(const Kovan_AffectorVolumeRecordDesc& record);
