#include "game/player/BH_WeaponSway.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Pitch, yaw and roll of an orientation by rows; straight up or down the roll is 0.
Kovan_Vector3 Angles(const float (&m)[3][3]) {
  const float halfPi = std::numbers::pi_v<float> / 2.0f;
  if (-m[1][2] >= 1.0f) return {halfPi, std::atan2(m[0][1], m[2][1]), 0.0f};
  if (-m[1][2] <= -1.0f) return {-halfPi, std::atan2(-m[2][0], m[0][0]), 0.0f};
  return {std::asin(-m[1][2]), std::atan2(m[0][2], m[2][2]), std::atan2(m[1][0], m[1][1])};
}

float Damped(float value) {
  return std::clamp(value * kBHWeaponSwayDamping, -kBHWeaponSwayLimit, kBHWeaponSwayLimit);
}

}  // namespace

Kovan_Vector3 BH_WeaponSway::Step(const float (&camera)[3][3], float aimBlend) {
  const Kovan_Vector3 angles = Angles(camera);
  const Kovan_Vector3 change = angles - m_xLastAngles;
  // A change beyond pi (its squares summed) is a cut, not a turn: the last change holds.
  if (!(change.LengthSquared() > std::numbers::pi_v<float>)) m_xLastDelta = (change + m_xLastDelta) * 0.5f;
  m_xSway = {Damped(m_xLastDelta.x + m_xSway.x), Damped(-(m_xLastDelta.y + m_xSway.y)),
             Damped(m_xLastDelta.z + m_xSway.z)};
  m_xLastAngles = angles;
  const float k = std::clamp(1.0f - (aimBlend - 0.3f), 0.0f, 1.0f) * 0.25f;
  const Kovan_Vector3 up{camera[0][1], camera[1][1], camera[2][1]};
  const Kovan_Vector3 right{camera[0][0], camera[1][0], camera[2][0]};
  return up * (m_xSway.x * k) + right * (m_xSway.y * k);
}

BH_WeaponSway& BH_WeaponSway_Get() {
  static BH_WeaponSway sway;
  return sway;
}
