/*
 * Turns facing, aim and look step by step toward what callers asked for. The SetDesired calls only
 * store a goal; the update calls move the current value, by a limited angle each time. Each update
 * takes world vectors into the owner's frame, works there on yaw and pitch, and turns the result
 * back, so the stored values stay in world space. An update with dt 0 changes nothing.
 */
#include "game/ai/BH_AIChannels.h"

#include <algorithm>
#include <cmath>

namespace {

// Compared with a squared length, so vectors less than 0.001 apart count as equal.
constexpr float kSame = 1e-6f;
constexpr float kHalfPi = 0.5f * kBHAIPi;
constexpr float kTurnRequestYaw = 1.3962634f;  // 80 degrees
constexpr float kRigPace = 1.7f;
constexpr float kLookDistance = 10.0f;

// Dot products with the axes undo ToWorld only while the frame's columns are unit length and at
// right angles.
Kovan_Vector3 ToLocal(const Kovan_Matrix33& frame, const Kovan_Vector3& v) {
  return {Kovan_Dot(frame.GetColumn(0), v), Kovan_Dot(frame.GetColumn(1), v),
          Kovan_Dot(frame.GetColumn(2), v)};
}

Kovan_Vector3 ToWorld(const Kovan_Matrix33& frame, const Kovan_Vector3& v) {
  return frame.GetColumn(0) * v.x + frame.GetColumn(1) * v.y + frame.GetColumn(2) * v.z;
}

Kovan_Vector3 Flattened(Kovan_Vector3 v) {
  v.y = 0.0f;
  v.Normalise();
  return v;
}

bool Differ(const Kovan_Vector3& a, const Kovan_Vector3& b) { return (a - b).LengthSquared() >= kSame; }

// Yaw is 0 along the third axis and grows toward the first; positive pitch points down, which is
// why FromYawPitch negates the sine.
float Yaw(const Kovan_Vector3& v) { return std::atan2(v.x, v.z); }
float Pitch(const Kovan_Vector3& v) { return std::asin(std::clamp(-v.y, -1.0f, 1.0f)); }

Kovan_Vector3 FromYawPitch(float yaw, float pitch) {
  return {std::cos(pitch) * std::sin(yaw), -std::sin(pitch), std::cos(pitch) * std::cos(yaw)};
}

float Clamped(float value, float limit) { return std::clamp(value, -limit, limit); }

}  // namespace

// fmod keeps the sign and leaves less than a full turn, so one correction is enough: 3 pi gives
// pi, then -pi.
float BH_Math_WrapAngle(float angle) {
  const float r = std::fmod(angle, 2.0f * kBHAIPi);
  if (r < -kBHAIPi) return r + 2.0f * kBHAIPi;
  if (r >= kBHAIPi) return r - 2.0f * kBHAIPi;
  return r;
}

BH_AIChannels::BH_AIChannels() {
  m_xFacing.m_fRate = kBHAIFacingRate;
  m_xAim.m_fRate = kBHAIAimRate;
  m_xLook.m_fRate = kBHAILookRate;
}

void BH_AIChannels::Snap(const Kovan_Matrix33& frame, const Kovan_Vector3& position) {
  const Kovan_Vector3 forward = frame.GetColumn(2);
  m_xFacing.m_xCurrent = m_xFacing.m_xDesired = forward;
  SetAim(forward);
  SetLookPoint(position + kLookDistance * forward);
}

Kovan_Vector3 BH_AIChannels::SetDesiredFacing(const Kovan_Vector3& direction) {
  m_xFacing.m_xDesired = direction;
  return m_xFacing.m_xCurrent;
}

Kovan_Vector3 BH_AIChannels::SetDesiredAim(const Kovan_Vector3& direction) {
  m_xAim.m_xDesired = direction;
  return m_xAim.m_xCurrent;
}

Kovan_Vector3 BH_AIChannels::SetDesiredLookPoint(const Kovan_Vector3& point) {
  m_xLook.m_xDesired = point;
  return m_xLook.m_xCurrent;
}

void BH_AIChannels::SetFacingFromWorld(const Kovan_Matrix33& frame, const Kovan_Vector3& direction) {
  m_xFacing.m_xCurrent = m_xFacing.m_xDesired = ToWorld(frame, Flattened(ToLocal(frame, direction)));
}

void BH_AIChannels::UpdateFacing(float dt, const Kovan_Matrix33& frame) {
  if (dt == 0.0f) return;
  const Kovan_Vector3 current = Flattened(ToLocal(frame, m_xFacing.m_xCurrent));
  const Kovan_Vector3 desired = Flattened(ToLocal(frame, m_xFacing.m_xDesired));
  Kovan_Vector3 next = desired;
  if (Differ(current, desired)) {
    // Wrapping picks the short way round: from 170 to -170 degrees the difference of -340 becomes
    // 20. At pi radians per second and dt 0.1 the step is at most 18 degrees.
    const float step = Clamped(BH_Math_WrapAngle(Yaw(desired) - Yaw(current)), m_xFacing.m_fRate * dt);
    const float yaw = Yaw(current) + step;
    next = {std::sin(yaw), 0.0f, std::cos(yaw)};
  }
  m_xFacing.m_xCurrent = ToWorld(frame, next);
}

bool BH_AIChannels::UpdateAim(float dt, const Kovan_Matrix33& frame, const BH_AIAimRig& rig, float* turnYaw) {
  if (dt == 0.0f || !Differ(m_xAim.m_xCurrent, m_xAim.m_xDesired)) return false;
  const Kovan_Vector3 current = ToLocal(frame, m_xAim.m_xCurrent);
  const Kovan_Vector3 desired = ToLocal(frame, m_xAim.m_xDesired);
  float limit = m_xAim.m_fRate * dt;
  float yawStep = BH_Math_WrapAngle(Yaw(desired) - Yaw(current));
  bool turn = false;
  if (rig.m_bPresent && rig.m_bTurning) {
    limit = rig.m_fTurnSpeed * dt * kRigPace;
    // Against the rig's turn the long way round, the aim follows the rig.
    if (yawStep * limit < 0.0f && std::fabs(yawStep) > kHalfPi) yawStep = limit;
    // The limit carried the sign of the rig's turn for the test above; Clamped needs it
    // non-negative, as its lower bound is -limit.
    limit = std::fabs(limit);
  } else if (rig.m_bPresent && std::fabs(Yaw(desired)) > kTurnRequestYaw) {
    turn = true;
    *turnYaw = Yaw(desired);
  }
  // With 120 degrees desired the aim stops at 90, while a turn request passes on the full 120.
  const float yaw = Clamped(Yaw(current) + Clamped(yawStep, limit), kHalfPi);
  const float pitch = Pitch(current) + Clamped(Pitch(desired) - Pitch(current), limit);
  m_xAim.m_xCurrent = ToWorld(frame, FromYawPitch(yaw, pitch));
  return turn;
}

void BH_AIChannels::UpdateLook(float dt, const Kovan_Matrix33& frame, const Kovan_Vector3& eye) {
  if (dt == 0.0f) return;
  Kovan_Vector3 current = m_xLook.m_xCurrent - eye;
  Kovan_Vector3 desired = m_xLook.m_xDesired - eye;
  const float distance = desired.Normalise();
  current.Normalise();
  if (!Differ(current, desired)) return;
  const Kovan_Vector3 from = ToLocal(frame, current), to = ToLocal(frame, desired);
  const float limit = m_xLook.m_fRate * dt;
  const float yaw = Yaw(from) + Clamped(BH_Math_WrapAngle(Yaw(to) - Yaw(from)), limit);
  const float pitch = Pitch(from) + Clamped(Pitch(to) - Pitch(from), limit);
  // Only the direction is rate-limited: the point takes the desired point's distance from the eye
  // at once.
  m_xLook.m_xCurrent = eye + distance * ToWorld(frame, FromYawPitch(yaw, pitch));
}
