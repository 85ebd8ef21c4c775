#pragma once
// The box of a node in the graph's tree: the node's disc, up to min(radius, 2) metres
// above the centre along its up direction and 0.1 below, in world axes. The level writer
// builds the stored tree with it, so the engine's queries find what the writer meant.

#include "engine/core/math/Kovan_Bounds.h"
#include "zell/nav/Kovan_RouteGraph.h"

Kovan_Bounds Kovan_RouteNodeBox_Get(const Kovan_Vector3& position, float radius, uint8_t upDirection);
