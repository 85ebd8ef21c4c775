#pragma once
// The sample level's gamescene: an attractor that draws its one walker in and holds him
// half a second, a link he travels in half a second by the link's own timing past three
// markers, and the node at its end, which he watches (it has no links, so the scene ends
// there). The walker is a soldier with an idle agent standing on the attractor. A marked
// spot of the level (a capsule the level's capsule set holds) stands 2.5 m beyond the end
// node, in sight of it.

#include <cstdint>

#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/physics/Kovan_AtrtWriter.h"

inline constexpr uint32_t kKovanSampleGamesceneAttractor = 101200;
inline constexpr uint32_t kKovanSampleGamesceneLink = 101201;
inline constexpr uint32_t kKovanSampleGamesceneNode = 101202;
inline constexpr uint32_t kKovanSampleGamesceneWalker = 101203;
inline constexpr float kKovanSampleGamesceneWait = 0.5f;
inline constexpr float kKovanSampleGamesceneTravel = 0.5f;
inline constexpr uint32_t kKovanSampleMarkedSpotKind = 0x1cac5928;
inline constexpr uint32_t kKovanSampleMarkedSpot = 105040;
inline constexpr Kovan_Vector3 kKovanSampleMarkedSpotOffset{0.0f, 0.0f, 2.5f};

void Kovan_SampleGamescene_AddEntities(Kovan_ChunkWriter& chunks);
// The marked spot, for the level's capsule set.
Kovan_ToolCapsule Kovan_SampleGamescene_MarkedSpot();
