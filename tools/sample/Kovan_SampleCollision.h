#pragma once
// The sample level's collision ("PHEN"): the ground, the walls of the two rooms, a block
// under each low cover and one under the mantle ledge, so that characters walking through the physics world stop
// at them and rays (the cover's exit search, aim and sight) meet them. Every face looks
// the way a character meets it: the ground up (-y), each wall into its room, each block
// outward.

#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/physics/Kovan_AtrtWriter.h"
#include "tools/physics/Kovan_PhysicsChunkWriter.h"

// How high a low cover's block stands above the ground.
inline constexpr float kKovanSampleLowCoverHeight = 1.0f;
// The mantle ledge's edge (its block goes back from it by the capsule's diameter, down to
// the ground; the edges of mantle capsules at or under the ground have no block).
inline constexpr Kovan_Vector3 kKovanSampleLedgeStart{16.5f, -0.8f, 8.6f};
inline constexpr Kovan_Vector3 kKovanSampleLedgeEnd{21.0f, -0.8f, 8.6f};
// The ladder ahead of the start point (4 tall) and a fast rope hanging beside it (1.8
// long, its top above a standing character's middle, so it is taken from the top), both
// facing back toward the start (-z); and where a character stands to take each, facing
// them.
inline constexpr Kovan_Vector3 kKovanSampleLadderTop{5.0f, -4.0f, 1.0f};
inline constexpr Kovan_Vector3 kKovanSampleLadderBottom{5.0f, 0.0f, 1.0f};
inline constexpr Kovan_Vector3 kKovanSampleRopeTop{8.0f, -1.8f, 1.0f};
inline constexpr Kovan_Vector3 kKovanSampleRopeBottom{8.0f, 0.0f, 1.0f};
inline constexpr Kovan_Vector3 kKovanSampleLadderApproach{5.0f, -1.0f, 0.3f};
inline constexpr Kovan_Vector3 kKovanSampleRopeApproach{8.0f, -1.0f, 0.3f};

// The collision of the level whose capsules are `capsules`: a block under each low cover
// and under each raised mantle edge among them, its front face the capsule's segment, as
// deep as the capsule is wide.
Kovan_ToolPhen Kovan_SampleCollision_Level(const std::vector<Kovan_ToolCapsule>& capsules);
void Kovan_SampleCollision_Add(Kovan_ChunkWriter& chunks, const std::vector<Kovan_ToolCapsule>& capsules);
