#pragma once
// The region connections a game builds once its level is loaded: each rope of the level
// joins the region at one of its ends to the region at the other, so that an agent kept
// to the region it stands in may still take the nodes the rope leads to. The relation is
// one way (see Zell_Route_ConnectRegions).

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

// The capsule kind of the level's ropes.
inline constexpr uint32_t kZellRouteRopeVolumeKind = 0xfaed7236;

// One volume with ends `endA` and `endB` and facing `direction`: the node nearest a point
// 1.2 m behind the end of smaller y (the first end when the second's y is larger) and the
// node nearest a point 0.7 m in front of the other end. When both exist and their regions
// differ, the far end's region becomes usable from the near end's; true then.
bool Zell_Route_ConnectAcrossVolume(const Kovan_Vector3& endA, const Kovan_Vector3& endB,
                                    const Kovan_Vector3& direction);

// Clears the map and connects across every static rope of the level's capsule set;
// answers how many ropes joined two regions (0 without a capsule set or a graph).
int32_t Zell_Route_BuildRegionConnections();
