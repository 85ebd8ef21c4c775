/*
 * Turns a planned route into steering: LookAhead finds the closest point on the rest of the route
 * and walks on from there, and GetRemainingDistance adds up what is left. Both only read the
 * route, and the caller keeps the segment index that links them.
 */
#include "zell/route/Zell_Route.h"

#include <cmath>

namespace {

// Does not check the lookup, so the index must name an existing node; LookAhead tests the whole
// list before using it.
const Kovan_Vector3& NodePosition(uint16_t node) { return Kovan_RouteGraph_GetNode(node)->m_xPosition; }

bool AllNodesValid(const uint16_t* nodes, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    if (Kovan_RouteGraph_GetNode(nodes[i]) == nullptr) return false;
  }
  return true;
}

}  // namespace

bool Zell_Route::LookAhead(const Kovan_Vector3& position, float distance, Kovan_Vector3* point,
                           int32_t* segment) const {
  *point = position;
  if (m_uNodeCount == 0 || m_uGoalNode == kKovanRouteNoNode || !AllNodesValid(m_puNodes, m_uNodeCount))
    return false;
  const int32_t last = m_uNodeCount - 1;
  const Kovan_RouteNode* goal = Kovan_RouteGraph_GetNode(m_uGoalNode);
  // On the last node no segment remains, so the agent steers straight at the goal node: a distance
  // of 2 with the goal 8 away gives a point a quarter of the way. `segment` is not written here.
  if (m_uCurrentIndex >= last) {
    if (goal == nullptr) return true;
    const Kovan_Vector3 toGoal = goal->m_xPosition - position;
    const float away = toGoal.Length();
    if (distance < away) {
      *point = position + toGoal * (distance / away);
      return false;
    }
    *point = goal->m_xPosition;
    return true;
  }
  int32_t k = m_uCurrentIndex;
  float best = 1e30f;
  for (int32_t i = m_uCurrentIndex; i < last; ++i) {
    const Kovan_Vector3 closest = Kovan_Math_ClosestPointOnSegment(NodePosition(m_puNodes[i]),
                                                                   NodePosition(m_puNodes[i + 1]), position);
    const float squared = (closest - position).LengthSquared();
    // Strictly less, so of equally close segments the earliest is kept.
    if (squared < best) {
      best = squared;
      k = i;
      *point = closest;
    }
  }
  *segment = k;
  // Each turn spends the rest of one segment. From a point 3 before its end, a distance of 5 uses
  // 3 and carries 2 into the next segment, while exactly 3 stops at the node and stays on this
  // segment.
  while (distance > 0.0f) {
    const Kovan_Vector3 toEnd = NodePosition(m_puNodes[k + 1]) - *point;
    const float left = toEnd.Length();
    if (left > 0.0f) *point = *point + toEnd * (std::fmin(distance, left) / left);
    distance -= left;
    if (distance <= 0.0f) break;
    *segment = ++k;
    if (k == last) {
      *point = goal != nullptr ? goal->m_xPosition : *point;
      return true;
    }
  }
  return false;
}

float Zell_Route::GetRemainingDistance(const Kovan_Vector3& position, int32_t segment) const {
  if (m_puNodes == nullptr) return -1.0f;
  const int32_t count = m_uNodeCount;
  if (count == 1 || segment == count - 1) return (position - m_xTargetPoint).Length();
  if (segment < 0 || segment >= count || Kovan_RouteGraph_GetNode(m_puNodes[segment]) == nullptr)
    return -1.0f;
  // Between the two nodes of a short route, the vectors to them point apart and their dot product
  // is negative. The straight line to the target is then used, as the sum below would count a walk
  // back to the first node.
  if (count == 2 && segment == 0 && m_uCurrentIndex + 1 < count) {
    const Kovan_Vector3 a = NodePosition(m_puNodes[m_uCurrentIndex]) - position;
    const Kovan_Vector3 b = NodePosition(m_puNodes[m_uCurrentIndex + 1]) - position;
    if (Kovan_Dot(a, b) < 0.0f) return (position - m_xTargetPoint).Length();
  }
  float total = (position - NodePosition(m_puNodes[segment])).Length();
  // The last link is left out because the way ends at the target point and not at the goal node.
  // For nodes A, B, C from segment 0 the sum is position to A, link A to B, then B to the target.
  for (int32_t i = segment; i < count - 2; ++i) {
    const Kovan_RouteNode* node = Kovan_RouteGraph_GetNode(m_puNodes[i]);
    for (int32_t l = 0; node != nullptr && l < node->m_uLinkCount; ++l) {
      if (node->m_pxLinks[l].m_uTarget == m_puNodes[i + 1]) total += node->m_pxLinks[l].LengthMetres();
    }
  }
  const Kovan_RouteNode* lastButOne = Kovan_RouteGraph_GetNode(m_puNodes[count - 2]);
  return lastButOne != nullptr ? total + (m_xTargetPoint - lastButOne->m_xPosition).Length() : -1.0f;
}
