/*
 * Keeps the level's weather settings, fills them from "WTHR" chunks and draws the sun glare they
 * ask for. Kovan_Weather_Init installs Kovan_Wthr_Load as the chunk's loader; it takes the body
 * into memory and passes it to Kovan_Wthr_Read, which steps over the fields that depend on the
 * version. The result goes to g_xWeather, read later by Kovan_Weather_Render, and to the screen
 * tint.
 */
#include "engine/fx/Kovan_Weather.h"

#include <vector>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/fx/Kovan_FXChunkBody.h"
#include "engine/fx/Kovan_PFX_Log.h"
#include "engine/fx/Kovan_ScreenTint.h"
#include "engine/fx/Kovan_SunGlare.h"
#include "engine/render/lighting/Kovan_Fog.h"

namespace {

constexpr uint32_t kWthr = 0x52485457u;  // "WTHR"
// The block's first 4 of 24 bytes are the record count, which SkipOldBlock has already read.
constexpr size_t kOldBlockBytes = 24 - 4;
constexpr size_t kOldRecordBytes = 36;
constexpr size_t kFloatBytes = 4;

Kovan_WeatherSettings g_xWeather;

// Counted runs of floats nobody reads.
bool SkipFloats(Kovan_Stream& stream) {
  uint32_t count = 0;
  stream.ReadUInt32(count);
  return Kovan_FX_SkipRecords(stream, count, kFloatBytes);
}

// A count of 2 takes 4 + 20 + 2 * 36 = 96 bytes in all.
bool SkipOldBlock(Kovan_Stream& stream) {
  uint32_t count = 0;
  stream.ReadUInt32(count);
  return Kovan_FX_SkipRecords(stream, 1, kOldBlockBytes) && Kovan_FX_SkipRecords(stream, count, kOldRecordBytes);
}

// Version 10 and below have none of these. Version 11 has four floats and a bool, version 12 adds
// a counted run after them, and from 13 the fourth float is a counted run too.
bool SkipNewerFields(Kovan_Stream& stream, int32_t version) {
  if (version > 10) {
    if (!Kovan_FX_SkipRecords(stream, 3, kFloatBytes)) return false;
    if (!(version < 13 ? Kovan_FX_SkipRecords(stream, 1, kFloatBytes) : SkipFloats(stream))) return false;
    bool ignored = false;
    stream.ReadBool(ignored);
  }
  return version <= 11 || SkipFloats(stream);
}

bool Refuse() {
  Kovan_PFX_Log("\"WTHR\" chunk refused: the chunk ends early");
  return false;
}

float Channel(uint32_t argb, int shift) { return static_cast<float>((argb >> shift) & 0xFFu) / 255.0f; }

}  // namespace

const Kovan_WeatherSettings& Kovan_Weather_Get() { return g_xWeather; }

void Kovan_Weather_ReleaseFogCurves() {
  Kovan_Fog_FreeCurves();
  // Freeing takes the curves from both fogs, so each one whose flag is still set has it applied
  // again.
  for (Kovan_FogSettings* fog : {&Kovan_Fog_GetBase(), &Kovan_Fog_GetCurrent()}) {
    if (fog->m_bUseCurve) fog->SetUseCurve(true);
  }
}

void Kovan_Weather_Init() {
  g_xWeather = {};
  Kovan_Weather_ReleaseFogCurves();
  Kovan_ChunkTypeTable_Install(kWthr, Kovan_Wthr_Load);
  Kovan_PC_CreateGlare();
}

void Kovan_Weather_Shutdown() {
  Kovan_PC_DestroyGlare();
  Kovan_Weather_ReleaseFogCurves();
  g_xWeather = {};
  Kovan_ChunkTypeTable_Install(kWthr, nullptr);
}

// The two further weather screen hooks (bits 1 and 2) draw nothing.
void Kovan_Weather_Render() {
  if ((g_xWeather.m_uFlags & kKovanWeatherSunGlare) != 0)
    Kovan_PC_DrawGlare(g_xWeather.m_xSunPosition, g_xWeather.m_afGlareColour);
}

bool Kovan_Wthr_Read(Kovan_Stream& stream, int32_t version) {
  if (version <= 9 && !SkipOldBlock(stream)) return Refuse();
  // Filled locally and copied to g_xWeather only after the last check, so a refused chunk leaves
  // the earlier weather in place.
  Kovan_WeatherSettings weather;
  stream.ReadUInt32(weather.m_uFlags);
  stream.ReadFloat(weather.m_xSunPosition.x).ReadFloat(weather.m_xSunPosition.y).ReadFloat(weather.m_xSunPosition.z);
  for (float& channel : weather.m_afGlareColour) stream.ReadFloat(channel);
  uint32_t tint = 0;
  float strength = 0.0f;
  stream.ReadUInt32(tint).ReadFloat(strength);
  stream.ReadFloat(weather.m_afKept[0]).ReadFloat(weather.m_afKept[1]);
  if (!SkipNewerFields(stream, version) || stream.IsInError()) return Refuse();
  g_xWeather = weather;
  // The tint is packed as ARGB: 0x80FF0000 gives red 1, green 0, blue 0 and alpha 128/255, about
  // 0.5.
  Kovan_ScreenTint_SetColour(Channel(tint, 16), Channel(tint, 8), Channel(tint, 0), Channel(tint, 24));
  Kovan_ScreenTint_SetStrength(strength);
  return true;
}

bool Kovan_Wthr_Load(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  std::vector<uint8_t> body;
  Kovan_FX_ReadChunkRest(fileIndex, &body);
  // Runs before the body is parsed, so the curves are released even if the chunk is then refused.
  Kovan_Weather_ReleaseFogCurves();
  Kovan_BufferStream stream(body.data(), body.size());
  return Kovan_Wthr_Read(stream, header.Version());
}
