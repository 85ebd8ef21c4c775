#include "game/player/BH_LookKick.h"

#include <algorithm>

namespace {

// A kick steps the offset toward its limit the way it points.
float Kick(BH_LookKickAxis& axis) {
  if (axis.m_bUp) {
    axis.m_fOffset = std::min(axis.m_fOffset + axis.m_fStep, axis.m_fMaximum);
    return axis.m_fStep;
  }
  axis.m_fOffset = std::max(axis.m_fOffset - axis.m_fStep, -axis.m_fMaximum);
  return -axis.m_fStep;
}

// Between kicks the offset comes back by a step a call, the last step only what is left.
float Recover(BH_LookKickAxis& axis) {
  const float offset = axis.m_fOffset;
  if (offset < 0.0f && offset >= -axis.m_fMaximum) {
    axis.m_fOffset = offset + axis.m_fStep;
    if (axis.m_fOffset <= 0.0f) return axis.m_fStep;
    axis.m_fOffset = 0.0f;
    return -offset;
  }
  if (offset > 0.0f && offset <= axis.m_fMaximum) {
    axis.m_fOffset = offset - axis.m_fStep;
    if (axis.m_fOffset >= 0.0f) return -axis.m_fStep;
    axis.m_fOffset = 0.0f;
    return -offset;
  }
  return 0.0f;
}

}  // namespace

void BH_LookKick::Apply(float dt, float* tilt, float* turn) {
  *tilt = 0.0f;
  *turn = 0.0f;
  if (m_bPending) {
    *tilt += dt * m_fRate;
    m_fAccumulated += dt * m_fRate;
    m_bPending = false;
    m_fRate = 0.0f;
    *turn += Kick(m_xTurn);
    *tilt += Kick(m_xTilt);
    return;
  }
  *tilt -= m_fDrift;
  *turn += Recover(m_xTurn);
  *tilt += Recover(m_xTilt);
}
