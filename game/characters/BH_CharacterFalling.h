#pragma once
// BH_FallingWatch: when a character counts as falling. Moving along gravity (world y
// points down) for more than 0.2 s while not at rest starts a fall; coming to rest ends
// it. A moment of moving up or sideways (a bounce, the top of a jump) starts the count
// again but does not end a fall already under way: only rest does.

#include <cstdint>

inline constexpr float kBHFallingAfter = 0.2f;
// The local player's character that has fallen this long in a multiplayer match is out of
// the level and kills itself.
inline constexpr float kBHFallingKillsAfter = 5.0f;

class BH_FallingWatch {
 public:
  enum class Change : uint8_t { kNone, kStarted, kLanded };

  // One frame: `resting` the body is at rest, `downward` its velocity points along gravity.
  Change Update(bool resting, bool downward, float dt);
  bool IsFalling() const { return m_bFalling; }
  float GetAirborneTime() const { return m_fAirborne; }

 private:
  float m_fAirborne = 0.0f;
  bool m_bFalling = false;
};
