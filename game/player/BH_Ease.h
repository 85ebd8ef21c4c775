#pragma once
// BH_Ease: one value eased to a new one over a duration, accelerating through the first
// half and braking through the second so that it arrives at rest. A transition started
// while another runs starts from the value and velocity of that moment, so a reversed
// blend turns round smoothly. Without a transition the value is the last end value.

class BH_Ease {
 public:
  explicit BH_Ease(float value = 0.0f) : m_fEnd(value) {}

  // From the present value and velocity to `end` over `duration` seconds (0: at once).
  void Start(float end, float duration);
  // At `value` at once, at rest.
  void Jump(float value);
  void Advance(float dt);

  float GetValue() const;
  float GetVelocity() const;
  // How much of the transition has run: 1 without one or once it is over.
  float GetFraction() const;
  bool IsRunning() const { return m_fDuration > 0.0f; }

 private:
  float m_fStart = 0.0f;
  float m_fMid = 0.0f;
  float m_fEnd;
  float m_fStartVelocity = 0.0f;
  float m_fMidVelocity = 0.0f;
  float m_fFirstAcceleration = 0.0f;
  float m_fSecondAcceleration = 0.0f;
  float m_fDuration = 0.0f;
  float m_fHalf = 0.0f;
  float m_fElapsed = 0.0f;
};
