/*
 * Offers the route graph to the engine's world types as a table of plain functions. InitLate
 * installs the table and Shutdown takes it out by installing null. Nodes and links cross as 16-bit
 * indices and copied values, so no graph pointers leave through it.
 */
#include "zell/nav/Kovan_RouteGraphLinks.h"

#include "engine/world_types/Kovan_RouteLinks.h"
#include "zell/nav/Kovan_RouteGraph.h"

namespace {

struct Gathering {
  uint16_t* m_puOut;
  int32_t m_iCapacity;
  int32_t m_iFound;
};

bool GatherOne(uint32_t node, void* context) {
  auto* gathering = static_cast<Gathering*>(context);
  // Counting goes on past the capacity: with room for 8 and 11 nodes in the box, 8 are written and
  // 11 returned, so callers must limit their reads to the capacity.
  if (gathering->m_iFound < gathering->m_iCapacity)
    gathering->m_puOut[gathering->m_iFound] = static_cast<uint16_t>(node);
  ++gathering->m_iFound;
  return true;
}

int32_t GatherInBox(const Kovan_Bounds& box, uint16_t* out, int32_t capacity) {
  Gathering gathering{out, capacity, 0};
  Kovan_RouteGraph_BoxQuery(box, GatherOne, &gathering);
  return gathering.m_iFound;
}

bool GetNode(uint16_t index, Kovan_Vector3* position, Kovan_Vector3* facing, int32_t* linkCount) {
  const Kovan_RouteNode* node = Kovan_RouteGraph_GetNode(index);
  if (node == nullptr) return false;
  *position = node->m_xPosition;
  *facing = node->GetUpDirection();
  *linkCount = node->m_uLinkCount;
  return true;
}

bool GetLink(uint16_t index, uint16_t link, uint16_t* target, int32_t* backLink) {
  const Kovan_RouteNode* node = Kovan_RouteGraph_GetNode(index);
  if (node == nullptr || link >= node->m_uLinkCount) return false;
  *target = node->m_pxLinks[link].m_uTarget;
  *backLink = -1;
  const Kovan_RouteNode* other = Kovan_RouteGraph_GetNode(*target);
  // Finds the first link leading back; a one-way link, or a target outside the graph, leaves -1.
  for (int32_t i = 0; other != nullptr && i < other->m_uLinkCount; ++i) {
    if (other->m_pxLinks[i].m_uTarget == index) {
      *backLink = i;
      break;
    }
  }
  return true;
}

void SetLinkBlocked(uint16_t node, uint16_t link, bool on) {
  Kovan_RouteGraph_SetLinkBlocked(uint32_t{node} | uint32_t{link} << 16, on);
}

constexpr Kovan_WorldTypes_RouteLink kLink = {Kovan_RouteGraph_GetBlockingMargin, GatherInBox, GetNode,
                                              GetLink, SetLinkBlocked};

}  // namespace

const Kovan_WorldTypes_RouteLink& Kovan_RouteGraphLinks_Get() { return kLink; }
void Kovan_RouteGraphLinks_Install() { Kovan_RouteLinks_Install(&kLink); }
void Kovan_RouteGraphLinks_Remove() { Kovan_RouteLinks_Install(nullptr); }
