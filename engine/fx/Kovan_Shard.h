#pragma once
// Glass shards: a breaking pane's rectangle cut into a jittered grid of triangles, denser
// towards the point of impact, each corner thrown with its own velocity; the set then
// falls, tumbles, settles and fades out over its five seconds. The manager steps the sets
// each frame and the world's frame draws them into every view that sees them. Draws come
// from the global generator. Main thread only.

#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"

// What shattering reads of a pane. Pane coordinates (x, y in 0..1) reach the world as
// position + column 0 x (x width) + column 1 x (y height); column 2 is the normal.
struct Kovan_GlassPane {
  float m_fWidth = 1.0f;
  float m_fHeight = 1.0f;
  Kovan_Matrix33 m_xOrientation;
  Kovan_Vector3 m_xPosition;
  float m_afU[2] = {0.0f, 1.0f};  // at x = 0 and x = 1
  float m_afV[2] = {0.0f, 1.0f};  // at y = 0 and y = 1
  uint32_t m_uColour = 0xFFFFFFFFu;
  int32_t m_iTexture = -1;
  uint32_t m_uFlags = 0;  // bit 0 marks the set as the pane's
};

struct Kovan_Shard {
  float m_fLife = 0.0f;
  Kovan_Vector3 m_axPosition[3];
  Kovan_Vector3 m_axVelocity[3];
  float m_fStartDelay = 0.0f;  // seconds before it starts moving
  float m_afU[3] = {};
  float m_afV[3] = {};
  float m_afEdge[3] = {};  // lengths at creation: 0-1, 1-2, 2-0
};

inline constexpr int32_t kKovanShardsPerSet = 64;

struct Kovan_ShardSet {
  uint32_t m_uFlags = 0;  // bit 0 finished, bit 1 from the pane
  float m_afBounds[6] = {};  // min x, max x, min y, max y, min z, max z
  float m_fFadeTime = 0.75f;
  float m_fAccumulated = 0.0f;
  std::vector<Kovan_Shard> m_axShards;
  uint32_t m_uColour = 0;
  int32_t m_iTexture = -1;
  float m_fFade = 0.0f;
};

// Shatters from the impact point (pane units) along the impact direction (world space).
void Kovan_Shard_Break(const Kovan_GlassPane& pane, float strength, float impactX, float impactY,
                       const Kovan_Vector3& direction);
// Shatters from the centre as a burst along the normal, or against it when not `front`.
void Kovan_Shard_BreakAll(const Kovan_GlassPane& pane, float strength, bool front);

// The game time of this frame passes for every set; a finished set goes at the next draw.
void Kovan_Shard_UpdateAll();
void Kovan_Shard_RenderAll();

void Kovan_Shard_Init();
void Kovan_Shard_Reset();
void Kovan_Shard_Shutdown();

const std::vector<Kovan_ShardSet>& Kovan_Shard_GetSets();
int32_t Kovan_Shard_LiveShards();
// The grid a pane is cut into: columns and rows, their triangles never above 50.
void Kovan_Shard_GridSize(float width, float height, int32_t* columns, int32_t* rows);
