#pragma once
// The sample level's breakable prop: a static type-7 prop of the two-bone model beside the
// hall, whose model carries a break effect (an effect group of the model itself, which
// shows a fading copy of the broken prop). The level's start event breaks it with a blow
// after two seconds, so a run shows the break.

#include <cstdint>
#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"

inline constexpr uint32_t kKovanSampleBreakableGuid = 105800;
inline constexpr float kKovanSampleBreakablePosition[3] = {-14.0f, 0.0f, -14.0f};

// The prop and its model's break effect group.
void Kovan_SampleObjects_AddChunks(Kovan_ChunkWriter& chunks);
std::vector<Kovan_EventActionDesc> Kovan_SampleObjects_StartActions();
