#pragma once
// Writers of the environment's level chunks: "FRAG" (an effect group), "SKYB" and
// "SKYS" (the sky, any version) and "WTHR" (the weather, any version). Tests, fuzz seeds
// and the sample content build their fixtures with these.

#include "engine/fx/Kovan_FXGroup.h"
#include "engine/fx/Kovan_Sky.h"
#include "engine/fx/Kovan_Weather.h"
#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/fuzzseeds/Kovan_SeedFiles.h"

// The body after the 16-byte header: id, entry count and the entries.
Kovan_Bytes Kovan_EnvChunk_FragBody(const Kovan_FXGroup& group);
// The header's flags word carries the model bit.
void Kovan_EnvChunk_AddFrag(Kovan_ChunkWriter& chunks, const Kovan_FXGroup& group);

inline constexpr int32_t kKovanSkyWriteVersion = 13;
inline constexpr int32_t kKovanWeatherWriteVersion = 13;

// The sky body of the version in file order (old versions' face order, the fields they
// carry); the colour goes into the header. No legacy sky objects are written.
Kovan_Bytes Kovan_EnvChunk_SkyBody(const Kovan_SkySettings& sky, int32_t version, bool procedural);
void Kovan_EnvChunk_AddSky(Kovan_ChunkWriter& chunks, const Kovan_SkySettings& sky, int32_t version, bool procedural);

// The weather body of the version, with the glow's tint word and strength.
Kovan_Bytes Kovan_EnvChunk_WeatherBody(const Kovan_WeatherSettings& weather, uint32_t glowTint, float glowStrength,
                                       int32_t version);
void Kovan_EnvChunk_AddWeather(Kovan_ChunkWriter& chunks, const Kovan_WeatherSettings& weather, uint32_t glowTint,
                               float glowStrength, int32_t version = kKovanWeatherWriteVersion);

// The seed corpus of "env_chunks": a selector byte (0 "FRAG", 1 "SKYB", 2 "SKYS",
// 3 "WTHR"), a version byte (the flags word for "FRAG"), then the body.
Kovan_SeedFiles Kovan_EnvChunk_FuzzSeeds();

// Message 0x80C2's 52-byte payload: position, normal, explosion template, the water flag
// and surface point (zeros without), the instigator and a zero word.
Kovan_Bytes Kovan_EnvMessage_Explosion(const float (&position)[3], const float (&normal)[3], uint32_t explosion,
                                       const float* water, uint32_t instigator);
// Message 0x804A's 40-byte payload: an unread word, the blend time, the weather texture
// and effect, the flags and the five fog values.
struct Kovan_EnvWorldChange {
  float m_fBlendTime = 0.0f;
  int32_t m_iTexture = 0;
  uint32_t m_uEffect = 0;
  uint32_t m_uFlags = 0;
  float m_fFogNear = 0.0f, m_fFogFar = 0.0f;
  uint32_t m_uFogColour = 0;
  float m_fFogFactor = 0.0f, m_fFogDensity = 0.0f;
};
Kovan_Bytes Kovan_EnvMessage_WorldChange(const Kovan_EnvWorldChange& change);
// The seed corpus of "env_payloads": a selector byte (0 the explosion, 1 the world
// change), then the payload.
Kovan_SeedFiles Kovan_EnvMessage_FuzzSeeds();
