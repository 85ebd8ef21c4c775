/*
 * Limits how fast and how far a client actor's aim may move in a frame. Two free functions do the
 * work on plain data, one for the aim direction and one for the aim point, each choosing its rule
 * by aim mode. The BH_ActorClient methods at the end feed them the actor's transform, the mode
 * held in its state flags and the frame's game time. They store the result in the member they
 * read, so each frame goes on from the aim the last one left.
 */
#include "game/characters/BH_ActorAimLimits.h"

#include <algorithm>
#include <cmath>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "game/characters/BH_ActorClient.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kAimPointDistance = 10.0f;

// The rotation from `from` to `to` as an angle about an axis (the angle made positive).
float ArcBetween(const Kovan_Vector3& from, const Kovan_Vector3& to, Kovan_Vector3* axis) {
  Kovan_Quaternion arc;
  arc.SetShortestArc(from, to);
  float angle = arc.ToAxisAngle(axis);
  // Flipping the angle and the axis together leaves the same rotation, and lets callers compare
  // the angle directly with a cone or a step.
  if (angle < 0.0f) {
    angle = -angle;
    *axis = -*axis;
  }
  return angle;
}

Kovan_Vector3 Turn(const Kovan_Vector3& v, float angle, const Kovan_Vector3& axis) {
  Kovan_Quaternion q;
  q.SetAxisAngle(angle, axis);
  return q.RotateVector(v);
}

// `from` turned towards `to` by no more than `step` radians, normalised.
Kovan_Vector3 TurnTowards(const Kovan_Vector3& from, const Kovan_Vector3& to, float step) {
  // The smaller of angle and step makes the turn land on the target instead of swinging past it:
  // 0.04 radians left with a step of 0.1 turns by 0.04.
  Kovan_Vector3 axis;
  const float angle = ArcBetween(from, to, &axis);
  return Kovan_Normalised(Turn(from, std::min(angle, step), axis));
}

float Limit(float value, float bound) { return std::clamp(value, -bound, bound); }

// An aim outside the cone is not snapped to its edge but moves there by at most one step, so it
// may stay outside for several frames. With a cone of 1.0, an aim at 1.5 radians and a step of
// 0.1, the result lies at 1.4.
Kovan_Vector3 KeepInCone(const BH_AimLimits& limits, float step, const Kovan_Vector3& aim) {
  Kovan_Vector3 axis;
  const float angle = ArcBetween(limits.m_xConeReference, aim, &axis);
  if (angle <= limits.m_fDirectionCone) return aim;
  // Turning the reference about the axis that leads to the aim gives the edge point nearest to
  // that aim.
  const Kovan_Vector3 edge = Turn(limits.m_xConeReference, limits.m_fDirectionCone, axis);
  return TurnTowards(aim, edge, step);
}

struct YawPitch {
  float yaw;
  float pitch;
};

// Yaw is 0 along local z and pitch is positive towards -y. The clamp is there because rounding can
// leave a unit vector's y slightly past 1, where asin has no value.
YawPitch AnglesOf(const Kovan_Vector3& local) {
  return {std::atan2(local.x, local.z), std::asin(std::clamp(-local.y, -1.0f, 1.0f))};
}

// Mode 2's turn in the body's frame; the aim unchanged when an angle is not a number.
Kovan_Vector3 TurnInYawAndPitch(const BH_AimLimits& limits, const Kovan_Matrix33& orientation, float step,
                                const Kovan_Vector3& aim) {
  // The transpose of a rotation matrix is its inverse, so this takes world directions into the
  // body's frame.
  const Kovan_Matrix33 toLocal = orientation.Transposed();
  const YawPitch from = AnglesOf(Kovan_Normalised(toLocal.MultiplyVector(aim)));
  const YawPitch to = AnglesOf(Kovan_Normalised(toLocal.MultiplyVector(limits.m_xConeReference)));
  const float pitch = from.pitch + Limit(to.pitch - from.pitch, step);
  // fmod leaves a value between -2 pi and 2 pi, so one correction is enough to reach the short way
  // round. From yaw 3.0 to -3.0 the difference is -6.0, which becomes about 0.28.
  float yawDifference = std::fmod(to.yaw - from.yaw, 2.0f * kPi);
  if (yawDifference >= kPi) yawDifference -= 2.0f * kPi;
  if (yawDifference < -kPi) yawDifference += 2.0f * kPi;
  const float yaw = from.yaw + Limit(yawDifference, step);
  if (std::isnan(yaw) || std::isnan(pitch)) return aim;
  // The inverse of AnglesOf: yaw 0 and pitch 0 give (0, 0, 1).
  const Kovan_Vector3 local{std::cos(pitch) * std::sin(yaw), -std::sin(pitch),
                            std::cos(pitch) * std::cos(yaw)};
  return Kovan_Normalised(orientation.MultiplyVector(local));
}

Kovan_Vector3 Blend(const Kovan_Vector3& from, const Kovan_Vector3& to, float h) {
  return from * (1.0f - h) + to * h;
}

}  // namespace

Kovan_Vector3 BH_Aim_LimitDirection(int32_t mode, const BH_AimLimits& limits, const BH_AimBody& body,
                                    float dt, const Kovan_Vector3& aim) {
  const float step = limits.m_fTurnRate * dt;
  switch (mode) {
    case 1:
      return TurnTowards(aim, body.m_xOrientation.GetColumn(2), step);
    case 2:
      // The turn comes first and the cone is applied to its result. Each has the full step, so an
      // aim still outside the cone can move by more than one step in a frame.
      return KeepInCone(limits, step, TurnInYawAndPitch(limits, body.m_xOrientation, step, aim));
    case 4:
      return KeepInCone(limits, step, aim);
    default:
      return aim;
  }
}

Kovan_Vector3 BH_Aim_LimitPoint(int32_t mode, const BH_AimLimits& limits, const BH_AimBody& body, float dt,
                                const Kovan_Vector3& point) {
  // With a blend time of 0.2 a frame of 0.05 covers a quarter of the way. A blend time of zero or
  // less skips the division and goes straight to the target.
  const float h = limits.m_fBlendTime > 0.0f ? std::clamp(dt / limits.m_fBlendTime, 0.0f, 1.0f) : 1.0f;
  const Kovan_Vector3 forward = body.m_xOrientation.GetColumn(2);
  switch (mode) {
    case 1:
      return Blend(point, body.m_xPosition + forward * kAimPointDistance, h);
    case 2:
      return Blend(point, limits.m_xDefaultAimPoint, h);
    case 4: {
      const float length = point.Length();
      Kovan_Vector3 axis;
      const float angle = ArcBetween(forward, Kovan_Normalised(point), &axis);
      if (angle <= limits.m_fPointCone) return point;
      return Blend(point, Turn(forward, limits.m_fPointCone, axis) * length, h);
    }
    default:
      return point;
  }
}

// The client actor's aim -------------------------------------------------------------------

namespace {

int32_t AimModeOf(uint32_t actorFlags) {
  return static_cast<int32_t>((actorFlags >> kBHClientAimModeShift) & 0x7u);
}

}  // namespace

void BH_ActorClient::LimitAimDirection() {
  const BH_AimBody body{GetPositionRef(), GetOrientationRef()};
  m_xAimDirection = BH_Aim_LimitDirection(AimModeOf(m_uStateFlags), m_xAimLimits, body,
                                          Kovan_Time_GetClock().gameDelta, m_xAimDirection);
}

void BH_ActorClient::LimitAimPoint() {
  const BH_AimBody body{GetPositionRef(), GetOrientationRef()};
  m_xAimPoint = BH_Aim_LimitPoint(AimModeOf(m_uStateFlags), m_xAimLimits, body,
                                  Kovan_Time_GetClock().gameDelta, m_xAimPoint);
}

// Sets the aim to what mode 1 steers towards, without a turn or a blend. The direction must be set
// first because the point is built from it.
void BH_ActorClient::ResetAim() {
  m_xAimDirection = GetOrientationRef().GetColumn(2);
  m_xAimPoint = GetPositionRef() + m_xAimDirection * kAimPointDistance;
}
