// Feeds arbitrary bytes to the route graph's "NAV1" reader: the first six bytes give the
// version, the header flags, the node count and the point count, the rest is the body.
// A graph that is accepted is published and then queried, searched, followed and
// smoothed. No input may read outside the data, keep a link or point index outside the
// graph, or make a search write past its buffers.
#include <cstddef>
#include <cstdint>

#include "zell/nav/Kovan_RouteGraph.h"
#include "zell/nav/Kovan_RouteGraphReader.h"
#include "zell/route/Zell_Route.h"
#include "zell/route/Zell_RouteLocalisation.h"
#include "zell/route/Zell_RoutePolicies.h"

namespace {

void Exercise() {
  const uint16_t count = Kovan_RouteGraph_GetNodeCount();
  const Kovan_Vector3 point = Kovan_RouteGraph_GetNode(count / 2)->m_xPosition;
  Kovan_RouteGraph_FindNearestNode(point, kKovanRouteAnyRegion, false, true, true);
  uint16_t node = 0;
  Zell_Route_UpdateCurrentNode(point, &node, Zell_RouteNodeFilter{});
  for (uint16_t i = 0; i < count && i < 4; ++i) {
    const Kovan_RoutePointList list = Kovan_RouteGraph_GetPointList(i);
    for (uint16_t p = 0; p < list.m_uCount; ++p) Kovan_RouteGraph_GetPoint(list.m_puIndices[p]);
    Kovan_RouteGraph_SetLinkBlocked(i | 1u << 16, true);
  }
  Zell_Route route;
  route.m_uStartNode = 0;
  route.m_uGoalNode = static_cast<uint16_t>(count - 1);
  route.m_xTargetPoint = {1e4f, 0.0f, 0.0f};
  route.m_uSearchFlags = kKovanRoutePartial | kKovanRouteAnyRegionFlag;
  Zell_RoutePolicy_AvoidSpheres policy;
  policy.AddSphere(point, 2.0f);
  if (route.FindRoute(&policy, true)) {
    Kovan_Vector3 ahead;
    int32_t segment = 0;
    route.LookAhead(point, 3.0f, &ahead, &segment);
    route.GetRemainingDistance(point, segment);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool pools = Zell_Route_CreatePools();
  (void)pools;
  if (size < 6) return 0;
  Kovan_Nav1Header header;
  header.m_iVersion = data[0] % (kKovanNav1LatestVersion + 1);
  header.m_uFlags = data[1] & 7u;
  header.m_uNodeCount = uint32_t{data[2]} | uint32_t{data[3]} << 8;
  header.m_uPointCount = uint32_t{data[4]} | uint32_t{data[5]} << 8;
  Kovan_RouteGraphData graph;
  if (!Kovan_Nav1_ReadBody(header, data + 6, size - 6, &graph).m_bRead) return 0;
  if (Kovan_RouteGraph_Publish(std::move(graph)) && Kovan_RouteGraph_IsLoaded()) Exercise();
  Kovan_RouteGraph_Reset();
  return 0;
}
