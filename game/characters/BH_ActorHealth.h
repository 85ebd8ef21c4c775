#pragma once
// The health model of an actor beside its health value: segments (a hit leaves the
// segment it fell into, counted from the bottom), regeneration after a quiet spell, and
// the tally of damage per attacking player that tells who did the most. Health itself
// stays in the physics entity; these operations are handed its value.

#include <cstdint>
#include <utility>
#include <vector>

inline constexpr uint32_t kBHNoPlayer = 999;

struct BH_ActorHealthTuning {
  uint32_t m_uSegments = 5;
  float m_fSegmentSize = 20.0f;
  float m_fRegenerationRate = 2.0f;   // health a second
  float m_fRegenerationDelay = 2.0f;  // seconds without damage first
};

class BH_ActorHealth {
 public:
  void SetTuning(const BH_ActorHealthTuning& tuning);
  const BH_ActorHealthTuning& GetTuning() const { return m_xTuning; }

  // After a hit: the segment the health fell into, capped at the segment count.
  void UpdateSegments(float health);
  uint32_t GetSegmentsLeft() const { return m_uSegmentsLeft; }

  // Damage restarts the quiet spell.
  void OnDamaged() { m_fClock = 0.0f; }
  // The health after `dt` seconds: unchanged until the delay has passed, then rising at
  // the rate up to `maximum`, where the tally is cleared. Dead actors stay dead.
  float Regenerate(float dt, float health, float maximum);
  float GetClock() const { return m_fClock; }

  void AddToTally(uint32_t player, float amount);
  void ClearTally() { m_axTally.clear(); }
  // The player with the largest total above 0 other than `excluded` (the first met keeps
  // a tie); kBHNoPlayer when none.
  uint32_t GetTopDamager(uint32_t excluded) const;
  const std::vector<std::pair<uint32_t, float>>& GetTally() const { return m_axTally; }

 private:
  BH_ActorHealthTuning m_xTuning;
  uint32_t m_uSegmentsLeft = 5;
  float m_fClock = 0.0f;
  std::vector<std::pair<uint32_t, float>> m_axTally;  // in the order players were met
};
