#pragma once
// Spherical interpolation of node orientations for the splines and spline paths.

#include "engine/core/math/Kovan_Quaternion.h"

// The rotation a fraction t of the way from a to b along the shorter arc (b is negated
// when the two lie in opposite hemispheres), normalised. Nearly equal rotations are
// blended linearly, where the arc's sine would lose precision.
Kovan_Quaternion Kovan_Spline_Slerp(const Kovan_Quaternion& a, const Kovan_Quaternion& b, float t);
