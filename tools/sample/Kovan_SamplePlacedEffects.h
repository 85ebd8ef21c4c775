#pragma once
// The sample level's placed effects: three particle emitters in the hall, "Sample.Sparks"
// bursting again every two to three seconds, "Sample.Smoke" and "Sample.Glow" running from
// the start, and a warm light over them that blinks (a second dark, half a second lit), so
// a run shows the level spawning the sample effects and the light's blink changes; above
// them a projector turning half a turn in about three seconds, around them a fog zone
// thickening the fog towards its centre, a steady wind source for the plants, and beside
// the sparks the composite "Sample.Burst" (sparks, a glow and a click) in every variant;
// beside the emitters a pale blue shard effect.

#include <cstdint>

#include "tools/chunks/Kovan_ChunkWriter.h"

inline constexpr uint32_t kKovanSampleSparksGuid = 100540;
inline constexpr uint32_t kKovanSampleSmokeGuid = 100541;
inline constexpr uint32_t kKovanSampleGlowGuid = 100542;
inline constexpr uint32_t kKovanSampleBlinkLightGuid = 100543;
inline constexpr uint32_t kKovanSampleProjectorGuid = 100680;
inline constexpr uint32_t kKovanSampleFogZoneGuid = 100681;
inline constexpr uint32_t kKovanSampleWindGuid = 100682;
inline constexpr uint32_t kKovanSampleCompositeGuid = 100980;
inline constexpr uint32_t kKovanSampleRubbleGuid = 104600;
inline constexpr uint32_t kKovanSampleShardGuid = 104900;

void Kovan_SamplePlacedEffects_AddEntities(Kovan_ChunkWriter& chunks);
