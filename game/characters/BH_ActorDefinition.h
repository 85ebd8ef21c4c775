#pragma once
// What an actor's definition set tunes beyond the game object's keys: health and its
// regeneration (by difficulty for a single player's own character), the health
// segments, six tuning values, the weapon range bonus, the difficulty scale of an AI
// actor and the tag scripts find it by. An absent key leaves its value as it is.

#include <cstdint>

inline constexpr int32_t kBHActorTuningValues = 6;
// Tuning E and F: the distances the AI's behaviours take as near and far from a target.
inline constexpr int32_t kBHTuningNearLimit = 4;
inline constexpr int32_t kBHTuningFarLimit = 5;

struct BH_ActorTuning {
  uint32_t m_uTag = 0;
  // Tuning A to F.
  float m_afValues[kBHActorTuningValues] = {1.0f, 1.0f, 1.0f, 5.0f, 20.0f, 40.0f};
  // Percent added to the selected weapon's range.
  int32_t m_iRangeBonus = 20;
  float m_fDifficultyScale = 1.0f;
};
