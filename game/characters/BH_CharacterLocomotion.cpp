/*
 * Turns the controller's move vector into a velocity in the facing frame, and can bend a velocity
 * onto a path segment. A step advances the speed ramps first, then shapes the stick input, picks
 * the speeds by stance and direction, and scales the result. The ramps persist between steps, so a
 * step belongs to exactly one frame of time.
 */
#include "game/characters/BH_CharacterLocomotion.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/queries/Kovan_LineRegistry.h"

namespace {

// The animations' root motion is a third of the tuned speeds' units.
constexpr float kVelocityScale = 3.0f;
constexpr float kSlowest = 0.5f;
// A character nearer its path than this stands on it; one further off is pulled back at
// most this fast.
constexpr float kOnPath = 1e-6f;
constexpr float kPathPull = 0.3f;

}  // namespace

BH_CharacterLocomotion::BH_CharacterLocomotion(const BH_LocomotionTuning& tuning)
    : m_xTuning(tuning), m_fForwardSpeed(tuning.m_fRun) {}

void BH_CharacterLocomotion::AdvanceRamps(const BH_LocomotionFrame& frame) {
  const BH_LocomotionTuning& t = m_xTuning;
  // With a 0.2 s ramp and a 0.02 s frame the share is 0.1: the forward speed moves 0.15 and the
  // slow factor 0.05, so both cross their range in ten frames. A ramp time of zero jumps to the
  // end at once.
  const float share = t.m_fRampTime > 0.0f ? frame.m_fDt / t.m_fRampTime : 1.0f;
  const float sprintStep = share * (t.m_fSprint - t.m_fRun);
  m_fForwardSpeed = frame.m_bSprint ? std::min(m_fForwardSpeed + sprintStep, t.m_fSprint)
                                    : std::max(m_fForwardSpeed - sprintStep, t.m_fRun);
  const float slowStep = share * (1.0f - kSlowest);
  m_fSlowFactor =
      frame.m_bSlow ? std::max(m_fSlowFactor - slowStep, kSlowest) : std::min(m_fSlowFactor + slowStep, 1.0f);
}

float BH_CharacterLocomotion::Respond(int32_t axis, float value) const {
  const float position = std::clamp(value, 0.0f, 1.0f) * (kBHResponseKnots - 1);
  // The last knot is held back by one so that knot + 1 stays in the curve: a value of 1.0 gives
  // position 10, knot 9 and f 1. A value of 0.25 lies halfway between knots 2 and 3.
  const int32_t knot = std::min(static_cast<int32_t>(position), kBHResponseKnots - 2);
  const float* curve = m_xTuning.m_aafResponse[axis];
  const float f = position - static_cast<float>(knot);
  return std::clamp(curve[knot] + f * (curve[knot + 1] - curve[knot]), 0.0f, 1.0f);
}

Kovan_Vector3 BH_CharacterLocomotion::Step(const BH_LocomotionFrame& frame) {
  AdvanceRamps(frame);
  const Kovan_Vector3& move = frame.m_xMove;
  float a = std::fabs(move.x);
  float b = std::fabs(move.z);
  const float length = std::sqrt(a * a + b * b);
  if (length > 1.0f) {
    a /= length;
    b /= length;
  }
  // The unit disc is stretched onto the unit square, so that a full diagonal is full speed on both axes.
  if (a > 0.0f && b > 0.0f) {
    const float r = std::min(a, b) / std::max(a, b);
    // An input of (0.6, 0.8) has r 0.75 and stretch 1.25, and becomes (0.75, 1.0).
    const float stretch = std::sqrt(r * r + 1.0f);
    a *= stretch;
    b *= stretch;
  }
  // The curves work on magnitudes; the sign comes back here and then selects left or right,
  // forward or backward.
  a = std::copysign(Respond(0, a), move.x);
  b = std::copysign(Respond(1, b), move.z);
  const BH_LocomotionTuning& t = m_xTuning;
  float side = 0.0f;
  float forward = 0.0f;
  if (frame.m_bCrouched) {
    side = a < 0.0f ? t.m_fCrouchStrafeLeft : t.m_fCrouchStrafeRight;
    forward = b < 0.0f ? t.m_fCrouchBackward : t.m_fCrouchForward;
  } else {
    side = a < 0.0f ? t.m_fStrafeLeft : t.m_fStrafeRight;
    // The sprint ramp reaches the result only here, though it also advances while the character
    // crouches or backs up.
    forward = b < 0.0f ? t.m_fBackward : m_fForwardSpeed;
  }
  side *= m_fSlowFactor * a;
  forward *= m_fSlowFactor * b;
  if (frame.m_bZoomed) {
    side *= t.m_fZoomFactor;
    forward *= t.m_fZoomFactor;
  }
  // Taken before the velocity scale and without the vertical part: a full run ahead gives 1, a
  // full sprint 2 with the default speeds.
  m_fSpeedRatio = t.m_fRun > 0.0f ? std::sqrt(side * side + forward * forward) / t.m_fRun : 0.0f;
  return {side * kVelocityScale, move.y * kVelocityScale, forward * kVelocityScale};
}

Kovan_Vector3 BH_Locomotion_AlongPath(const Kovan_Vector3& velocity, const Kovan_Vector3& position,
                                      const Kovan_LineSegment& segment) {
  const Kovan_Vector3 direction = Kovan_LineSegment_Direction(segment);
  const float along = Kovan_Dot(velocity, direction);
  const float sign = along > 0.0f ? 1.0f : (along < 0.0f ? -1.0f : 0.0f);
  // A velocity of (3, 0, 4) on a segment along z becomes (0, 0, 5); one square to the segment
  // becomes zero.
  Kovan_Vector3 result = direction * (sign * velocity.Length());
  Kovan_Vector3 off = position - Kovan_LineSegment_ClosestPoint(segment, position);
  const float distance = off.Length();
  if (distance <= kOnPath) return result;
  // An offset of 0.6 is halved to 0.3, while one of 0.1 is taken as it is.
  if (distance > kPathPull) off = off * (kPathPull / distance);
  return result - off;
}
