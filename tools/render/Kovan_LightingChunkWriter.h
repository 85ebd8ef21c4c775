#pragma once
// Writers of a level's lighting chunks: "LITE" (the light set and its 108-byte light
// definitions), "GISN" (probe samples laid out as a balanced implicit k-d tree, the split
// axis in the low two bits of each y) and "FOG " (versions 0 and 1), and the fog
// settings' stream with or without its curve.

#include <cstdint>
#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"

struct Kovan_LightDefinitionDesc {
  float m_afPosition[3] = {};
  float m_afColour[3] = {255.0f, 255.0f, 255.0f};  // 0..255
  float m_fIntensity = 1.0f;
  float m_fRadius = 0.0f;
  float m_fDarkeningStrength = 0.0f;
  float m_afBox[6] = {};  // min x, max x, min y, max y, min z, max z
  uint32_t m_uFlags = 0;
};
struct Kovan_LightSetDesc {
  float m_afAmbient[3] = {};
  std::vector<Kovan_LightDefinitionDesc> m_axDefinitions;
  // Written as the header's definition count when set (for refused chunks).
  int64_t m_iCountOverride = -1;
};
void Kovan_LightingChunk_AddLights(Kovan_ChunkWriter& chunks, const Kovan_LightSetDesc& lights);

struct Kovan_ProbeSampleDesc {
  float m_afPosition[3] = {};
  float m_afCoefficients[12] = {};  // red, green, blue: constant, x, y, z
};
// Orders the samples into the implicit tree (index 0 a copy of the first, unused; node
// i's children 2i and 2i + 1, the lower half at 2i) and writes them. A full tree needs
// 2^k - 1 samples; with other counts the samples that fall past the last complete
// level are written where the search cannot reach them.
void Kovan_LightingChunk_AddProbes(Kovan_ChunkWriter& chunks, int32_t version,
                                   const std::vector<Kovan_ProbeSampleDesc>& samples);
// The samples in stored order, split axes in y, as the chunk holds them.
std::vector<Kovan_ProbeSampleDesc> Kovan_LightingChunk_ArrangeProbes(
    const std::vector<Kovan_ProbeSampleDesc>& samples);

struct Kovan_FogDesc {
  bool m_bEnabled = true;
  bool m_bUseCurve = false;
  float m_afColour[3] = {1.0f, 1.0f, 1.0f};
  float m_fNear = 25.0f;
  float m_fFar = 250.0f;
  float m_fDensity = 1.0f;
  float m_fFactor = 1.0f;
  float m_fKneePosition = 0.5f;
  float m_fKneeValue = 0.5f;
};
// Version 1 writes the body; other versions only the flags.
void Kovan_LightingChunk_AddFog(Kovan_ChunkWriter& chunks, int32_t version, const Kovan_FogDesc& fog);

// The fog settings' stream: version 1, the values and, when `curveSamples` is not empty,
// the use-curve flag and the curve as a sampled table.
Kovan_Bytes Kovan_LightingChunk_FogStream(const Kovan_FogDesc& fog, const std::vector<float>& curveSamples);

// A light's or projector's shadow block as entities store it (version 0 has no softness).
struct Kovan_ShadowSettingsDesc {
  uint32_t m_uVersion = 1;
  uint32_t m_uFlags = 5;
  float m_fStrength = 1.0f;
  float m_fHeightOffset = 0.0f;
  float m_fSoftness = 1.0f;
};
Kovan_Bytes Kovan_LightingChunk_ShadowSettings(const Kovan_ShadowSettingsDesc& shadow);
