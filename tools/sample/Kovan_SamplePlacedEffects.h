#pragma once
// The sample level's placed effects: three particle emitters in the hall, "Sample.Sparks"
// bursting again every two to three seconds, "Sample.Smoke" and "Sample.Glow" running from
// the start, so a run shows the level spawning the sample effects.

#include <cstdint>

#include "tools/chunks/Kovan_ChunkWriter.h"

inline constexpr uint32_t kKovanSampleSparksGuid = 100540;
inline constexpr uint32_t kKovanSampleSmokeGuid = 100541;
inline constexpr uint32_t kKovanSampleGlowGuid = 100542;

void Kovan_SamplePlacedEffects_AddEntities(Kovan_ChunkWriter& chunks);
