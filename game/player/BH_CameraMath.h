#pragma once
// Small steps the player's camera views share: an eased step toward a target, the
// heading of an orientation, a view from look angles and a safe normalise.

#include <cmath>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"

// From a toward b by the factor: no change at 0 or below, or when already there; the
// target itself at 1 or above.
inline float BH_Camera_Lerp(float a, float b, float t) {
  if (a == b || t <= 0.0f) return a;
  if (t >= 1.0f) return b;
  return (1.0f - t) * a + t * b;
}

inline Kovan_Vector3 BH_Camera_Lerp(const Kovan_Vector3& a, const Kovan_Vector3& b, float t) {
  return {BH_Camera_Lerp(a.x, b.x, t), BH_Camera_Lerp(a.y, b.y, t), BH_Camera_Lerp(a.z, b.z, t)};
}

// The yaw of the forward axis (the third column) about the vertical.
inline float BH_Camera_Heading(const Kovan_Matrix33& orientation) {
  const Kovan_Vector3 forward = orientation.GetColumn(2);
  return std::atan2(forward.x, forward.z);
}

inline Kovan_Matrix33 BH_Camera_FromAngles(float pitch, float yaw) {
  const float angles[3] = {pitch, yaw, 0.0f};
  return Kovan_Matrix33::FromEuler(angles);
}

// A zero vector stays as it is.
inline Kovan_Vector3 BH_Camera_Normalised(Kovan_Vector3 v) {
  if (v.LengthSquared() > 0.0f) v.Normalise();
  return v;
}
