#pragma once
// What a body needs of the AI's route graph to block the links it stands on. The AI
// framework installs the table from above; without it no node is found and nothing is
// blocked. Node and link indices are 16-bit as the records store them.

#include <cstdint>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Vector.h"

struct Kovan_WorldTypes_RouteLink {
  float (*GetNodeRadius)();
  // Writes up to `capacity` indices of the nodes overlapping the box; answers how many
  // overlap (which may be more than were written).
  int32_t (*GatherInBox)(const Kovan_Bounds& box, uint16_t* out, int32_t capacity);
  // Position, facing direction and link count of a node; false for no such node.
  bool (*GetNode)(uint16_t node, Kovan_Vector3* position, Kovan_Vector3* facing, int32_t* linkCount);
  // The node a link leads to and the index of the link leading back (-1 for none).
  bool (*GetLink)(uint16_t node, uint16_t link, uint16_t* target, int32_t* backLink);
  // One block more (on) or less on the link's counter.
  void (*SetLinkBlocked)(uint16_t node, uint16_t link, bool on);
};

// Null clears it.
void Kovan_RouteLinks_Install(const Kovan_WorldTypes_RouteLink* link);
const Kovan_WorldTypes_RouteLink* Kovan_RouteLinks_Get();

struct Kovan_RouteLinkPair {
  uint16_t m_uNode;
  uint16_t m_uLink;
};

// The scratch lists of one collection (node indices and pairs, 512 each, grown by 256).
// Callers bracket a collection with these; Create does nothing when they exist.
bool Kovan_RouteBlockScratch_Create();
void Kovan_RouteBlockScratch_Destroy();
bool Kovan_RouteBlockScratch_Exists();
