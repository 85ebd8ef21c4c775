/*
 * Rebuilds the one-way region map from the level's static rope capsules. Each rope gives two probe
 * points, the nearest graph nodes to them give two regions, and a differing pair is connected. The
 * map is cleared before the capsule set is looked up, so it ends up empty when there is no set.
 */
#include "zell/route/Zell_RouteRegions.h"

#include "engine/physics/queries/Kovan_CapsuleSet.h"
#include "zell/nav/Kovan_RouteGraph.h"
#include "zell/route/Zell_RouteNodeFilter.h"

namespace {

constexpr float kBehindNearEnd = 1.2f;
constexpr float kBeyondFarEnd = 0.7f;

const Kovan_RouteNode* NearestNode(const Kovan_Vector3& point) {
  return Kovan_RouteGraph_GetNode(Kovan_RouteGraph_FindNearestNode(point, kKovanRouteAnyRegion, false, true, true));
}

}  // namespace

bool Zell_Route_ConnectAcrossVolume(const Kovan_Vector3& endA, const Kovan_Vector3& endB,
                                    const Kovan_Vector3& direction) {
  // Ends of equal height make endB the near end.
  const bool aFirst = endB.y > endA.y;
  const Kovan_Vector3& nearEnd = aFirst ? endA : endB;
  const Kovan_Vector3& farEnd = aFirst ? endB : endA;
  // The offsets scale the direction, so they are true distances only when it has unit length.
  const Kovan_RouteNode* from = NearestNode(nearEnd - direction * kBehindNearEnd);
  const Kovan_RouteNode* to = NearestNode(farEnd + direction * kBeyondFarEnd);
  if (from == nullptr || to == nullptr || from->m_uRegion == to->m_uRegion) return false;
  // The argument order carries the one-way meaning; swapping it would open the near region from
  // the far one.
  Zell_Route_ConnectRegions(to->m_uRegion, from->m_uRegion);
  return true;
}

int32_t Zell_Route_BuildRegionConnections() {
  Zell_Route_ClearRegionConnections();
  Kovan_CapsuleSet* capsules = Kovan_CapsuleSet::Get();
  if (capsules == nullptr) return 0;
  int32_t joined = 0;
  for (uint32_t i = 0; i < capsules->GetStaticCount(); ++i) {
    const Kovan_Capsule& volume = capsules->GetStatic(i);
    if (volume.m_uKind != kZellRouteRopeVolumeKind) continue;
    Kovan_Vector3 direction;
    volume.GetDirection(direction);
    if (Zell_Route_ConnectAcrossVolume(volume.m_xEndA, volume.m_xEndB, direction)) ++joined;
  }
  return joined;
}
