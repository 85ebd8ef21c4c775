/*
 * Plans a route by searching into one shared node buffer, smoothing it there when asked, and
 * copying the result into a buffer of the route's own. FindRoute and ExploreFrom overwrite the
 * same shared buffer and count, so a caller must read a flood's result before the next search.
 */
#include "zell/route/Zell_Route.h"

#include <algorithm>

#include "zell/route/Zell_RouteNodeFilter.h"
#include "zell/route/Zell_RoutePolicies.h"

namespace {

uint16_t g_auShared[kZellRouteMaxNodes];
int32_t g_iSharedCount = 0;

}  // namespace

bool Zell_Route::FindRoute(Zell_RouteSearchAdapter* policy, bool smooth) {
  // Release clears the nodes but keeps the start, goal, target point and flags, which the search
  // below still needs.
  Release();
  const Kovan_RouteNode* start = Kovan_RouteGraph_GetNode(m_uStartNode);
  if (start != nullptr && start->ContainsPoint(m_xTargetPoint)) {
    m_puNodes = Zell_Route_AllocNodeBuffer(1);
    if (m_puNodes == nullptr) return false;
    m_puNodes[0] = m_uGoalNode;
    m_uNodeCount = 1;
    return true;
  }
  Zell_RouteSearchAdapter& used = policy != nullptr ? *policy : Zell_RoutePolicy_GetDefault();
  Kovan_RouteSearch_FindToGoal(g_auShared, &g_iSharedCount, kZellRouteMaxNodes, m_uStartNode, m_uGoalNode,
                               m_uSearchFlags, &used, Zell_RouteSearch_PolicyCallbacks());
  if (g_iSharedCount == 0) return false;
  // The route borrows the shared buffer so that Smooth can work on it before a block is requested.
  // The copy below reads that buffer again, so Smooth must leave its shortened list in place
  // there.
  m_puNodes = g_auShared;
  m_uNodeCount = static_cast<uint16_t>(g_iSharedCount);
  if (smooth) {
    Zell_RouteNodeFilter filter;
    filter.m_uSearchFlags = m_uSearchFlags;
    filter.m_iRegion = m_iRegion;
    Smooth(filter);
  }
  const int32_t count = m_uNodeCount;
  // Zeroed before the allocation, so that a failure leaves an empty route: null nodes and a count
  // of 0.
  m_uNodeCount = 0;
  m_puNodes = Zell_Route_AllocNodeBuffer(count);
  if (m_puNodes == nullptr) return false;
  std::copy_n(g_auShared, count, m_puNodes);
  m_uNodeCount = static_cast<uint16_t>(count);
  return true;
}

// The address returned must not be read through, as its buffer has already been given back.
uint16_t* Zell_Route::Release() {
  uint16_t* released = m_puNodes;
  Zell_Route_FreeNodeBuffer(&m_puNodes);
  m_puNodes = nullptr;
  m_uNodeCount = 0;
  m_uCurrentIndex = 0;
  return released;
}

float Zell_Route::GetLength() const {
  float length = 0.0f;
  // Starting at 1 makes a route of one node or none 0 long; a pair with an invalid node adds
  // nothing.
  for (int32_t i = 1; i < m_uNodeCount; ++i) {
    const Kovan_RouteNode* a = Kovan_RouteGraph_GetNode(m_puNodes[i - 1]);
    const Kovan_RouteNode* b = Kovan_RouteGraph_GetNode(m_puNodes[i]);
    if (a != nullptr && b != nullptr) length += (b->m_xPosition - a->m_xPosition).Length();
  }
  return length;
}

void Zell_Route_ExploreFrom(uint16_t start, uint32_t flags, Zell_RouteSearchAdapter& policy) {
  Kovan_RouteSearch_Find(g_auShared, &g_iSharedCount, kZellRouteMaxNodes, start, flags, &policy,
                         Zell_RouteSearch_PolicyCallbacks());
}

int32_t Zell_Route_GetMaxNodes() { return kZellRouteMaxNodes; }
uint16_t* Zell_Route_GetSharedBuffer() { return g_auShared; }
int32_t Zell_Route_GetSharedCount() { return g_iSharedCount; }
