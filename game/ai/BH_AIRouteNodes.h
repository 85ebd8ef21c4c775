#pragma once
// The route node the AI's movement starts from or heads for: the nearest node of any
// region, as the soldiers' and ambient characters' moves plan over the route graph.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"
#include "zell/nav/Kovan_RouteGraph.h"

inline int32_t BH_AI_NearestRouteNode(const Kovan_Vector3& point) {
  return Kovan_RouteGraph_FindNearestNode(point, kKovanRouteAnyRegion, false, true, true);
}
