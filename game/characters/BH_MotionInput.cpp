/*
 * Turns requested speed and heading into the motion a character shows. Without smoothers,
 * SetMotion ramps the stored values toward the request at limited rates. With them, it only queues
 * timed samples, and GetSpeed and GetHeading play these back and store the result.
 * BH_Locomotion_SelectBands keeps no state and maps a speed to the bands to blend.
 */
#include "game/characters/BH_MotionInput.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;
// Older samples are not played against: the newest is shown as it is.
constexpr float kStaleSeconds = 5.0f;

}  // namespace

float BH_Angle_WrapSigned(float angle) {
  // Gives [-pi, pi): 3.5 pi becomes -0.5 pi. The second test catches rounding that lands on pi
  // itself.
  const float wrapped = angle - kTwoPi * std::floor((angle + kPi) / kTwoPi);
  return wrapped >= kPi ? wrapped - kTwoPi : wrapped;
}

float BH_Angle_WrapPositive(float angle) {
  const float wrapped = angle - kTwoPi * std::floor(angle / kTwoPi);
  // A tiny negative angle plus a full turn can round to exactly two pi, which must come out as 0.
  return wrapped >= kTwoPi ? 0.0f : wrapped;
}

void BH_NetSmoother::Add(float value, float now) {
  // Two slots alternate: m_iNext is the older one, overwritten next. Time 0 marks an empty slot,
  // and a sample no later than the newest is dropped.
  const int32_t newest = 1 - m_iNext;
  if (m_afTime[newest] != 0.0f && !(now > m_afTime[newest])) return;
  m_afValue[m_iNext] = value;
  m_afTime[m_iNext] = now;
  m_iNext = 1 - m_iNext;
}

float BH_NetSmoother::Evaluate(float now, uint32_t frame) {
  // Repeated calls in one frame return the same value, even if a sample arrived in between.
  if (frame == m_uFrame) return m_fOutput;
  m_uFrame = frame;
  const int32_t newest = 1 - m_iNext;
  const int32_t other = m_iNext;
  if (m_afTime[newest] == 0.0f) return m_fOutput;
  if (m_afTime[other] > 0.0f && m_afTime[other] > now - kStaleSeconds) {
    m_fOutput = Interpolate(m_afValue[other], m_afValue[newest], m_afTime[other], m_afTime[newest], now);
  } else {
    m_fOutput = m_afValue[newest];
  }
  return m_fOutput;
}

float BH_NetSmoother::Interpolate(float older, float newer, float olderTime, float newerTime,
                                  float now) const {
  const float interval = newerTime - olderTime;
  // Playback runs one interval late: with samples 2 at 1.0 s and 4 at 1.2 s, time 1.3 gives 3.
  // After 1.4 it holds 4.
  const float f = interval > 0.0f ? std::clamp((now - newerTime) / interval, 0.0f, 1.0f) : 1.0f;
  return (1.0f - f) * older + f * newer;
}

float BH_NetAngleSmoother::Interpolate(float older, float newer, float olderTime, float newerTime,
                                       float now) const {
  // Takes the short way round: from 6.2 to 0.1 the newer becomes about 6.38. The result may pass a
  // full turn, so GetHeading wraps it.
  if (newer - older > kPi) newer -= kTwoPi;
  if (older - newer > kPi) newer += kTwoPi;
  return BH_NetSmoother::Interpolate(older, newer, olderTime, newerTime, now);
}

BH_MotionInput::BH_MotionInput(bool localPlayer) {
  if (localPlayer) return;
  // If an allocation fails the pointer is null, and that value is ramped as for the local player.
  m_pxSpeed = new (std::nothrow) BH_NetSmoother();
  m_pxHeading = new (std::nothrow) BH_NetAngleSmoother();
}

BH_MotionInput::~BH_MotionInput() {
  delete m_pxSpeed;
  delete m_pxHeading;
}

void BH_MotionInput::SetMotion(float speed, float heading, float dt, float now) {
  if (m_pxSpeed != nullptr) {
    m_pxSpeed->Add(speed, now);
  } else {
    // From rest the new heading is taken at once; stopping keeps the facing.
    if (m_fSpeed < kBHMotionStopSpeed) {
      m_fHeading = BH_Angle_WrapPositive(heading);
    } else if (speed < kBHMotionStopSpeed) {
      heading = m_fHeading;
    }
    const float step = kBHMotionSpeedRate * dt;
    m_fSpeed += std::clamp(speed - m_fSpeed, -step, step);
  }
  if (m_pxHeading != nullptr) {
    m_pxHeading->Add(heading, now);
  } else {
    const float turn = kBHMotionTurnRate * dt;
    m_fHeading = BH_Angle_WrapPositive(m_fHeading +
                                       std::clamp(BH_Angle_WrapSigned(heading - m_fHeading), -turn, turn));
  }
}

float BH_MotionInput::GetSpeed(float now, uint32_t frame) {
  if (m_pxSpeed != nullptr) m_fSpeed = m_pxSpeed->Evaluate(now, frame);
  return m_fSpeed;
}

float BH_MotionInput::GetHeading(float now, uint32_t frame) {
  if (m_pxHeading != nullptr) m_fHeading = BH_Angle_WrapPositive(m_pxHeading->Evaluate(now, frame));
  return m_fHeading;
}

BH_LocomotionBands BH_Locomotion_SelectBands(float speed, bool crouchingOrAiming) {
  const float t = std::clamp(speed, 0.0f, 2.0f);
  BH_LocomotionBands bands;
  float v = 0.0f;
  if (crouchingOrAiming) {
    v = t;
  } else if (t < 0.5f) {
    v = 2.0f * t;
  } else if (t < 1.0f) {
    bands.m_iLower = 1;
    v = 2.0f * (t - 0.5f);
  } else {
    bands.m_iLower = 2;
    v = t - 1.0f;
  }
  // Speed 0.8 when upright gives lower band 1 and weight 0.6, so band 2 is the dominant one.
  bands.m_iBand = v >= 1.0f ? bands.m_iLower + 1 : bands.m_iLower + (v >= 0.5f ? 1 : 0);
  bands.m_fWeight = std::min(v, 1.0f);
  return bands;
}
