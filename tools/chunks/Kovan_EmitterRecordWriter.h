#pragma once
// Writer of the placed particle emitter's record (engine type 33) at every version: 8 and
// 9 with the 60-byte block and the spawn volume (9 after the entity record), 10 and 11
// with the description record and the effect time. Tests, fuzz seeds and the sample level
// share it.

#include <cstdint>

#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"

struct Kovan_EmitterVolumeDesc {
  uint32_t m_uType = 0;  // 0 none, 1 box (6 values), 2 sphere (1), 3 ellipsoid (3); others as given
  uint32_t m_uFlags = 0;
  float m_afParameters[6] = {};
};

struct Kovan_EmitterRecordDesc {
  uint32_t m_uVersion = 11;
  Kovan_EntityRecordDesc m_xServer;
  uint32_t m_uTemplate = 0;
  float m_afPosition[3] = {};
  float m_afRotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // x, y, z, w, written compressed
  float m_afEmissionA[3] = {};
  float m_afEmissionB[3] = {};
  Kovan_EmitterVolumeDesc m_xVolume;
  float m_fMinDelay = 0.0f;
  float m_fMaxDelay = 0.0f;
  uint32_t m_uFlags = 1;
  // The path's stored form, written after the description when flag bit 4 is set.
  Kovan_Bytes m_xPath;
  float m_fEffectTime = 0.0f;
};
Kovan_Bytes Kovan_EmitterRecord_Write(const Kovan_EmitterRecordDesc& record);
// The spawn volume's stream form.
void Kovan_EmitterVolume_Write(Kovan_ByteWriter& out, const Kovan_EmitterVolumeDesc& volume);
