#pragma once
// The sample level's shadowing lights: a cool point light over the two crates, a spot behind
// them along the hall and a projector lit as a light looking down the hall, all with shadows
// of their own (shadow flag 0x02), so the crates cast into the shadow maps each frame and
// darken what lies behind them; the point light and the projector also cast the level's
// geometry (0x10: a cube all round the point light, a map through the projector's frustum);
// the projector's filter turns its taps by the kernel texture (0x20).

#include <cstdint>

#include "tools/chunks/Kovan_ChunkWriter.h"

inline constexpr uint32_t kKovanSampleShadowPointGuid = 100720;
inline constexpr uint32_t kKovanSampleShadowSpotGuid = 100721;
inline constexpr uint32_t kKovanSampleShadowProjectorGuid = 103800;

void Kovan_SampleShadows_AddEntities(Kovan_ChunkWriter& chunks);
