#pragma once
// The sample level's shadowing lights: a cool point light over the two crates and a spot
// behind them along the hall, both with shadows of their own (shadow flag 0x02), so the
// crates cast into the shadow maps each frame and darken what lies behind them.

#include <cstdint>

#include "tools/chunks/Kovan_ChunkWriter.h"

inline constexpr uint32_t kKovanSampleShadowPointGuid = 100720;
inline constexpr uint32_t kKovanSampleShadowSpotGuid = 100721;

void Kovan_SampleShadows_AddEntities(Kovan_ChunkWriter& chunks);
