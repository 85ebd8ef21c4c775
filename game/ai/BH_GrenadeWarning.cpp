/*
 * Adds up sighted time and restarts from zero at each warning.
 */
#include "game/ai/BH_GrenadeWarning.h"

bool BH_GrenadeWarning::Update(float dt, bool grenadeInSight) {
  if (!grenadeInSight) return false;
  m_fTimer += dt;
  if (m_fTimer < kBHGrenadeWarningPeriod) return false;
  m_fTimer = 0.0f;
  return true;
}
