/*
 * Finds the node for a point either by a box query over nearby nodes or, more cheaply, among the
 * current node and its linked neighbours. UpdateCurrentNode tries the cheap way first and falls
 * back to the query, which SnapToNode uses directly. The filter decides in both ways which nodes
 * count, and kKovanRouteNoNode stands for no node.
 */
#include "zell/route/Zell_RouteLocalisation.h"

#include "zell/nav/Kovan_RouteGraph.h"

namespace {

constexpr float kNoDistance = 1e30f;
constexpr float kSearchReach = 2.0f;
constexpr float kSnapInset = 0.5f;

// Carries the best node so far through the query. The caller starts it at 1e30 and no node, so an
// accepted node nearby beats it.
struct NearestQuery {
  const Kovan_Vector3* m_pxPoint;
  const Zell_RouteNodeFilter* m_pxFilter;
  float m_fBest;
  uint16_t m_uNode;
};

bool VisitNearest(uint32_t index, void* context) {
  auto& query = *static_cast<NearestQuery*>(context);
  const auto node = static_cast<uint16_t>(index);
  const Kovan_RouteNode& record = *Kovan_RouteGraph_GetNode(node);
  if (!Zell_Route_NodePassesFilter(node, *query.m_pxFilter)) return true;
  if (Kovan_Dot(record.GetUpDirection(), query.m_pxFilter->m_xReference) < kZellRouteOrientationCosine)
    return true;
  // Measured to the rim, so it is negative inside. A node of radius 3 with its centre 4 away
  // scores 1 and beats one of radius 1 at 2.5, which scores 1.5.
  const float distance = (*query.m_pxPoint - record.m_xPosition).Length() - record.RadiusMetres();
  if (distance < query.m_fBest) {
    query.m_fBest = distance;
    query.m_uNode = node;
  }
  return true;
}

}  // namespace

bool Zell_Route_FindNearestNodeFiltered(const Kovan_Vector3& point, uint16_t* node,
                                        const Zell_RouteNodeFilter& filter) {
  NearestQuery query{&point, &filter, kNoDistance, kKovanRouteNoNode};
  const Kovan_Vector3 reach{kSearchReach, kSearchReach, kSearchReach};
  Kovan_RouteGraph_BoxQuery(Kovan_Bounds::FromMinMax(point - reach, point + reach), VisitNearest, &query);
  *node = query.m_uNode;
  return query.m_uNode != kKovanRouteNoNode;
}

uint16_t Zell_Route_UpdateCurrentNode(const Kovan_Vector3& point, uint16_t* node,
                                      const Zell_RouteNodeFilter& filter) {
  const Kovan_RouteNode* current = Kovan_RouteGraph_GetNode(*node);
  // A current node that no longer passes the filter is dropped along with its links, and the query
  // starts afresh.
  if (current != nullptr && Zell_Route_NodePassesFilter(*node, filter)) {
    float best = kNoDistance;
    uint16_t result = kKovanRouteNoNode;
    float squared = 0.0f;
    if (current->ContainsPoint(point, &squared)) {
      result = *node;
      best = squared;
    }
    for (int32_t i = 0; i < current->m_uLinkCount; ++i) {
      if (!Zell_Route_IsSteeringLinkUsable(*node, i, filter)) continue;
      const uint16_t target = current->m_pxLinks[i].m_uTarget;
      if (!Zell_Route_NodePassesFilter(target, filter)) continue;
      // The lookup needs no null check, as the filter test above has turned down invalid targets.
      // The strict comparison keeps the current node when a neighbour's centre is equally near.
      if (Kovan_RouteGraph_GetNode(target)->ContainsPoint(point, &squared) && squared < best) {
        best = squared;
        result = target;
      }
    }
    if (result != kKovanRouteNoNode) return *node = result;
  }
  // Overwrites the node even when nothing is found, so the agent then has no current node and the
  // next call goes straight to the query.
  Zell_Route_FindNearestNodeFiltered(point, node, filter);
  return *node;
}

void Zell_Route_SnapToNode(Kovan_Vector3* point, const Zell_RouteNodeFilter& filter) {
  uint16_t index = kKovanRouteNoNode;
  if (!Zell_Route_FindNearestNodeFiltered(*point, &index, filter)) return;
  const Kovan_RouteNode& node = *Kovan_RouteGraph_GetNode(index);
  const Kovan_Vector3 offset = *point - node.m_xPosition;
  const float radius = node.RadiusMetres();
  const float g = offset.Length();
  // With radius 3 and an offset of 5 the scale is 2.5 / 5, which puts the point 2.5 from the
  // centre. A point already within the radius is not pulled in.
  if (g > radius) *point = node.m_xPosition + offset * ((radius - kSnapInset) / g);
  // Removes the part of the offset along the up direction. This can only shorten the offset, so
  // doing it last does not push the point back out of the radius.
  const Kovan_Vector3& up = node.GetUpDirection();
  *point = *point - up * Kovan_Dot(up, *point - node.m_xPosition);
}
