#pragma once
// Writers of the game's level chunks, each with a 16-byte header: "alle" (faction
// values), "suef" (surface-effect triples), "krvn" (waypoint bytes), "wthr" (weather
// and fog) and "maps" (map rooms).

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"

void Kovan_AllianceChunk_Add(Kovan_ChunkWriter& chunks, int32_t version, const std::vector<int32_t>& values);

using Kovan_SurfaceEffectDesc = std::tuple<uint32_t, uint32_t, uint32_t>;  // surface type, key, effect
// Version 3 writes both tables, version 2 only the impact table, any other version only
// the counts the caller asks for (`contact` is written when not empty).
void Kovan_SurfaceEffectChunk_Add(Kovan_ChunkWriter& chunks, int32_t version,
                                  const std::vector<Kovan_SurfaceEffectDesc>& impact,
                                  const std::vector<Kovan_SurfaceEffectDesc>& contact);
void Kovan_WaypointChunk_Add(Kovan_ChunkWriter& chunks, int32_t version, const Kovan_Bytes& body);

struct Kovan_WeatherDesc {
  bool m_bWeatherOn = false;
  float m_afVector[3] = {0, 0, 0};
  float m_afValues[6] = {0, 0, 0, 0, 0, 0};
  uint32_t m_auWords[4] = {0, 0, 0, 0};
  std::string m_asTextures[4];
  bool m_bSecondSwitch = false;
  Kovan_Bytes m_xVolumes;  // a shape list record; empty: version 0 without shapes
  std::vector<std::vector<uint32_t>> m_axVolumeWords;  // one list of words a shape
  bool m_bFogOn = true;
  float m_fFogStart = 10.0f;
  float m_fFogEnd = 100.0f;
  float m_fFogA = 0.5f;
  float m_fFogB = 0.5f;
  uint32_t m_uFogColour = 0;
};
// Version 0.
void Kovan_WeatherChunk_Add(Kovan_ChunkWriter& chunks, const Kovan_WeatherDesc& weather);

struct Kovan_MapRoomDesc {
  float m_afPosition[3] = {0, 0, 0};
  std::string m_sName;
  std::string m_sSecondText;
  int32_t m_iIndex = 0;
  uint32_t m_uValue = 0;
};
// `countOverride` writes another count word (for broken files).
void Kovan_MapRoomChunk_Add(Kovan_ChunkWriter& chunks, int32_t version, const std::vector<Kovan_MapRoomDesc>& rooms,
                            int64_t countOverride = -1);
