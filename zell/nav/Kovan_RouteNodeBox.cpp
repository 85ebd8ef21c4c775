#include "zell/nav/Kovan_RouteNodeBox.h"

#include <algorithm>
#include <cmath>

#include "zell/nav/Kovan_RouteDirections.h"

namespace {

constexpr float kMaxRise = 2.0f;
constexpr float kBelow = 0.1f;

// Two unit axes square to the direction and to each other.
void Perpendiculars(const Kovan_Vector3& axis, Kovan_Vector3* first, Kovan_Vector3* third) {
  const Kovan_Vector3 helper =
      std::fabs(axis.x) < 0.9f ? Kovan_Vector3{1.0f, 0.0f, 0.0f} : Kovan_Vector3{0.0f, 0.0f, 1.0f};
  const Kovan_Vector3 a = Kovan_Cross(helper, axis);
  *first = a * (1.0f / a.Length());
  *third = Kovan_Cross(axis, *first);
}

}  // namespace

Kovan_Bounds Kovan_RouteNodeBox_Get(const Kovan_Vector3& position, float radius, uint8_t upDirection) {
  const Kovan_Vector3 second = -Kovan_RouteDirections_Get(upDirection);
  Kovan_Vector3 first, third;
  Perpendiculars(second, &first, &third);
  Kovan_Bounds box;
  const float ys[2] = {-std::min(radius, kMaxRise), kBelow};
  for (float x : {-radius, radius}) {
    for (float y : ys) {
      for (float z : {-radius, radius}) box.Extend(position + first * x + second * y + third * z);
    }
  }
  return box;
}
