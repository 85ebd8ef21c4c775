/*
 * Turns a node's position, radius and up direction into a world-axis box by extending it over the
 * eight corners of a box in the node's own frame.
 */
#include "zell/nav/Kovan_RouteNodeBox.h"

#include <algorithm>

#include "engine/core/math/Kovan_Matrix.h"
#include "zell/nav/Kovan_RouteDirections.h"

namespace {

constexpr float kMaxRise = 2.0f;
constexpr float kBelow = 0.1f;

}  // namespace

Kovan_Bounds Kovan_RouteNodeBox_Get(const Kovan_Vector3& position, float radius, uint8_t upDirection) {
  // The frame's second axis is the negated up direction.
  const Kovan_Matrix33 frame = Kovan_Matrix33::FromDirection(Kovan_RouteDirections_Get(upDirection));
  const Kovan_Vector3 first = frame.GetColumn(0), second = frame.GetColumn(1), third = frame.GetColumn(2);
  Kovan_Bounds box;
  // Up is negative on this axis: radius 3 spans -2 to 0.1, radius 0.5 spans -0.5 to 0.1.
  const float ys[2] = {-std::min(radius, kMaxRise), kBelow};
  for (float x : {-radius, radius}) {
    for (float y : ys) {
      for (float z : {-radius, radius}) box.Extend(position + first * x + second * y + third * z);
    }
  }
  return box;
}
