#pragma once
// Ambient lighting as first-order spherical-harmonic coefficients (per colour a
// constant and a linear term along x, y and z), from two sources: the level's probe
// samples ("GISN", an implicit k-d tree searched for the 6 nearest) and the dynamic
// lights whose range covers the point. A probe sample caches both for its owner until
// it moves by 0.1 or more; applying it publishes the current sample set, light set and
// their sum for the draws that follow.
//
// Main thread only (one search stack, shared scratch).

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

struct Kovan_ChunkHeader;

// Red, green, blue, each {constant, x, y, z}.
struct alignas(16) Kovan_Lighting_CoefficientSet {
  float m_af[12] = {};

  float& At(int32_t channel, int32_t term) { return m_af[channel * 4 + term]; }
  float At(int32_t channel, int32_t term) const { return m_af[channel * 4 + term]; }
  void Add(const Kovan_Lighting_CoefficientSet& other);
  // Constant + n.x x + n.y y + n.z z of the channel.
  float Evaluate(int32_t channel, const Kovan_Vector3& direction) const;
};
// The direction the set's light comes most from: the sum of the three channels' (x, y, z)
// terms, normalised (left as it is when its length is 0).
Kovan_Vector3 Kovan_Math_LinearRgbDirection(const Kovan_Lighting_CoefficientSet& set);
inline constexpr int32_t kKovanProbeSampleBytes = 60;
inline constexpr int32_t kKovanProbeNearestCount = 6;

struct Kovan_Lighting_Probe {
  Kovan_Vector3 m_xPosition;  // y's two low bits hold the split axis, used as stored
  Kovan_Lighting_CoefficientSet m_xSet;
  int32_t SplitAxis() const;
};

namespace Kovan_Lighting_ProbeTree {
void Init();
void Reset();
void Shutdown();
int32_t GetCount();
// The samples with index 0 unused and the root at 1 (count includes index 0).
const Kovan_Lighting_Probe* GetSamples();
// The weighted average of the 6 nearest samples (weight 1 / (s + 0.001)); without
// samples zero but -1 in every y term.
void SampleSet(Kovan_Lighting_CoefficientSet* out, const Kovan_Vector3& point);
void TotalSet(Kovan_Lighting_CoefficientSet* out, const Kovan_Vector3& point);
}  // namespace Kovan_Lighting_ProbeTree

// The "GISN" chunk: refused for version 4 or above, without flag bit 1, with no samples,
// with samples the chunk cannot hold or with a split axis of 3; nothing changes then.
bool Kovan_ChunkLoader_GISN(const Kovan_ChunkHeader& header, int32_t fileIndex);

// The dynamic lights covering the point, constants x 4/17 and linear terms x 8/17.
void Kovan_Lighting_LightSet(Kovan_Lighting_CoefficientSet* out, const Kovan_Vector3& point);
// The colour for a direction of the total set (or the sample set alone), each channel
// clamped to 0..1; rgba[3] is clamped and otherwise kept.
void Kovan_Lighting_ColourForDirection(float rgba[4], const Kovan_Vector3& point,
                                       const Kovan_Vector3& direction, bool includeLights);

// The sets the last apply published.
struct Kovan_Lighting_Published {
  Kovan_Lighting_CoefficientSet m_xSample;
  Kovan_Lighting_CoefficientSet m_xLight;
  Kovan_Lighting_CoefficientSet m_xSum;
};
Kovan_Lighting_Published& Kovan_Lighting_GetPublished();

class Kovan_Lighting_ProbeSample {
 public:
  Kovan_Lighting_ProbeSample(bool holdSampleSet, bool holdLightSet);
  Kovan_Lighting_ProbeSample(const Kovan_Lighting_ProbeSample&) = delete;
  Kovan_Lighting_ProbeSample& operator=(const Kovan_Lighting_ProbeSample&) = delete;

  void Invalidate() { m_uFlags &= ~(kSampleCached | kLightCached); }
  // Moves shorter than 0.1 from the stored position keep the caches and the position.
  void SetPosition(const Kovan_Vector3& point);
  void Apply(bool wantSampleSet, bool wantLightSet);

  const Kovan_Vector3& GetPosition() const { return m_xPosition; }
  bool IsSampleCached() const { return (m_uFlags & kSampleCached) != 0; }
  bool IsLightCached() const { return (m_uFlags & kLightCached) != 0; }

 private:
  static constexpr uint32_t kHoldsSample = 0x1, kHoldsLight = 0x2, kSampleCached = 0x4, kLightCached = 0x8;
  Kovan_Lighting_CoefficientSet m_xSampleSet;
  Kovan_Lighting_CoefficientSet m_xLightSet;
  Kovan_Vector3 m_xPosition;
  uint32_t m_uFlags = 0;
};
