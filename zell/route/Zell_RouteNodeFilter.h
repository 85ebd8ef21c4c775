#pragma once
// What nodes an agent may stand on: its regions (with the region connection map) and,
// when asked, surfaces whose up direction is within 50 degrees of its own. Also the link
// tests the localisation and smoothing share.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

struct Kovan_RouteLink;

inline constexpr float kZellRouteOrientationCosine = 0.6427876f;  // 50 degrees
inline constexpr int16_t kZellRouteAnyRegion = -4;

struct Zell_RouteNodeFilter {
  uint32_t m_uSearchFlags = 0;
  bool m_bOrientationTest = false;
  Kovan_Vector3 m_xReference{0.0f, -1.0f, 0.0f};
  int16_t m_iRegion = kZellRouteAnyRegion;
};

bool Zell_Route_NodePassesFilter(uint16_t node, const Zell_RouteNodeFilter& filter);
// Neither blocked nor without the steering bit, and with the orientation test its target
// within 50 degrees of the reference.
bool Zell_Route_IsSteeringLinkUsable(uint16_t node, int32_t link, const Zell_RouteNodeFilter& filter);
// The first link of `from` to `to` exists and is no special traversal (flag bits 4, 14, 15).
bool Zell_RouteLink_IsPlain(uint16_t from, uint16_t to);
// The kind of special traversal from `from` to `to`, 0 .. 16: 16 for an invalid node, 0
// for no link or one without flag bit 4; otherwise by the two nodes' kinds (flag bit 4:
// kind 1, else bit 3: kind 2, else 0), whether the move goes against the target's up
// direction and, for two kind 1 nodes, whether they stand crosswise.
int32_t Zell_RouteLink_Classify(uint16_t from, uint16_t to);

// The one-way map of regions an agent of a wanted region may also use.
void Zell_Route_ConnectRegions(uint16_t candidate, uint16_t wanted);
void Zell_Route_ClearRegionConnections();
