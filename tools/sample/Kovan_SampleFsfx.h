#pragma once
// The sample level's post-processing: the "Sample.Bloom" definition in the level file (a
// bloom, then a depth of field that softens what lies far off) and
// the levels' default property set, which names it as the effect a level starts when play
// begins (with its strength and fade-in, as an area names its effect).

#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"

inline constexpr const char* kKovanSampleFsfxName = "Sample.Bloom";
inline constexpr float kKovanSampleFsfxFadeIn = 0.5f;
// Nothing in front is blurred; beyond 25 the distance blurs in, fully at 60.
inline constexpr float kKovanSampleFsfxFocalDistances[4] = {-2.0f, -1.0f, 25.0f, 60.0f};

void Kovan_SampleFsfx_AddLevelChunks(Kovan_ChunkWriter& chunks);
// The level sets' category with the sample level's set.
Kovan_PropertyCategoryDesc Kovan_SampleFsfx_LevelCategory();
