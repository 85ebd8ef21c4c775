#pragma once
// BH_Behaviour_UseSentryGun (type 3019): a soldier manning a sentry gun, the child of the
// mount (3018). While it watches (the order's leave-when-empty flag) the soldier gets off
// the gun when its selected weapon's ammunition has run out, or when his threat (his
// target, else his focus) stands level with or behind the gun's facing: the first threat
// check comes 4 s after he takes the gun, then one every 0.5 s. Getting off releases the
// gun and tells the soldier's own entity (0x8047, no payload); the behaviour finishes.
// Without watching it does nothing: he stays whatever happens.
//
// Record: version word (1), the behaviour record, watching (a word). Version 0 ends after
// the behaviour record.

#include <cstdint>

#include "game/ai/BH_AIBehaviourTypes.h"
#include "game/characters/BH_SentryGun.h"
#include "zell/agent/Zell_Behaviour.h"

class BH_AIAgent;

inline constexpr float kBHUseSentryFirstCheck = 4.0f;
inline constexpr float kBHUseSentryCheckPeriod = 0.5f;

class BH_Behaviour_UseSentryGun : public Zell_Behaviour {
 public:
  explicit BH_Behaviour_UseSentryGun(BH_AIAgent* agent);

  void Load(Kovan_Stream& stream) override;
  void Save(Kovan_Stream& stream) const override;
  void PerFrameUpdate(float dt) override;

  void SetGun(uint32_t gun) { m_uGun = gun; }
  void SetWatching(bool watching) { m_bWatching = watching; }
  bool IsWatching() const { return m_bWatching; }
  float GetCheckTimer() const { return m_fCheckTimer; }

 private:
  bool IsOutOfAmmunition() const;
  // The target, else the focus; 999 with neither.
  uint32_t ThreatId() const;
  bool IsThreatBehindGun(uint32_t threat) const;
  void Leave();

  BH_AIAgent* m_pxAgent;
  uint32_t m_uGun = kBHSentryNoUser;
  bool m_bWatching = true;
  float m_fCheckTimer = kBHUseSentryFirstCheck;
};
