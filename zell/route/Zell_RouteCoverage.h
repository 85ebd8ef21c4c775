#pragma once
// Whether a segment runs through node space alone: the node volumes it passes (capped
// cylinders along each node's up direction, from 1 m below the centre to its radius
// above, of its radius) must together cover it from end to end.

#include "engine/core/math/Kovan_Vector.h"
#include "zell/route/Zell_RouteNodeFilter.h"

inline constexpr int32_t kZellRouteCoverageIntervals = 32;

bool Zell_Route_IsSegmentCovered(const Zell_RouteNodeFilter& filter, const Kovan_Vector3& end,
                                 const Kovan_Vector3& start);
// The parameters (0 at start, 1 at end) where the segment's line meets the cylinder's
// base cap, far cap and side, at most two in that order; answers how many.
int32_t Zell_Route_SegmentCylinderInterval(const Kovan_Vector3& start, const Kovan_Vector3& end,
                                           const Kovan_Vector3& base, const Kovan_Vector3& axis, float length,
                                           float radius, float* parameters);
