/*
 * Prices and filters route links by overriding parts of the search adapter, where a negative cost
 * bars a link. The default, sphere and concealment policies share the steering filter, while the
 * radius flood keeps the adapter's own filter and cost and adds a distance bar. The sight function
 * is one setting shared by the concealment policies.
 */
#include "zell/route/Zell_RoutePolicies.h"

#include "zell/nav/Kovan_RouteGraph.h"
#include "zell/route/Zell_RouteLocalisation.h"

bool Zell_RoutePolicy_SkipSteeringLink(const Kovan_RouteLink& link) {
  return (link.m_uFlags & kKovanRouteLinkBlocked) != 0 || (link.m_uFlags & kKovanRouteLinkSteering) == 0;
}

bool Zell_RoutePolicy_Default::SkipLink(const Kovan_RouteLink& link, uint32_t) {
  return Zell_RoutePolicy_SkipSteeringLink(link);
}

Zell_RoutePolicy_Default& Zell_RoutePolicy_GetDefault() {
  static Zell_RoutePolicy_Default policy;
  return policy;
}

float Zell_RoutePolicy_InRadius::LinkCost(uint16_t node, int32_t link, uint32_t flags) {
  const Kovan_RouteNode* from = Kovan_RouteGraph_GetNode(node);
  if (from == nullptr || link < 0 || link >= from->m_uLinkCount) return -1.0f;
  const Kovan_RouteNode* target = Kovan_RouteGraph_GetNode(from->m_pxLinks[link].m_uTarget);
  // Links that lead outside are barred, and a target exactly on the limit passes. The limit is
  // already squared, so 25 stands for 5 m.
  if (target == nullptr || (target->m_xPosition - m_xCentre).LengthSquared() > m_fSquaredLimit) return -1.0f;
  return Zell_RouteSearchAdapter::LinkCost(node, link, flags);
}

bool Zell_RoutePolicy_AvoidSpheres::AddSphere(const Kovan_Vector3& centre, float radius) {
  if (m_iSphereCount >= kMaxSpheres) return false;
  m_axSpheres[m_iSphereCount++] = {centre, radius * radius};
  return true;
}

float Zell_RoutePolicy_AvoidSpheres::LinkCost(uint16_t node, int32_t link, uint32_t flags) {
  float cost = Zell_RouteSearchAdapter::LinkCost(node, link, flags);
  const Kovan_RouteNode* from = Kovan_RouteGraph_GetNode(node);
  // A barred link must keep its negative cost: adding 100 to -1 would give 99 and open it.
  if (cost < 0.0f || from == nullptr) return cost;
  for (int32_t i = 0; i < m_iSphereCount; ++i) {
    if (m_axSpheres[i].m_fSquaredRadius > (from->m_xPosition - m_axSpheres[i].m_xCentre).LengthSquared())
      cost += kSphereCost;
  }
  return cost;
}

namespace {

constexpr float kSeenCost = 10.0f;
constexpr float kNearThreatSquared = 24.0f;

float NoSight(uint16_t, const Kovan_Vector3&) { return 0.0f; }

Zell_RoutePolicy_Concealed::SightRange g_pfnSightRange = NoSight;

}  // namespace

void Zell_RoutePolicy_Concealed::SetSightRange(SightRange sightRange) {
  // LinkCost calls this pointer without a test, so null has to become a real function.
  g_pfnSightRange = sightRange != nullptr ? sightRange : NoSight;
}

float Zell_RoutePolicy_Concealed::LinkCost(uint16_t node, int32_t link, uint32_t) {
  const Kovan_RouteNode* from = Kovan_RouteGraph_GetNode(node);
  uint16_t nearThreat = kKovanRouteNoNode;
  if (from == nullptr || link < 0 || link >= from->m_uLinkCount ||
      !Zell_Route_FindNearestNodeFiltered(m_xThreat, &nearThreat, Zell_RouteNodeFilter{}))
    return 1.0f;
  const uint16_t target = from->m_pxLinks[link].m_uTarget;
  const Kovan_Vector3 d = m_xThreat - Kovan_RouteGraph_GetNode(target)->m_xPosition;
  const float s = d.LengthSquared();
  const float sight = g_pfnSightRange(target, d);
  float cost = sight * sight > s ? kSeenCost : 1.0f;
  // With the threat 4 m from the target and a sight range of 5, 25 > 16 makes the cost 10, then 16
  // < 24 makes it 100, or -1 when avoiding.
  if (s < kNearThreatSquared) cost = m_bAvoid ? -1.0f : cost * kSeenCost;
  return cost;
}
