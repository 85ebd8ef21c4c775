#pragma once
// Writer of the fog zone's record (engine type 87) at every zone version: the server
// record (version 1, the entity record, the zone) that both sides read, and the zone
// itself: fade times, rank, settings (a fog, a full-screen effect, or a bare kind hash no
// reader knows), version 1's ignored word, version 2's outer shapes and the inner shapes.

#include <cstdint>
#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"
#include "tools/render/Kovan_LightingChunkWriter.h"
#include "tools/worldtypes/Kovan_WorldObjectWriter.h"

struct Kovan_FogZoneSettingDesc {
  uint32_t m_uKind = 0xABAB24E5u;  // fog; 0xC9BB4ED6 screen; any other: the bare hash
  uint32_t m_uVersionWord = 1;     // written for every version word
  uint32_t m_uWord = 0;
  Kovan_FogDesc m_xFog;
  uint32_t m_uEffect = 0;
  float m_fWeight = 0.0f;
};

struct Kovan_FogZoneDesc {
  uint32_t m_uVersion = 2;
  float m_fFadeIn = 0.0f;
  float m_fFadeOut = 0.0f;
  uint32_t m_uRank = 5;
  std::vector<Kovan_FogZoneSettingDesc> m_axSettings;
  int64_t m_iCountOverride = -1;  // another setting count word
  std::vector<Kovan_ShapeDesc> m_axOuter;
  std::vector<Kovan_ShapeDesc> m_axInner;
};
Kovan_Bytes Kovan_FogZone_Write(const Kovan_FogZoneDesc& zone);

struct Kovan_FogZoneRecordDesc {
  uint32_t m_uVersion = 1;
  Kovan_EntityRecordDesc m_xServer;
  Kovan_FogZoneDesc m_xZone;
};
Kovan_Bytes Kovan_FogZoneRecord_Write(const Kovan_FogZoneRecordDesc& record);
