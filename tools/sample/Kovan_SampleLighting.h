#pragma once
// The sample level's lighting: its light set ("LITE": a white ambient, two static lights
// over the hall and the store and a darkening region in the store's far corner), 15
// probe samples over both rooms ("GISN", a full three-level tree) and its fog ("FOG ",
// version 1: a grey-blue linear fog from 8 to 40 units).

#include "tools/chunks/Kovan_ChunkWriter.h"

inline constexpr float kKovanSampleFogNear = 8.0f;
inline constexpr float kKovanSampleFogFar = 40.0f;
inline constexpr float kKovanSampleFogColour[3] = {0.5f, 0.55f, 0.6f};

void Kovan_SampleLighting_AddChunks(Kovan_ChunkWriter& chunks);
