#pragma once
// BH_LookKick: the kick a shot gives the player's look, which the weapon's firing fills
// and the look takes once a frame. A pending kick throws the tilt up at its rate for the
// frame and steps the turn and tilt offsets toward their limits; otherwise the look drifts
// back by a fixed step a call until the offsets are 0 again (per call, not scaled by time).

struct BH_LookKickAxis {
  float m_fStep = 0.0f;
  float m_fOffset = 0.0f;
  float m_fMaximum = 0.0f;
  bool m_bUp = false;
};

struct BH_LookKick {
  float m_fAccumulated = 0.0f;
  float m_fRate = 0.0f;
  float m_fDrift = 0.0f;
  bool m_bPending = false;
  BH_LookKickAxis m_xTurn;
  BH_LookKickAxis m_xTilt;

  // This frame's tilt and turn (radians) to add to the look.
  void Apply(float dt, float* tilt, float* turn);
};
