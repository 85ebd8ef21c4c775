/*
 * Eases a value along two parabolas, one for each half of the duration, that meet with the same
 * value and velocity. Start works out the coefficients once, Advance only moves the clock, and the
 * getters evaluate the curve at that time. A duration of zero marks the resting state, in which
 * the end value alone counts.
 */
#include "game/player/BH_Ease.h"

void BH_Ease::Start(float end, float duration) {
  if (duration <= 0.0f) {
    Jump(end);
    return;
  }
  // Value and velocity come from the curve still running, so both must be read before the end,
  // clock and duration are overwritten.
  m_fStart = GetValue();
  m_fStartVelocity = GetVelocity();
  m_fEnd = end;
  m_fElapsed = 0.0f;
  m_fDuration = duration;
  m_fHalf = duration * 0.5f;
  // The middle velocity that covers the distance in the two halves, starting at the
  // present velocity and coming to rest at the end.
  m_fMidVelocity = (4.0f * (end - m_fStart) - m_fStartVelocity * duration) / (2.0f * duration);
  // From rest at 0 to 1 over 2 s, the middle velocity is 1, the accelerations are 1 and -1, and
  // the value at half time is 0.5.
  m_fFirstAcceleration = (m_fMidVelocity - m_fStartVelocity) / m_fHalf;
  m_fMid = m_fStart + m_fStartVelocity * m_fHalf + m_fFirstAcceleration * m_fHalf * m_fHalf * 0.5f;
  m_fSecondAcceleration = -m_fMidVelocity / m_fHalf;
}

void BH_Ease::Jump(float value) {
  m_fEnd = value;
  m_fDuration = 0.0f;
  m_fElapsed = 0.0f;
}

void BH_Ease::Advance(float dt) {
  if (!IsRunning()) return;
  m_fElapsed += dt;
  if (m_fElapsed > m_fDuration) m_fDuration = 0.0f;
}

float BH_Ease::GetValue() const {
  if (!IsRunning() || m_fElapsed >= m_fDuration) return m_fEnd;
  if (m_fElapsed < m_fHalf) {
    return m_fStart + m_fStartVelocity * m_fElapsed + m_fFirstAcceleration * m_fElapsed * m_fElapsed * 0.5f;
  }
  const float t = m_fElapsed - m_fHalf;
  return m_fMid + m_fMidVelocity * t + m_fSecondAcceleration * t * t * 0.5f;
}

float BH_Ease::GetVelocity() const {
  if (!IsRunning() || m_fElapsed >= m_fDuration) return 0.0f;
  if (m_fElapsed < m_fHalf) return m_fStartVelocity + m_fFirstAcceleration * m_fElapsed;
  return m_fMidVelocity + m_fSecondAcceleration * (m_fElapsed - m_fHalf);
}

float BH_Ease::GetFraction() const {
  if (!IsRunning() || m_fElapsed > m_fDuration) return 1.0f;
  return m_fElapsed / m_fDuration;
}
