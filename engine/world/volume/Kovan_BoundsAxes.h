#pragma once
// Axis-indexed access to boxes and vectors (axis 0 = x, 1 = y, 2 = z), for the
// collision code that runs the same test on each axis in turn.

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Vector.h"

inline float Kovan_Axis(const Kovan_Vector3& v, int axis) {
  return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}
inline float& Kovan_Axis(Kovan_Vector3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }
inline float Kovan_BoundsMin(const Kovan_Bounds& b, int axis) {
  return axis == 0 ? b.minX : (axis == 1 ? b.minY : b.minZ);
}
inline float Kovan_BoundsMax(const Kovan_Bounds& b, int axis) {
  return axis == 0 ? b.maxX : (axis == 1 ? b.maxY : b.maxZ);
}
inline float& Kovan_BoundsMin(Kovan_Bounds& b, int axis) {
  return axis == 0 ? b.minX : (axis == 1 ? b.minY : b.minZ);
}
inline float& Kovan_BoundsMax(Kovan_Bounds& b, int axis) {
  return axis == 0 ? b.maxX : (axis == 1 ? b.maxY : b.maxZ);
}
