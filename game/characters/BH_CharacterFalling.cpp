/*
 * Times how long a character moves along gravity and reports the start and the end of a fall once
 * each, on the frame it happens.
 */
#include "game/characters/BH_CharacterFalling.h"

BH_FallingWatch::Change BH_FallingWatch::Update(bool resting, bool downward, float dt) {
  if (resting) {
    const bool landed = m_bFalling;
    m_bFalling = false;
    m_fAirborne = 0.0f;
    return landed ? Change::kLanded : Change::kNone;
  }
  m_fAirborne = downward ? m_fAirborne + dt : 0.0f;
  // The negated comparison waits for strictly more than 0.2 s, and a fall already reported stays
  // silent until rest.
  if (m_bFalling || !(m_fAirborne > kBHFallingAfter)) return Change::kNone;
  m_bFalling = true;
  return Change::kStarted;
}
