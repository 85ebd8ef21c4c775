#pragma once
// Which node an agent stands on: the nearest node its filter allows, the current node
// kept up to date through the steering links, and a point snapped into a node.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"
#include "zell/route/Zell_RouteNodeFilter.h"

// Nodes within 2 m on every axis whose up direction lies within 50 degrees of the
// reference (whatever the filter's orientation flag), the first of the nearest by
// |point - centre| - radius; 0xFFFF when none.
bool Zell_Route_FindNearestNodeFiltered(const Kovan_Vector3& point, uint16_t* node,
                                        const Zell_RouteNodeFilter& filter);
// The current node or a neighbour over a usable steering link, whichever contains the
// point with the nearest centre; otherwise the nearest filtered node.
uint16_t Zell_Route_UpdateCurrentNode(const Kovan_Vector3& point, uint16_t* node,
                                      const Zell_RouteNodeFilter& filter);
// Into the nearest filtered node (0.5 m inside its rim) and onto its level.
void Zell_Route_SnapToNode(Kovan_Vector3* point, const Zell_RouteNodeFilter& filter);
