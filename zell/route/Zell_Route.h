#pragma once
// Zell_Route: the route an agent owns: where it is and where it goes, the search flags,
// and the route's node indices in a pooled buffer.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"
#include "zell/nav/Kovan_RouteGraph.h"
#include "zell/route/Zell_RoutePools.h"

class Zell_RouteSearchAdapter;
struct Zell_RouteNodeFilter;

class Zell_Route {
 public:
  Zell_Route() = default;
  ~Zell_Route() { Release(); }
  Zell_Route(const Zell_Route&) = delete;
  Zell_Route& operator=(const Zell_Route&) = delete;

  // Plans from the start node to the goal node with the policy (the default one for
  // null), smoothed when asked. A target point inside the start node gives the goal node
  // alone, unsearched. False, the route empty, when there is no route or the pool class
  // has no block.
  bool FindRoute(Zell_RouteSearchAdapter* policy, bool smooth = false);
  // Where to steer `distance` ahead of the position along what is left of the route (from
  // the closest point of the remaining segments); true when that runs past the end, where
  // the point is the goal node. `segment` gets the segment the point lies on.
  bool LookAhead(const Kovan_Vector3& position, float distance, Kovan_Vector3* point, int32_t* segment) const;
  // From the position over the route's links from node `segment` to the target point;
  // -1 without nodes or for an invalid node.
  float GetRemainingDistance(const Kovan_Vector3& position, int32_t segment) const;
  // Drops in-between nodes where the corridor of the route's width and height runs through
  // node space alone, never past a node with a penalty or a blocked link, or a special link.
  void Smooth(const Zell_RouteNodeFilter& filter);
  // Gives the buffer back; answers the pointer released.
  uint16_t* Release();
  // Metres along the route's nodes, centre to centre.
  float GetLength() const;

  uint32_t m_uState = 1;
  uint32_t m_auOwnerWords[3] = {};
  Kovan_Vector3 m_xStartPoint;
  Kovan_Vector3 m_xTargetPoint;
  uint32_t m_uSearchFlags = 0;
  uint16_t* m_puNodes = nullptr;
  uint16_t m_uNodeCount = 0;
  uint16_t m_uCurrentIndex = 0;
  uint16_t m_uGoalNode = kKovanRouteNoNode;
  uint16_t m_uStartNode = kKovanRouteNoNode;
  int16_t m_iRegion = -4;
  float m_fWidth = 1.0f;
  float m_fHeight = 1.0f;
};

// A search from the policy's start into the shared buffer, capacity 256, that visits
// what the policy allows (for flood searches whose goal test never succeeds).
template <typename Policy>
void Zell_Route_Explore(uint32_t flags, Policy& policy);
void Zell_Route_ExploreFrom(uint16_t start, uint32_t flags, Zell_RouteSearchAdapter& policy);
int32_t Zell_Route_GetMaxNodes();
uint16_t* Zell_Route_GetSharedBuffer();
// The node count the last search left in the shared buffer.
int32_t Zell_Route_GetSharedCount();

template <typename Policy>
void Zell_Route_Explore(uint32_t flags, Policy& policy) {
  Zell_Route_ExploreFrom(policy.m_uStart, flags, policy);
}
