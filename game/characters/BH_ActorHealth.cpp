/*
 * Works on health values handed in by the caller, who has to store what Regenerate returns. A new
 * tuning restores all segments, while the quiet-spell clock and the damage tally carry on through
 * it.
 */
#include "game/characters/BH_ActorHealth.h"

#include <algorithm>
#include <cmath>

void BH_ActorHealth::SetTuning(const BH_ActorHealthTuning& tuning) {
  m_xTuning = tuning;
  m_uSegmentsLeft = tuning.m_uSegments;
}

void BH_ActorHealth::UpdateSegments(float health) {
  if (m_xTuning.m_fSegmentSize <= 0.0f) return;
  // With segments of 20, health 45 gives floor(2.25) + 1 = 3. Full health of 100 would give 6,
  // hence the cap at 5, and 0 health still counts as segment 1.
  const float fallenInto = std::floor(std::max(health, 0.0f) / m_xTuning.m_fSegmentSize) + 1.0f;
  m_uSegmentsLeft = static_cast<uint32_t>(std::min(fallenInto, static_cast<float>(m_xTuning.m_uSegments)));
}

float BH_ActorHealth::Regenerate(float dt, float health, float maximum) {
  if (health <= 0.0f) return health;
  m_fClock += dt;
  // An actor already at its maximum leaves here, so the tally is cleared only when regeneration
  // itself reaches the top.
  if (m_fClock < m_xTuning.m_fRegenerationDelay || health >= maximum) return health;
  health += m_xTuning.m_fRegenerationRate * dt;
  if (health < maximum) return health;
  ClearTally();
  return maximum;
}

void BH_ActorHealth::AddToTally(uint32_t player, float amount) {
  if (player == kBHNoPlayer) return;
  for (auto& [guid, total] : m_axTally) {
    if (guid == player) {
      total += amount;
      return;
    }
  }
  m_axTally.emplace_back(player, amount);
}

uint32_t BH_ActorHealth::GetTopDamager(uint32_t excluded) const {
  uint32_t top = kBHNoPlayer;
  float largest = 0.0f;
  for (const auto& [guid, total] : m_axTally) {
    if (guid == excluded || total <= largest) continue;
    top = guid;
    largest = total;
  }
  return top;
}
