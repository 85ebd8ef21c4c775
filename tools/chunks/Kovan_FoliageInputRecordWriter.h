#pragma once
// Writers of the placed foliage inputs' records: the affector (engine type 65: version,
// version 2's entity record, the pool's affector record) and the wind source (type 66:
// version, the entity record above 1, the pool's wind record up to 2), with the pool
// records at their own versions (an affector's 1; a wind source's 2, or 0 and 1 without
// the frequency).

#include <cstdint>

#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"

struct Kovan_FoliageAffectorRecordDesc {
  uint32_t m_uVersion = 2;
  Kovan_EntityRecordDesc m_xServer;
  float m_afPosition[3] = {};
  float m_fRadius = 1.0f;
  float m_fStrength = 1.0f;
  uint32_t m_uFlags = 1;
};
Kovan_Bytes Kovan_FoliageAffectorRecord_Write(const Kovan_FoliageAffectorRecordDesc& record);

struct Kovan_WindSourceRecordDesc {
  uint32_t m_uVersion = 2;
  Kovan_EntityRecordDesc m_xServer;
  uint32_t m_uSourceVersion = 2;
  float m_fStrength = 1.0f;
  uint32_t m_uFlags = 1;
  float m_fFrequency = 1.0f;
};
Kovan_Bytes Kovan_WindSourceRecord_Write(const Kovan_WindSourceRecordDesc& record);
