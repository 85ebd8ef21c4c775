/*
 * Blends two quaternions by weighting each, adding them and scaling the sum back to unit length.
 */
#include "engine/core/curves/Kovan_SplineSlerp.h"

#include <cmath>

namespace {

// Cosines above this blend linearly.
constexpr float kNearlyParallel = 0.9995f;

Kovan_Quaternion Normalised(const Kovan_Quaternion& q) {
  const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  // A zero quaternion cannot be scaled to unit length, so identity replaces it before the
  // division.
  if (length <= 0.0f) return Kovan_Quaternion::Identity();
  const float inverse = 1.0f / length;
  return {q.x * inverse, q.y * inverse, q.z * inverse, q.w * inverse};
}

}  // namespace

Kovan_Quaternion Kovan_Spline_Slerp(const Kovan_Quaternion& a, const Kovan_Quaternion& b, float t) {
  float cosine = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // A quaternion and its negation are the same rotation, so flipping b's weight is enough to take
  // the shorter arc.
  const float sign = cosine < 0.0f ? -1.0f : 1.0f;
  cosine *= sign;
  float weightA = 1.0f - t;
  float weightB = t;
  if (cosine < kNearlyParallel) {
    const float angle = std::acos(cosine);
    const float inverseSine = 1.0f / std::sin(angle);
    // With 90 degrees between a and b and t = 0.5, both weights are sin(45°) / sin(90°), about
    // 0.707.
    weightA = std::sin((1.0f - t) * angle) * inverseSine;
    weightB = std::sin(t * angle) * inverseSine;
  }
  weightB *= sign;
  return Normalised({weightA * a.x + weightB * b.x, weightA * a.y + weightB * b.y,
                     weightA * a.z + weightB * b.z, weightA * a.w + weightB * b.w});
}
