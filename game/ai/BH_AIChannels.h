#pragma once
// The three channels through which an AI character's agent turns its body, its aim and
// its look: each has a current and a desired value and moves the current one toward the
// desired one at a limited rate, in the owner's frame (yaw about its up axis, pitch
// above it). Facing and aim are unit directions, the look a world point. The aim never
// turns more than 90 degrees to either side of the body; while the desired aim lies more
// than 80 degrees to the side the body is asked to turn (once a frame), unless the
// skin's secondary-motion rig is turning already, which then sets the aim's pace.

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"

inline constexpr float kBHAIPi = 3.14159265358979f;
inline constexpr float kBHAIFacingRate = kBHAIPi;
inline constexpr float kBHAIAimRate = kBHAIPi;
inline constexpr float kBHAILookRate = 4.0f * kBHAIPi;

// The skin's secondary-motion rig as the aim sees it.
struct BH_AIAimRig {
  bool m_bPresent = false;
  bool m_bTurning = false;
  float m_fTurnSpeed = 0.0f;  // radians per second
};

struct BH_AIChannel {
  Kovan_Vector3 m_xCurrent;
  Kovan_Vector3 m_xDesired;
  float m_fRate = 0.0f;
};

class BH_AIChannels {
 public:
  BH_AIChannels();

  // The owner's forward axis (its frame's third column) for facing and aim; the look 10 m
  // along it.
  void Snap(const Kovan_Matrix33& frame, const Kovan_Vector3& position);
  // Each returns the channel's current value.
  Kovan_Vector3 SetDesiredFacing(const Kovan_Vector3& direction);
  Kovan_Vector3 SetDesiredAim(const Kovan_Vector3& direction);
  Kovan_Vector3 SetDesiredLookPoint(const Kovan_Vector3& point);
  void SetAim(const Kovan_Vector3& direction) { m_xAim.m_xCurrent = m_xAim.m_xDesired = direction; }
  void SetLookPoint(const Kovan_Vector3& point) { m_xLook.m_xCurrent = m_xLook.m_xDesired = point; }
  // The direction with its vertical part (in the owner's frame) taken out.
  void SetFacingFromWorld(const Kovan_Matrix33& frame, const Kovan_Vector3& direction);
  void SetAimRate(float rate) { m_xAim.m_fRate = rate; }

  void UpdateFacing(float dt, const Kovan_Matrix33& frame);
  // True when the body is asked to turn toward the yaw (radians, in the owner's frame).
  bool UpdateAim(float dt, const Kovan_Matrix33& frame, const BH_AIAimRig& rig, float* turnYaw);
  void UpdateLook(float dt, const Kovan_Matrix33& frame, const Kovan_Vector3& eye);

  const BH_AIChannel& Facing() const { return m_xFacing; }
  const BH_AIChannel& Aim() const { return m_xAim; }
  const BH_AIChannel& Look() const { return m_xLook; }

 private:
  BH_AIChannel m_xFacing;
  BH_AIChannel m_xAim;
  BH_AIChannel m_xLook;
};

// The angle in [-pi, pi).
float BH_Math_WrapAngle(float angle);
