#pragma once
// The soldier's warning of a grenade lying close by in sight: the first one seen is
// announced at once, one still seen afterwards again every five seconds. Time runs only
// while a grenade is seen, so a soldier who looks away and back picks up where he left.

inline constexpr float kBHGrenadeWarningPeriod = 5.0f;
// Squared distances: closer than 1 m the grenade is the soldier's own concern already,
// beyond 10 m no concern at all.
inline constexpr float kBHGrenadeWarningNearSq = 1.0f;
inline constexpr float kBHGrenadeWarningFarSq = 100.0f;

class BH_GrenadeWarning {
 public:
  // Whether a grenade at that squared distance is one to warn of (before its ray is cast).
  static bool InRange(float squaredDistance) {
    return squaredDistance >= kBHGrenadeWarningNearSq && squaredDistance <= kBHGrenadeWarningFarSq;
  }
  // One update: whether the soldier says "INCOMING_GRENADE" now.
  bool Update(float dt, bool grenadeInSight);
  void Reset() { m_fTimer = kBHGrenadeWarningPeriod; }
  float GetTimer() const { return m_fTimer; }

 private:
  float m_fTimer = kBHGrenadeWarningPeriod;
};
