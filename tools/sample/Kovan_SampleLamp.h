#pragma once
// The sample level's lamp: a light fixture hanging by the hall's left wall near the start.
// It lights up with a warm light at its first frame; the level's start event switches it
// off after a second and a half and on again half a second later (a new light), so a run
// shows the lamp's light made, taken and made again.

#include <cstdint>
#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"

inline constexpr uint32_t kKovanSampleLampGuid = 104000;

void Kovan_SampleLamp_AddEntities(Kovan_ChunkWriter& chunks);
std::vector<Kovan_EventActionDesc> Kovan_SampleLamp_StartActions();
