#pragma once
// The sample level's post-processing: the "Sample.Bloom" definition in the level file (a
// bloom, then a depth of field that softens what lies far off) and
// the levels' default property set, which names it as the effect a level starts when play
// begins (with its strength and fade-in, as an area names its effect) and holds the level's
// lighting: the tone curve the views map the lit hall by.

#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"

inline constexpr const char* kKovanSampleFsfxName = "Sample.Bloom";
inline constexpr float kKovanSampleFsfxFadeIn = 0.5f;
// Nothing in front is blurred; beyond 25 the distance blurs in, fully at 60.
inline constexpr float kKovanSampleFsfxFocalDistances[4] = {-2.0f, -1.0f, 25.0f, 60.0f};

// The hall's tone curve: the measured region, key and white point that map its lit walls
// near white and its floor to the middle greys (a lit interior), adapting at the given rate
// between the least and most luminance; dynamic exposure on, the fixed luminance unused.
struct Kovan_SampleToneCurve {
  float m_afRegion[4] = {-0.9f, -0.9f, 0.9f, 0.9f};  // left, bottom, right, top
  float m_fKey = 0.555f;
  float m_fAdaptationRate = 0.5f;
  float m_fMinLuminance = 0.2f;
  float m_fMaxLuminance = 10.0f;
  float m_fWhitePoint = 1.2f;
  float m_fBlackPoint = 0.0f;
  float m_fFixedLuminance = 0.5f;
  bool m_bDynamicExposure = true;
};
inline constexpr Kovan_SampleToneCurve kKovanSampleToneCurve{};

void Kovan_SampleFsfx_AddLevelChunks(Kovan_ChunkWriter& chunks);
// The level sets' category with the sample level's set.
Kovan_PropertyCategoryDesc Kovan_SampleFsfx_LevelCategory();
