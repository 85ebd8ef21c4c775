#pragma once
// The level's weather: which weather screen effects run (bit 0 the sun glare), the sun's
// position and glare colour, and through the screen glow's settings the level's glow
// tint and strength. A "WTHR" chunk replaces them. Main thread only.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"
#include "engine/files/chunks/Kovan_ChunkTypeTable.h"

class Kovan_Stream;

inline constexpr uint32_t kKovanWeatherSunGlare = 1u << 0;

struct Kovan_WeatherSettings {
  uint32_t m_uFlags = 0;
  Kovan_Vector3 m_xSunPosition;
  float m_afGlareColour[3] = {};
  float m_afKept[2] = {};  // carried by the chunk, read by nothing
};

const Kovan_WeatherSettings& Kovan_Weather_Get();

// The fog's two curve objects (the base's and the current's) freed; a fog that still uses
// its curve gets a fresh one at once, so that its shape never falls to nothing between
// a release and the next change. At init, at the level's reset, before every "WTHR" is
// read and at shutdown.
void Kovan_Weather_ReleaseFogCurves();
// Flags 0, the fog curves released, the loader installed and the glare's resources made.
void Kovan_Weather_Init();
void Kovan_Weather_Shutdown();
// The weather's screen effects of the main pass: the sun glare when flag bit 0 asks for it.
void Kovan_Weather_Render();

// A "WTHR" body of the version after its 16-byte header; the glow's tint and strength are
// set from it. Nothing changes unless the whole body reads.
bool Kovan_Wthr_Read(Kovan_Stream& stream, int32_t version);
bool Kovan_Wthr_Load(const Kovan_ChunkHeader& header, int32_t fileIndex);
