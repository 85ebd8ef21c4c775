#pragma once
// The sample level's placed effects: three particle emitters in the hall, "Sample.Sparks"
// bursting again every two to three seconds, "Sample.Smoke" and "Sample.Glow" running from
// the start, and a warm light over them that blinks (a second dark, half a second lit), so
// a run shows the level spawning the sample effects and the light's blink changes.

#include <cstdint>

#include "tools/chunks/Kovan_ChunkWriter.h"

inline constexpr uint32_t kKovanSampleSparksGuid = 100540;
inline constexpr uint32_t kKovanSampleSmokeGuid = 100541;
inline constexpr uint32_t kKovanSampleGlowGuid = 100542;
inline constexpr uint32_t kKovanSampleBlinkLightGuid = 100543;

void Kovan_SamplePlacedEffects_AddEntities(Kovan_ChunkWriter& chunks);
