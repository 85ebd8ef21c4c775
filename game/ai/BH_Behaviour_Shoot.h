#pragma once
// BH_Behaviour_Shoot (type 3002): the child behaviour that works a soldier's weapon. Every
// frame it decides whether a shot at the soldier's target (or at a position he was told to
// fire at) is possible: rounds in the clip, the target alive, within the weapon's range
// and the 30-degree cone before the muzzle, nobody standing right behind the muzzle, and
// a line of fire. Then it fires bursts separated by pauses whose lengths follow the
// distance (the agent's burst and pause sets), reloads an empty clip (in cover it only
// raises out-of-ammunition: the cover behaviour decides when), and throws a grenade now
// and then. A target hidden behind an obstacle within 2 units of it draws fire around
// where it was last seen, refreshed every 3 s. Nothing is fired while the AI's cease-fire
// count is above 0. It never moves the character: facing and cover belong to the
// behaviours that made it.
//
// The weapon is the soldier's client human's selected weapon, the same as a player's: a
// burst holds the human's fire request with the shots going to the aim point (each shot
// off it by the weapon's spread cone), a pause lets go, a reload is the human's reload
// request.
//
// Record: the word 0, then the behaviour record.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"
#include "game/ai/BH_AIBehaviourTypes.h"
#include "zell/agent/Zell_Behaviour.h"

class BH_AIAgent;
class BH_AIAgent_Human;
class BH_AIMoveController;
class BH_Human;
class BH_HumanClient;
class BH_Weapon;

enum class BH_ShootState : int32_t { kAim = 1, kReload = 2, kFire = 3, kGrenade = 4 };

// A burst's or pause's length against the squared distance to what is fired at: the base
// and the random bound interpolated between the near and far squared distances, the
// factor applied while sight of the target is lost.
struct BH_ShootTimingSet {
  float m_fBaseNear = 0.0f;
  float m_fBaseFar = 0.0f;
  float m_fNearSquared = 0.0f;
  float m_fFarSquared = 0.0f;
  float m_fRandomNear = 0.0f;
  float m_fRandomFar = 0.0f;
  float m_fSightLostFactor = 1.0f;
};
// The base and the random bound at that squared distance (clamped to the set's span).
void BH_ShootTiming_At(const BH_ShootTimingSet& set, float squaredDistance, float* base, float* bound);

// A grenade goes only at a target between these distances, and never within this time of
// the last one.
inline constexpr float kBHShootGrenadeNearest = 2.0f;
inline constexpr float kBHShootGrenadeFarthest = 24.0f;
inline constexpr float kBHShootGrenadeInterval = 5.0f;
// The fire cone before the muzzle, and the suppression refresh.
inline constexpr float kBHShootConeDegrees = 30.0f;
inline constexpr float kBHShootSuppressionSeconds = 3.0f;
// A blocker nearer than this to the target draws suppressive fire.
inline constexpr float kBHShootSuppressReach = 2.0f;

class BH_Behaviour_Shoot : public Zell_Behaviour {
 public:
  explicit BH_Behaviour_Shoot(BH_AIAgent* agent);
  ~BH_Behaviour_Shoot() override;

  void Load(Kovan_Stream& stream) override;
  void Save(Kovan_Stream& stream) const override;
  void Stop() override;
  bool HandleMessage(const Kovan_Message* message) override;
  void PerFrameUpdate(float dt) override { Update(dt); }

  void Update(float dt);
  bool CanFireAtPosition();
  bool CanFireAtTarget(float dt);
  bool GrenadeReady() const;
  void StopFiring();

  bool IsFiring() const { return m_bFiring; }
  uint32_t GetTargetId() const { return m_uTargetId; }
  // The panic behaviour's order to fire at a position.
  void OrderFireAt(const Kovan_Vector3& position) {
    m_xOrderedPosition = position;
    m_bFireAtPositionRequested = true;
  }

 private:
  BH_AIAgent_Human* Agent() const;
  BH_AIMoveController& Controller() const;
  BH_Human* Owner() const;
  BH_HumanClient* Client() const;
  BH_Weapon* Weapon() const;
  void TakeItems() const;
  bool MustStop(const BH_Human& owner) const;
  void StepTimers(float dt);
  void Aim();
  void ReloadStep();
  void FireStep(float dt);
  bool DecideFiring(float dt);
  bool GetMuzzle(Kovan_Vector3* muzzle, Kovan_Vector3* forward) const;
  void ClearPosition();
  void ClearTarget();
  bool TraceClearShot(const Kovan_Vector3& muzzle, const Kovan_Vector3& forward, uint32_t target, float dt);
  void SuppressAround(const Kovan_Vector3& body, float dt);
  float ComputeLength(const BH_ShootTimingSet& set, const Kovan_Vector3& point) const;
  void FireBurst();
  // The explosive the soldier would throw (kBHNoItem: none in hand).
  uint32_t GrenadeInHand() const;
  // Whether one was asked to be thrown.
  bool ThrowGrenade();
  void Reload();
  void Say(int32_t category) const;

  BH_AIAgent* m_pxAgent;
  BH_ShootState m_eState = BH_ShootState::kAim;
  bool m_bFiring = false;
  uint32_t m_uTargetId = 999;
  float m_fTargetDistance = 0.0f;
  float m_fTimeSinceGrenade = kBHShootGrenadeInterval;
  float m_fBurstTime = 0.0f;
  float m_fPauseTime = 0.0f;
  bool m_bReloadCalledOut = false;
  Kovan_Vector3 m_xAimPoint;
  Kovan_Vector3 m_xLastSeenPoint;
  Kovan_Vector3 m_xOrderedPosition;
  bool m_bFireAtPositionRequested = false;
  bool m_bFiringAtPosition = false;
  float m_fSuppressionTime = 0.0f;
  bool m_bResumeAfterSightLoss = false;
};

// What the combat behaviours that fight ask of their shooting child: one is made under
// `parent` unless the controller already has one.
Zell_Behaviour* BH_Behaviour_Shoot_Ensure(Zell_Behaviour& parent, BH_AIAgent& agent);
// While the soldier has a target: alert, the controller's target, his aim on it.
void BH_Behaviour_Shoot_EngageTarget(BH_AIAgent& agent);
