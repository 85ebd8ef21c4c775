/*
 * Runs a gun through two linked state machines: a sub-mode (sweep, engage, search, idle, follow
 * user) and, while engaged, a weapon cycle of aiming, firing and pausing. PerFrameUpdate advances
 * the timers and resolves the perceived target; TimedUpdate then acts on that data, sub-mode first
 * and weapon second. Aim writes the desired direction to the agent's channels, and CanShoot
 * compares the muzzle with it before fire is allowed. StopWeapon looks at the current weapon mode,
 * so it has to run before that mode is overwritten.
 */
#include "game/ai/BH_Behaviour_SentryGun.h"

#include <cmath>
#include <cstdio>

#include "game/ai/BH_AIAgent.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_HumanServices.h"
#include "game/characters/BH_SentryGun.h"
#include "game/ai/BH_SentryGunModel.h"
#include "game/characters/BH_StanceGraph.h"

namespace {

// Kept as a cosine, about 0.9962, so that CanShoot can compare a dot product directly without an
// arc cosine.
const float kCosFiveDegrees = std::cos(5.0f * 3.14159265f / 180.0f);
// How far ahead of the user the point he aims at is taken.
constexpr float kUserAimReach = 10.0f;

// Both tables are indexed by the enum's numeric value, so a new or reordered mode needs the same
// change here.
const char* const kSubModeNames[] = {"none", "sweep", "engage", "search", "idle", "follow user"};
const char* const kWeaponModeNames[] = {"none", "aiming", "firing", "pausing", "stopped"};

}  // namespace

BH_Behaviour_SentryGun::BH_Behaviour_SentryGun(BH_AIAgent* agent)
    : Zell_Behaviour(kBHBehaviourSentryGun, agent), m_pxAgent(agent) {}

uint32_t BH_Behaviour_SentryGun::GunId() const { return m_pxAgent->GetOwnerId(); }

void BH_Behaviour_SentryGun::RequestStance(uint32_t stance) const {
  const BH_SentryGun* gun = BH_SentryGun_Find(GunId());
  if (gun != nullptr && gun->GetStanceGraph() != nullptr) gun->GetStanceGraph()->RequestStance(stance);
}

void BH_Behaviour_SentryGun::Sound(uint32_t index) const {
  if (BH_SentryGun* gun = BH_SentryGun_Find(GunId())) gun->PlaySound(index);
  std::printf("ai: sentry gun %u sends its client sound %u\n", GunId(), index);
  std::fflush(stdout);
}

void BH_Behaviour_SentryGun::Stop() {
  // Leaving an engagement ends the fire first, while the weapon mode still says kFiring;
  // afterwards StopWeapon would return at once.
  if (m_eSubMode == BH_SentrySubMode::kEngage) {
    StopWeapon();
    m_eWeaponMode = BH_SentryWeaponMode::kStopped;
    m_fWeaponModeTime = 0.0f;
  }
  // From kNone the next sub-mode update starts a sweep, so a restarted gun begins afresh.
  m_eSubMode = BH_SentrySubMode::kNone;
  m_fSubModeTime = 0.0f;
  m_uFlags &= ~kZellBehaviourActive;
}

void BH_Behaviour_SentryGun::StopWeapon() {
  if (m_eWeaponMode != BH_SentryWeaponMode::kFiring) return;
  BH_HumanServices& services = BH_HumanServices_Get();
  if (services.IsWeaponBusy(GunId())) {
    services.RequestWeaponAction(GunId(), kBHSentryWeaponStop);
  } else {
    m_bStopPending = true;
  }
}

void BH_Behaviour_SentryGun::SetWeaponMode(BH_SentryWeaponMode mode) {
  // This tests the mode being left, so it must precede the assignment below. Moving from aiming to
  // kStopped makes no sound here.
  if (m_eWeaponMode == BH_SentryWeaponMode::kAiming &&
      (mode == BH_SentryWeaponMode::kFiring || mode == BH_SentryWeaponMode::kPausing))
    Sound(kBHSentrySoundAimOff);
  StopWeapon();
  m_eWeaponMode = mode;
  m_fWeaponModeTime = 0.0f;
  std::printf("ai: sentry gun %u weapon %s\n", GunId(), kWeaponModeNames[static_cast<int32_t>(mode)]);
  std::fflush(stdout);
  if (mode == BH_SentryWeaponMode::kAiming) Sound(kBHSentrySoundAimOn);
  // Fire is requested only from a weapon that is not busy; the mode becomes kFiring either way.
  if (mode == BH_SentryWeaponMode::kFiring && !BH_HumanServices_Get().IsWeaponBusy(GunId()))
    BH_HumanServices_Get().RequestWeaponAction(GunId(), kBHSentryWeaponFire);
}

void BH_Behaviour_SentryGun::SetSubMode(BH_SentrySubMode mode) {
  if (m_eSubMode == BH_SentrySubMode::kEngage) {
    StopWeapon();
    // kStopped takes the weapon out of the cycle in UpdateWeapon. Zeroing its timer matters too,
    // because the search that follows an engagement is measured with it.
    m_eWeaponMode = BH_SentryWeaponMode::kStopped;
    m_fWeaponModeTime = 0.0f;
  }
  // A search that finds a target again goes to kEngage without this sound.
  if (m_eSubMode == BH_SentrySubMode::kSearch && mode == BH_SentrySubMode::kSweep) Sound(kBHSentrySoundSearchOff);
  m_eSubMode = mode;
  m_fSubModeTime = 0.0f;
  std::printf("ai: sentry gun %u %s\n", GunId(), kSubModeNames[static_cast<int32_t>(mode)]);
  std::fflush(stdout);
  switch (mode) {
    case BH_SentrySubMode::kSweep:
      return RequestStance(kBHSentryStanceSweep);
    case BH_SentrySubMode::kEngage:
      RequestStance(kBHSentryStanceAlert);
      return SetWeaponMode(BH_SentryWeaponMode::kAiming);
    case BH_SentrySubMode::kSearch:
      return Sound(kBHSentrySoundSearchOn);
    case BH_SentrySubMode::kFollowUser:
      RequestStance(kBHSentryStanceAlert);
      return FollowUserAim();
    default:
      return;
  }
}

void BH_Behaviour_SentryGun::PerFrameUpdate(float dt) {
  m_fSubModeTime += dt;
  m_fWeaponModeTime += dt;
  if ((m_uFlags & (kZellBehaviourFinished | kZellBehaviourFailed)) != 0) return;
  const uint32_t source = m_pxAgent->GetPerception().m_xCurrentTarget.m_uSourceId;
  const BH_Actor* target = source != kBHNoTarget ? BH_ServerActor_Find(source) : nullptr;
  // An id whose actor can no longer be found counts as no target, which sends an engaged gun into
  // its search. The last position stays stored but Aim ignores it without a target.
  m_uTarget = target != nullptr ? source : kBHNoTarget;
  if (target != nullptr) m_xTargetPosition = target->GetPosition();
  if (m_eSubMode == BH_SentrySubMode::kFollowUser) FollowUserAim();
}

void BH_Behaviour_SentryGun::TimedUpdate(float dt) {
  (void)dt;
  if ((m_uFlags & (kZellBehaviourFinished | kZellBehaviourFailed)) != 0) return;
  if (m_bStopPending && m_eWeaponMode == BH_SentryWeaponMode::kFiring &&
      BH_HumanServices_Get().IsWeaponBusy(GunId())) {
    BH_HumanServices_Get().RequestWeaponAction(GunId(), kBHSentryWeaponStop);
    m_bStopPending = false;
  }
  // The sub-mode goes first, so a target lost on this tick stops the weapon before the fire cycle
  // is looked at. A new engagement starts its aim timer at 0 and cannot fire on the same tick.
  UpdateSubMode();
  UpdateWeapon();
}

void BH_Behaviour_SentryGun::UpdateSubMode() {
  const bool hasTarget = m_uTarget != kBHNoTarget;
  switch (m_eSubMode) {
    case BH_SentrySubMode::kNone:
      return SetSubMode(BH_SentrySubMode::kSweep);
    case BH_SentrySubMode::kSweep:
      if (hasTarget) SetSubMode(BH_SentrySubMode::kEngage);
      return;
    case BH_SentrySubMode::kEngage:
      if (!hasTarget) return SetSubMode(BH_SentrySubMode::kSearch);
      return Aim();
    case BH_SentrySubMode::kSearch:
      if (hasTarget) return SetSubMode(BH_SentrySubMode::kEngage);
      // The timer used is the weapon's, zeroed when the engagement ended: with the limit at 1 s, a
      // reading of 1.0 still searches and 1.05 returns to the sweep.
      if (m_fWeaponModeTime > m_fSearchTime) SetSubMode(BH_SentrySubMode::kSweep);
      return;
    case BH_SentrySubMode::kFollowUser:
      return FollowUserAim();
    case BH_SentrySubMode::kIdle:
      return;
  }
}

void BH_Behaviour_SentryGun::UpdateWeapon() {
  switch (m_eWeaponMode) {
    case BH_SentryWeaponMode::kAiming:
      if (m_fWeaponModeTime <= m_fFireDelay) return;
      // Aiming gets one check when its delay is over. If the muzzle is still off the line, the gun
      // goes to the pause, where each tick after 0.25 s checks again.
      return CanShoot() ? SetWeaponMode(BH_SentryWeaponMode::kFiring) : StopFiring();
    case BH_SentryWeaponMode::kFiring:
      // Fire ends at whichever comes first, the 5 s limit or the muzzle leaving the cone.
      if (m_fWeaponModeTime <= m_fFireLimit && CanShoot()) return;
      return StopFiring();
    case BH_SentryWeaponMode::kPausing:
      if (m_fWeaponModeTime > m_fRefireDelay && CanShoot()) SetWeaponMode(BH_SentryWeaponMode::kFiring);
      return;
    default:
      return;
  }
}

void BH_Behaviour_SentryGun::StopFiring() {
  // The sound and StopWeapon both depend on the old mode, so kPausing is assigned after them.
  if (m_eWeaponMode == BH_SentryWeaponMode::kAiming) Sound(kBHSentrySoundAimOff);
  StopWeapon();
  m_fWeaponModeTime = 0.0f;
  m_eWeaponMode = BH_SentryWeaponMode::kPausing;
  std::printf("ai: sentry gun %u weapon %s\n", GunId(), kWeaponModeNames[static_cast<int32_t>(m_eWeaponMode)]);
  std::fflush(stdout);
}

// Only a target in the gun's front half is turned to; behind it the gun keeps its look.
void BH_Behaviour_SentryGun::Aim() {
  const BH_SentryGun* gun = BH_SentryGun_Find(GunId());
  if (m_uTarget == kBHNoTarget || gun == nullptr) return;
  Kovan_Vector3 direction = m_xTargetPosition - gun->GetPosition();
  // A target exactly at the gun's position has no direction and is refused. One exactly to the
  // side gives a dot product of 0 and is refused as well.
  if (direction.Normalise() <= 0.0f || Kovan_Dot(direction, gun->GetOrientation().GetColumn(2)) <= 0.0f) return;
  m_pxAgent->GetChannels().SetDesiredAim(direction);
  m_pxAgent->GetChannels().SetDesiredLookPoint(m_xTargetPosition);
}

bool BH_Behaviour_SentryGun::CanShoot() const {
  const BH_AIChannels& channels = m_pxAgent->GetChannels();
  // The agent's current aim is the fallback; the marker's orientation replaces it when the model
  // has one.
  Kovan_Vector3 muzzle = channels.Aim().m_xCurrent;
  Kovan_Matrix33 orientation;
  if (BH_SentryGunModel_FindMarker(GunId(), kBHSentryMuzzleMarker, nullptr, &orientation))
    muzzle = orientation.GetColumn(2);
  // With the muzzle 4 degrees off the desired aim the cosine is about 0.9976 and fire is allowed;
  // at 6 degrees it is about 0.9945 and it is not.
  return Kovan_Dot(muzzle, channels.Aim().m_xDesired) > kCosFiveDegrees;
}

void BH_Behaviour_SentryGun::FollowUserAim() {
  const BH_SentryGun* gun = BH_SentryGun_Find(GunId());
  const BH_Actor* user = gun != nullptr ? BH_ServerActor_Find(gun->GetUser()) : nullptr;
  // With no gun or no user the channels keep their last aim and look point.
  if (user == nullptr) return;
  m_pxAgent->GetChannels().SetAim(user->GetAimDirection());
  m_pxAgent->GetChannels().SetLookPoint(user->GetPosition() + user->GetAimDirection() * kUserAimReach);
}
