/*
 * Answers whether an agent's filter admits a node or a link, and sorts special links into numbered
 * kinds. A node passes by region, directly or through a connection map, and then by orientation if
 * the filter asks for it. The map is shared program-wide, so connecting or clearing regions
 * affects every filter from the next test on.
 */
#include "zell/route/Zell_RouteNodeFilter.h"

#include <cmath>
#include <set>

#include "zell/nav/Kovan_RouteGraph.h"
#include "zell/route/Zell_RoutePolicies.h"

namespace {

constexpr uint16_t kSpecialTraversal = (1u << 4) | (1u << 14) | (1u << 15);

// A function-local static is built on first use, so regions can be connected during static
// initialisation too.
std::set<uint32_t>& RegionMap() {
  static std::set<uint32_t> map;
  return map;
}

bool WithinOrientation(const Kovan_RouteNode& node, const Zell_RouteNodeFilter& filter) {
  return Kovan_Dot(node.GetUpDirection(), filter.m_xReference) >= kZellRouteOrientationCosine;
}

}  // namespace

bool Zell_Route_NodePassesFilter(uint16_t index, const Zell_RouteNodeFilter& filter) {
  const Kovan_RouteNode* node = Kovan_RouteGraph_GetNode(index);
  if (node == nullptr) return false;
  // The key holds the node's region in the high half and the wanted one in the low half: node
  // region 3 for wanted region 5 is 0x00030005, and the reverse pair is a different key. The cast
  // to 16 bits keeps a negative region from spilling its sign into the high half.
  const bool region =
      filter.m_iRegion == kZellRouteAnyRegion || static_cast<uint16_t>(filter.m_iRegion) == node->m_uRegion ||
      RegionMap().count(uint32_t{node->m_uRegion} << 16 | static_cast<uint16_t>(filter.m_iRegion)) != 0;
  return region && (!filter.m_bOrientationTest || WithinOrientation(*node, filter));
}

bool Zell_Route_IsSteeringLinkUsable(uint16_t index, int32_t link, const Zell_RouteNodeFilter& filter) {
  const Kovan_RouteNode* node = Kovan_RouteGraph_GetNode(index);
  if (node == nullptr || link < 0 || link >= node->m_uLinkCount) return false;
  const Kovan_RouteLink& l = node->m_pxLinks[link];
  if (Zell_RoutePolicy_SkipSteeringLink(l)) return false;
  const Kovan_RouteNode* target = Kovan_RouteGraph_GetNode(l.m_uTarget);
  // A missing target fails only under the orientation test. Otherwise the link passes, so a caller
  // must still check the target, as UpdateCurrentNode does.
  return !filter.m_bOrientationTest || (target != nullptr && WithinOrientation(*target, filter));
}

namespace {

constexpr int32_t kInvalidPair = 16;
// A cosine limit: below it the two up directions are within about 7.7 degrees of a right angle.
constexpr float kCrosswise = 0.134f;

int32_t NodeKind(const Kovan_RouteNode& node) {
  // Bit 4 is tested first, so a node with both bits set is kind 1.
  if ((node.m_uFlags & (1u << 4)) != 0) return 1;
  return (node.m_uFlags & (1u << 3)) != 0 ? 2 : 0;
}

// When several links lead to the same node, the first alone decides both for IsPlain and for
// Classify.
const Kovan_RouteLink* FirstLink(const Kovan_RouteNode& node, uint16_t to) {
  for (int32_t i = 0; i < node.m_uLinkCount; ++i) {
    if (node.m_pxLinks[i].m_uTarget == to) return &node.m_pxLinks[i];
  }
  return nullptr;
}

}  // namespace

bool Zell_RouteLink_IsPlain(uint16_t from, uint16_t to) {
  const Kovan_RouteNode* node = Kovan_RouteGraph_GetNode(from);
  const Kovan_RouteLink* link = node != nullptr ? FirstLink(*node, to) : nullptr;
  return link != nullptr && (link->m_uFlags & kSpecialTraversal) == 0;
}

int32_t Zell_RouteLink_Classify(uint16_t from, uint16_t to) {
  const Kovan_RouteNode* a = Kovan_RouteGraph_GetNode(from);
  const Kovan_RouteNode* b = Kovan_RouteGraph_GetNode(to);
  if (a == nullptr || b == nullptr) return kInvalidPair;
  const Kovan_RouteLink* link = FirstLink(*a, to);
  if (link == nullptr || (link->m_uFlags & (1u << 4)) == 0) return 0;
  // A move exactly level with the target's surface gives 0 and counts as along.
  const bool against = Kovan_Dot(b->GetUpDirection(), b->m_xPosition - a->m_xPosition) < 0.0f;
  const bool crosswise = std::fabs(Kovan_Dot(a->GetUpDirection(), b->GetUpDirection())) < kCrosswise;
  // Rows: the source's kind; columns: the target's; each cell against / along B's normal.
  static constexpr int32_t kTable[3][3][2] = {
      {{12, 12}, {1, 3}, {9, 9}}, {{2, 4}, {13, 14}, {5, 7}}, {{10, 10}, {6, 8}, {11, 11}}};
  const int32_t ka = NodeKind(*a), kb = NodeKind(*b);
  // Taken before the table, so its middle cell, 13 or 14, is reached only by crosswise pairs.
  if (ka == 1 && kb == 1 && !crosswise) return 15;
  // From kind 0 to kind 1 the answer is 1 when moving against the target's up direction and 3
  // otherwise.
  return kTable[ka][kb][against ? 0 : 1];
}

void Zell_Route_ConnectRegions(uint16_t candidate, uint16_t wanted) {
  // A set, so connecting the same pair twice changes nothing.
  RegionMap().insert(uint32_t{candidate} << 16 | wanted);
}

void Zell_Route_ClearRegionConnections() { RegionMap().clear(); }
