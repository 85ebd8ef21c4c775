/*
 * Fills settings structures with fixed values and hands them to the environment chunk writers,
 * which append a sky, a weather and an effect group to the caller's chunks. The group's id and its
 * effect are hashes of shared name constants, so they follow a change of those names.
 */
#include "tools/fx/Kovan_EnvironmentSample.h"

#include "engine/core/Kovan_Hash.h"
#include "tools/fx/Kovan_EnvironmentChunkWriter.h"
#include "tools/fx/Kovan_SFXSample.h"

namespace {

constexpr uint32_t kSampleGlowTint = 0xFFFFE0C0u;
constexpr float kSampleGlowStrength = 0.4f;

Kovan_SkySettings SampleSky() {
  Kovan_SkySettings sky;
  const char* faces[kKovanSkyBoxFaces] = {"\\Textures\\plaster.dds", "\\Textures\\stone.dds", "",
                                          "\\Textures\\stone.dds",   "\\Textures\\stone.dds", "\\Textures\\plaster.dds"};
  for (int32_t face = 0; face < kKovanSkyBoxFaces; ++face) sky.m_axNames[face] = faces[face];
  sky.m_bFace2UsesFace1 = true;
  sky.m_bExtraLayers = false;
  sky.m_afColour[0] = 90.0f;
  sky.m_afColour[1] = 110.0f;
  sky.m_afColour[2] = 140.0f;
  return sky;
}

}  // namespace

void Kovan_EnvSample_AddChunks(Kovan_ChunkWriter& chunks) {
  // The last argument selects "SKYS" and, at this version, adds the procedural block, whose values
  // SampleSky leaves at their defaults.
  Kovan_EnvChunk_AddSky(chunks, SampleSky(), kKovanSkyWriteVersion, true);
  Kovan_WeatherSettings weather;
  weather.m_uFlags = kKovanWeatherSunGlare;
  weather.m_xSunPosition = {200.0f, -400.0f, 100.0f};
  weather.m_afGlareColour[0] = weather.m_afGlareColour[1] = weather.m_afGlareColour[2] = 1.0f;
  Kovan_EnvChunk_AddWeather(chunks, weather, kSampleGlowTint, kSampleGlowStrength);
  // The first entry carries the effect's hash and the copy count without flags, the second a zero
  // value, the flag and a count of 1.
  const Kovan_FXGroup glass{Kovan_Hash_NameNoCase(kKovanSFXSampleGlassPane),
                            {{Kovan_Hash_NameNoCase(kKovanEnvSampleGroupEffect), {}, 0, kKovanEnvSampleGroupCopies},
                             {0, {0.0f, 0.0f, 0.0f}, kKovanFXGroupEntryFlagged, 1}},
                            false};
  Kovan_EnvChunk_AddFrag(chunks, glass);
}
