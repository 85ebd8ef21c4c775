#pragma once
// The sample level's placed cutscene: the cutscene "Sample.Placed" and the cutscene
// entity (engine type 3) that plays it by itself once the level runs.

#include <cstdint>

#include "tools/chunks/Kovan_ChunkWriter.h"

inline constexpr uint32_t kKovanSamplePlacedCutsceneGuid = 100820;

void Kovan_SampleWorldProps_AddEntities(Kovan_ChunkWriter& chunks);
