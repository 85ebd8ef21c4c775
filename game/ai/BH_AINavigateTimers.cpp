/*
 * Both clocks advance by the dt of each Update, whose answer tells the caller when to act.
 */
#include "game/ai/BH_AINavigateTimers.h"

#include <cmath>

namespace {

constexpr float kPaceTolerance = 0.25f;
constexpr float kLeastExpectedPace = 0.01f;

}  // namespace

bool BH_AINavigateStuckWatch::Update(float dt, float expected, float actual) {
  m_fBudget -= expected * dt;
  // The budget drains by expected travel, not actual, and once overrun answers true each step
  // until SetBudget renews it; Reset clears only the stuck time.
  if (m_fBudget < 0.0f) return true;
  if (expected == 0.0f && actual == 0.0f) return false;
  // The tolerance scales with the pace: at an expected 2, speeds from 1.5 to 2.5 clear the stuck
  // time.
  if (std::fabs(expected - actual) > kPaceTolerance * expected || expected < kLeastExpectedPace) {
    m_fStuckTime += dt;
  } else {
    m_fStuckTime = 0.0f;
  }
  return m_fStuckTime > kBHStuckSeconds;
}

bool BH_AINavigateFlinchGuard::Start() {
  if (m_bRunning) return false;
  m_bRunning = true;
  m_fTime = kBHFlinchGuardSeconds;
  return true;
}

bool BH_AINavigateFlinchGuard::Update(float dt) {
  if (!m_bRunning) return false;
  m_fTime -= dt;
  if (m_fTime >= 0.0f) return false;
  m_bRunning = false;
  return true;
}
