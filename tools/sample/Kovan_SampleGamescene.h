#pragma once
// The sample level's gamescene: an attractor that draws its one walker in and holds him
// half a second, a link he travels in half a second by the link's own timing past three
// markers, and the node at its end, where the scene ends (it has no links). The walker is
// a soldier with an idle agent standing on the attractor.

#include <cstdint>

#include "tools/chunks/Kovan_ChunkWriter.h"

inline constexpr uint32_t kKovanSampleGamesceneAttractor = 101200;
inline constexpr uint32_t kKovanSampleGamesceneLink = 101201;
inline constexpr uint32_t kKovanSampleGamesceneNode = 101202;
inline constexpr uint32_t kKovanSampleGamesceneWalker = 101203;
inline constexpr float kKovanSampleGamesceneWait = 0.5f;
inline constexpr float kKovanSampleGamesceneTravel = 0.5f;

void Kovan_SampleGamescene_AddEntities(Kovan_ChunkWriter& chunks);
