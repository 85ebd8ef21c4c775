#pragma once
// The local player's walking, running, sprinting and strafing: the controller's move
// vector (x strafe, z forward, -1..1) becomes a velocity in the character's facing frame.
// The forward speed ramps between the run and sprint speeds and a slow factor between 1
// and 0.5, both over the ramp time; the stick's disc fills the square before two response
// curves shape each axis.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

struct Kovan_LineSegment;

inline constexpr int32_t kBHResponseKnots = 11;  // 0.0, 0.1, ..., 1.0

struct BH_LocomotionTuning {
  float m_fCrouchStrafeLeft = 1.0f;
  float m_fCrouchStrafeRight = 1.0f;
  float m_fCrouchForward = 1.0f;
  float m_fCrouchBackward = 1.0f;
  float m_fStrafeLeft = 1.5f;
  float m_fStrafeRight = 1.5f;
  float m_fRun = 1.5f;
  float m_fBackward = 1.5f;
  float m_fSprint = 3.0f;
  float m_fRampTime = 0.2f;
  float m_fZoomFactor = 0.5f;
  // Side axis, then forward axis; every knot maps to itself unless tuned.
  float m_aafResponse[2][kBHResponseKnots] = {
      {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f},
      {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f}};
};

struct BH_LocomotionFrame {
  Kovan_Vector3 m_xMove;  // the controller's move vector, zero when it may not move the character
  bool m_bSprint = false;
  bool m_bSlow = false;
  bool m_bCrouched = false;
  bool m_bZoomed = false;
  float m_fDt = 0.0f;
};

class BH_CharacterLocomotion {
 public:
  explicit BH_CharacterLocomotion(const BH_LocomotionTuning& tuning = {});

  // The velocity (units per second) in the facing frame; the ramps advance by the frame.
  Kovan_Vector3 Step(const BH_LocomotionFrame& frame);
  // Side and forward speed over the run speed (the heart rate and the HUD read it).
  float GetSpeedRatio() const { return m_fSpeedRatio; }
  float GetForwardSpeed() const { return m_fForwardSpeed; }
  float GetSlowFactor() const { return m_fSlowFactor; }
  const BH_LocomotionTuning& GetTuning() const { return m_xTuning; }

 private:
  void AdvanceRamps(const BH_LocomotionFrame& frame);
  float Respond(int32_t axis, float value) const;

  BH_LocomotionTuning m_xTuning;
  float m_fForwardSpeed;
  float m_fSlowFactor = 1.0f;
  float m_fSpeedRatio = 0.0f;
};

// A character bound to a path segment and running no move walks along it: the velocity
// keeps its length and turns onto the segment's direction, the way its share of it points
// (none when it has none). Off the segment the character is pulled back toward its
// nearest point by that offset, but at most 0.3 a second.
Kovan_Vector3 BH_Locomotion_AlongPath(const Kovan_Vector3& velocity, const Kovan_Vector3& position,
                                      const Kovan_LineSegment& segment);
