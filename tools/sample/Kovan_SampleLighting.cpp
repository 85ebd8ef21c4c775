/*
 * Describes the light set, the probe grid and the fog as plain values and hands each to its chunk
 * writer. The three builders share no state and depend on no order among themselves.
 */
#include "tools/sample/Kovan_SampleLighting.h"

#include "tools/render/Kovan_LightingChunkWriter.h"

namespace {

constexpr uint32_t kStatic = 0x4, kBoxed = 0x20, kDarkening = 0x40;
constexpr int32_t kProbeVersion = 3;
constexpr int32_t kFogVersion = 1;

Kovan_LightSetDesc Lights() {
  Kovan_LightSetDesc set;
  set.m_afAmbient[0] = set.m_afAmbient[1] = set.m_afAmbient[2] = 1.0f;
  Kovan_LightDefinitionDesc hall;
  hall.m_afPosition[0] = 5.0f, hall.m_afPosition[1] = -3.5f, hall.m_afPosition[2] = 5.0f;
  hall.m_afColour[0] = 255.0f, hall.m_afColour[1] = 230.0f, hall.m_afColour[2] = 200.0f;
  hall.m_fIntensity = 1.5f, hall.m_fRadius = 8.0f, hall.m_uFlags = kStatic;
  // Starts as a copy, so colour, intensity, radius, height and depth follow any change to the
  // hall's light; only the position's x, the box and the flags are its own.
  Kovan_LightDefinitionDesc store = hall;
  store.m_afPosition[0] = 15.0f;
  // At x = 15 with a radius of 8 the light would reach back to x = 7, inside the hall; the box
  // starts at x = 10.
  store.m_afBox[0] = 10.0f, store.m_afBox[1] = 20.0f, store.m_afBox[2] = -4.0f, store.m_afBox[4] = 0.0f;
  store.m_afBox[5] = 10.0f, store.m_uFlags = kStatic | kBoxed;
  Kovan_LightDefinitionDesc corner;
  corner.m_afPosition[0] = 19.0f, corner.m_afPosition[1] = -1.0f, corner.m_afPosition[2] = 9.0f;
  corner.m_fRadius = 2.0f, corner.m_fDarkeningStrength = 0.5f, corner.m_uFlags = kStatic | kDarkening;
  set.m_axDefinitions = {hall, store, corner};
  return set;
}

// A 5 x 3 grid at half height, warmer towards the hall's light.
std::vector<Kovan_ProbeSampleDesc> Probes() {
  std::vector<Kovan_ProbeSampleDesc> samples;
  for (int32_t i = 0; i < 5; ++i) {
    for (int32_t k = 0; k < 3; ++k) {
      Kovan_ProbeSampleDesc s;
      s.m_afPosition[0] = 2.0f + 4.0f * static_cast<float>(i);
      s.m_afPosition[1] = -2.0f;
      s.m_afPosition[2] = 2.0f + 3.0f * static_cast<float>(k);
      // Falls from 0.4 at x = 2 to 0 at x = 18, so red runs from 0.8 to 0.4 and green from 0.6 to
      // 0.4 while blue stays at 0.45.
      const float warmth = 0.1f * static_cast<float>(4 - i);
      const float constant[3] = {0.4f + warmth, 0.4f + 0.5f * warmth, 0.45f};
      for (int32_t channel = 0; channel < 3; ++channel) {
        // Each channel owns four coefficients in a row, its constant first: red starts at 0, green
        // at 4, blue at 8.
        s.m_afCoefficients[channel * 4] = constant[channel];
        s.m_afCoefficients[channel * 4 + 2] = -0.1f;  // brighter from above (y grows down)
      }
      samples.push_back(s);
    }
  }
  return samples;
}

Kovan_FogDesc Fog() {
  Kovan_FogDesc fog;
  for (int32_t channel = 0; channel < 3; ++channel) fog.m_afColour[channel] = kKovanSampleFogColour[channel];
  fog.m_fNear = kKovanSampleFogNear;
  fog.m_fFar = kKovanSampleFogFar;
  fog.m_fDensity = 0.6f;
  return fog;
}

}  // namespace

void Kovan_SampleLighting_AddChunks(Kovan_ChunkWriter& chunks) {
  Kovan_LightingChunk_AddLights(chunks, Lights());
  Kovan_LightingChunk_AddProbes(chunks, kProbeVersion, Probes());
  Kovan_LightingChunk_AddFog(chunks, kFogVersion, Fog());
}
