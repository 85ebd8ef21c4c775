#pragma once
// The writer of the ambience chunk "SBSN" (version 12) with the messages' payload of 167.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Vector.h"
#include "tools/chunks/Kovan_ChunkWriter.h"

struct Kovan_AmbienceRegionDesc {
  std::string m_sStream;
  float m_fVolume = 1.0f;
  int32_t m_iShape = 0;  // 0 box, 1 sphere, 2 cylinder
  Kovan_Bounds m_xInner;
  Kovan_Bounds m_xOuter;
  float m_afRadius[2] = {5.0f, 20.0f};
  Kovan_Vector3 m_xCentre;
  float m_afHeight[2] = {5.0f, 5.0f};
  uint32_t m_uFlags = 1;
  uint32_t m_uId = 0;
  int32_t m_iPriority = 0;
  std::string m_sCategory;  // the mixer category; empty: the default ambience's
};

struct Kovan_AmbienceDesc {
  std::string m_sDefaultStream;
  float m_fDefaultVolume = 1.0f;
  uint32_t m_uLevelFlags = 0;
  std::string m_sDefaultCategory;  // empty: the engine's default ambience category
  std::vector<Kovan_AmbienceRegionDesc> m_axRegions;
};

void Kovan_AudioChunk_AddAmbience(Kovan_ChunkWriter& chunks, const Kovan_AmbienceDesc& ambience);
// Message 167's payload: mask, values, region id.
Kovan_Bytes Kovan_AudioMessage_RegionFlags(uint32_t mask, uint32_t values, uint32_t id);
