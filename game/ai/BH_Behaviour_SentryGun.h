#pragma once
// BH_Behaviour_SentryGun (type 8001): the sentry gun's own stance, aim and fire, the child
// of its control (8000), which sets its sub-mode. It sweeps (1) until its perception names
// a target, engages it (2: turning only to a target in front of the gun), searches (3)
// for 1 s once the target is gone and sweeps again; idle (4) it does nothing, and while a
// player mans the gun (5) it looks where the player aims. Engaging runs the fire cycle:
// aiming (1) for 1 s, firing (2) for at most 5 s while the muzzle points within 5 degrees
// of where the gun looks, pausing (3) 0.25 s, then firing again when it still may; it is
// stopped (4) when the engagement ends. The gun's client hears the changes (its sounds,
// message 0x80AE): 0 entering aim, 1 leaving aim, 2 entering the search, 3 leaving it
// for the sweep. Each mode change is printed ("ai: sentry gun <id> ...").
//
// The muzzle is the model's attachment point (hash 0x1A7D2) on the gun's client twin;
// without it, the gun's aim as its agent turns it. Record: the behaviour record alone.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"
#include "game/ai/BH_AIBehaviourTypes.h"
#include "zell/agent/Zell_Behaviour.h"

class BH_AIAgent;

enum class BH_SentrySubMode : int32_t { kNone = 0, kSweep = 1, kEngage = 2, kSearch = 3, kIdle = 4, kFollowUser = 5 };
enum class BH_SentryWeaponMode : int32_t { kNone = 0, kAiming = 1, kFiring = 2, kPausing = 3, kStopped = 4 };

// The gun's client sounds the modes call for.
inline constexpr uint32_t kBHSentrySoundAimOn = 0;
inline constexpr uint32_t kBHSentrySoundAimOff = 1;
inline constexpr uint32_t kBHSentrySoundSearchOn = 2;
inline constexpr uint32_t kBHSentrySoundSearchOff = 3;
// The gun's stances.
inline constexpr uint32_t kBHSentryStanceAlert = 3;
inline constexpr uint32_t kBHSentryStanceSweep = 4;
inline constexpr uint32_t kBHSentryStanceRest = 5;
// The weapon's item actions.
inline constexpr int32_t kBHSentryWeaponStop = 2;
inline constexpr int32_t kBHSentryWeaponFire = 3;
inline constexpr uint32_t kBHSentryMuzzleMarker = 0x1A7D2;

class BH_Behaviour_SentryGun : public Zell_Behaviour {
 public:
  explicit BH_Behaviour_SentryGun(BH_AIAgent* agent);

  void Stop() override;
  void PerFrameUpdate(float dt) override;
  void TimedUpdate(float dt) override;

  void SetSubMode(BH_SentrySubMode mode);
  void SetWeaponMode(BH_SentryWeaponMode mode);
  BH_SentrySubMode GetSubMode() const { return m_eSubMode; }
  BH_SentryWeaponMode GetWeaponMode() const { return m_eWeaponMode; }
  float GetWeaponModeTime() const { return m_fWeaponModeTime; }
  uint32_t GetTargetId() const { return m_uTarget; }
  bool IsStopPending() const { return m_bStopPending; }
  bool CanShoot() const;

 private:
  uint32_t GunId() const;
  void UpdateSubMode();
  void UpdateWeapon();
  // Out of aim or fire: the pause.
  void StopFiring();
  // The weapon's fire ends: at once while it fires, else on the next tick.
  void StopWeapon();
  void Aim();
  void FollowUserAim();
  void RequestStance(uint32_t stance) const;
  void Sound(uint32_t index) const;

  BH_AIAgent* m_pxAgent;
  BH_SentrySubMode m_eSubMode = BH_SentrySubMode::kNone;
  float m_fSubModeTime = 0.0f;
  uint32_t m_uTarget = 999;
  BH_SentryWeaponMode m_eWeaponMode = BH_SentryWeaponMode::kNone;
  float m_fWeaponModeTime = 0.0f;
  float m_fFireDelay = 1.0f;
  float m_fFireLimit = 5.0f;
  float m_fRefireDelay = 0.25f;
  float m_fSearchTime = 1.0f;
  Kovan_Vector3 m_xTargetPosition;
  bool m_bStopPending = false;
};
