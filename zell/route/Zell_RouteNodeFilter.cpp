#include "zell/route/Zell_RouteNodeFilter.h"

#include <set>

#include "zell/nav/Kovan_RouteGraph.h"
#include "zell/route/Zell_RoutePolicies.h"

namespace {

constexpr uint16_t kSpecialTraversal = (1u << 4) | (1u << 14) | (1u << 15);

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
  return !filter.m_bOrientationTest || (target != nullptr && WithinOrientation(*target, filter));
}

bool Zell_RouteLink_IsPlain(uint16_t from, uint16_t to) {
  const Kovan_RouteNode* node = Kovan_RouteGraph_GetNode(from);
  for (int32_t i = 0; node != nullptr && i < node->m_uLinkCount; ++i) {
    if (node->m_pxLinks[i].m_uTarget == to) return (node->m_pxLinks[i].m_uFlags & kSpecialTraversal) == 0;
  }
  return false;
}

void Zell_Route_ConnectRegions(uint16_t candidate, uint16_t wanted) {
  RegionMap().insert(uint32_t{candidate} << 16 | wanted);
}

void Zell_Route_ClearRegionConnections() { RegionMap().clear(); }
