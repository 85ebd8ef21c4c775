#pragma once
// The sample's animated model: a small skinned skeleton with its bone boxes, two
// markers and one looping packed animation, in the chunks the animation loaders read.

#include "tools/chunks/Kovan_ChunkWriter.h"

inline constexpr const char* kKovanSampleModelPath = "Models\\Sample.kvr";

void Kovan_SampleModel_AddChunks(Kovan_ChunkWriter& chunks);
