/*
 * Shortens a planned route in place by cutting out nodes that a straight corridor can bypass. From
 * each node it scans ahead for the last one reachable in a covered corridor, then closes the gap
 * in the node array. The nodes joined this way need not have a link between them in the graph.
 */
#include "zell/route/Zell_Route.h"

#include <algorithm>

#include "zell/route/Zell_RouteCoverage.h"
#include "zell/route/Zell_RouteNodeFilter.h"

namespace {

bool AnyLinkBlocked(const Kovan_RouteNode& node) {
  for (int32_t i = 0; i < node.m_uLinkCount; ++i) {
    if ((node.m_pxLinks[i].m_uFlags & kKovanRouteLinkBlocked) != 0) return true;
  }
  return false;
}

Kovan_Vector3 UnitOrAsIs(const Kovan_Vector3& v) {
  const float length = v.Length();
  // A zero vector comes back unchanged instead of dividing by zero. When the path runs along the
  // up direction, the side offset is zero and both side checks fall on the centre line.
  return length > 0.0f ? v * (1.0f / length) : v;
}

// The corridor from a to b: both sides at half the width and the centre line raised.
bool CorridorCovered(const Kovan_RouteNode& a, const Kovan_RouteNode& b, float width, float height,
                     const Zell_RouteNodeFilter& filter) {
  const Kovan_Vector3 m = (a.GetUpDirection() + b.GetUpDirection()) * 0.5f;
  const Kovan_Vector3 side = UnitOrAsIs(Kovan_Cross(m, b.m_xPosition - a.m_xPosition)) * (width * 0.5f);
  const Kovan_Vector3 raise = UnitOrAsIs(m) * height;
  return Zell_Route_IsSegmentCovered(filter, b.m_xPosition + side, a.m_xPosition + side) &&
         Zell_Route_IsSegmentCovered(filter, b.m_xPosition - side, a.m_xPosition - side) &&
         Zell_Route_IsSegmentCovered(filter, b.m_xPosition + raise, a.m_xPosition + raise);
}

}  // namespace

void Zell_Route::Smooth(const Zell_RouteNodeFilter& filter) {
  // The node count is read again on each pass because cuts below shrink it.
  for (int32_t i = m_uCurrentIndex; i < m_uNodeCount - 2; ++i) {
    const Kovan_RouteNode* a = Kovan_RouteGraph_GetNode(m_puNodes[i]);
    if (a == nullptr) return;
    int32_t k = i;
    for (int32_t j = i + 1; j < m_uNodeCount; ++j) {
      const Kovan_RouteNode* b = Kovan_RouteGraph_GetNode(m_puNodes[j]);
      // The first failure ends the scan, even if a later node could be reached. Testing each
      // step's link means a cut removes only plain ones.
      if (b == nullptr || Kovan_RouteGraph_GetPenalty(m_puNodes[j]) != 0 || AnyLinkBlocked(*b) ||
          !Zell_RouteLink_IsPlain(m_puNodes[j - 1], m_puNodes[j]) ||
          !CorridorCovered(*a, *b, m_fWidth, m_fHeight, filter))
        break;
      k = j;
    }
    if (k <= i + 1) continue;
    // With 6 nodes, i = 0 and k = 3, nodes 3 to 5 move to slots 1 to 3 and the count becomes 4.
    // Copying towards the front makes the overlap valid for std::copy.
    std::copy(m_puNodes + k, m_puNodes + m_uNodeCount, m_puNodes + i + 1);
    m_uNodeCount = static_cast<uint16_t>(m_uNodeCount - (k - i - 1));
  }
}
