#pragma once
// A player character's simulated heart rate: game events raise the target by tuned
// amounts, the rate follows at a tuned pace, holds two seconds there and then drifts back
// to rest, slowing as it nears it. The rate falls into three bands with separate
// thresholds to enter and to leave each, so a band does not flicker at its edge.
//
// Main thread only, inside the server-side entity update.

#include <cstdint>

inline constexpr int32_t kBHHeartRateEvents = 12;
inline constexpr uint32_t kBHHeartRateCategory = 0x7AD7BD1Bu;
inline constexpr uint32_t kBHPlayerHeartRateSet = 0x8BF96CCCu;
inline constexpr uint16_t kBHPlayerCharacterType = 0x8033;

class BH_HeartRate {
 public:
  explicit BH_HeartRate(uint32_t owner) : m_uOwner(owner) {}

  // The tuning of the owner's type from the server entity map; nothing changes when the
  // owner is not there. Either way the rate starts at rest.
  void Load();
  // The tuning of an owner of that entity type (only the player's has a set).
  void LoadFor(uint16_t entityType);
  // Kinds of 12 and above are ignored.
  void AddEvent(uint32_t kind);
  // One frame of real time; the rate moves on the game clock's time scale as well.
  void Update(float realSeconds, float timeScale);

  float GetRate() const { return m_fCurrent; }
  float GetTarget() const { return m_fTarget; }
  int32_t GetBand() const { return m_iBand; }
  bool IsReturning() const { return m_bReturning; }

 private:
  float PaceFactor() const;
  void Move(float step);
  void UpdateBand();

  uint32_t m_uOwner;
  float m_fResting = 50.0f;
  float m_fCurrent = 50.0f;
  float m_fTarget = 50.0f;
  float m_fChangeRate = 1.0f;
  float m_fMinimum = 0.0f;
  float m_fMaximum = 100.0f;
  float m_fLeaveNormalLow = 10.0f;
  float m_fLeaveNormalHigh = 90.0f;
  float m_fLeaveLow = 20.0f;
  float m_fLeaveHigh = 80.0f;
  int32_t m_iBand = 1;
  bool m_bReturning = false;
  float m_fHold = 0.0f;
  float m_afIncrements[kBHHeartRateEvents] = {};
};
