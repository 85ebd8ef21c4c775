/*
 * Decides on each update whether an AI character may shoot, and turns that into fire, reload and
 * grenade requests on its client character. Update first applies the reasons to hold fire, then
 * steps the burst and pause timers, then runs one state: aim, reload, fire or grenade. The two
 * CanFire checks do more than answer: they store the target, aim point and distance that the
 * burst, its length and the grenade test use later. Flags on the shared move controller carry
 * ammunition, reload, cover and sight state to and from this behaviour. Weapon and client are
 * looked up at each use and can be null.
 */
#include "game/ai/BH_Behaviour_Shoot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/math/Kovan_Random.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/physics/collision/Kovan_Collision_RayCast.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/ai/BH_AIAgentHuman.h"
#include "game/ai/BH_AIAgentKinds.h"
#include "game/ai/BH_AICeaseFire.h"
#include "game/characters/BH_ActorInventory.h"
#include "game/characters/BH_Human.h"
#include "game/characters/BH_HumanClient.h"
#include "game/items/BH_Weapon.h"

namespace {

// Written ahead of the base record and discarded on reading; Save and Load must both keep it or
// the base record is read from the wrong place.
constexpr uint32_t kRecordWord = 0;
constexpr uint32_t kNone = 999;
constexpr int32_t kLowClip = 10;
constexpr int32_t kGrenadeChance = 50;
// After a throw the burst timer is set within this range, in seconds, and so holds the grenade
// state until the throw is over.
constexpr float kGrenadeBurstLeast = 1.0f, kGrenadeBurstMost = 1.5f;
// Speech categories.
constexpr int32_t kSayAttacking = 1, kSayReloading = 12, kSayThrowGrenade = 15;
// The world's up is -y: a character's chest stands this far above its feet.
constexpr float kBodyHeight = 1.2f;
// Nobody may stand this far behind the muzzle (the soldier would shoot through him).
constexpr float kMuzzleClearance = 1.0f;
// Shots at an ordered position probe this short stretch ahead of the muzzle; shots at a target
// probe the longer kMuzzleClearance.
constexpr float kMuzzleProbe = 0.5f;
// A dot product of 0.7 is an angle of about 45.6 degrees.
constexpr float kFrontDot = 0.7f;
constexpr float kCloseReach = 1.5f;
// The suppressive aim: between 10 and 45 degrees off the last seen point's direction.
constexpr float kSuppressInner = 0.1745329f, kSuppressOuter = 0.7853982f;
// The agent's tuning: the burst and pause sets as T-numbers (base near, far, near and far
// squared distance, random near, far, sight-lost factor).
constexpr int32_t kBurstSet[7] = {1, 2, 7, 8, 3, 4, 13};
constexpr int32_t kPauseSet[7] = {5, 6, 11, 12, 9, 10, 14};

float Lerp(float near, float far, float t) {
  if (near == far || t <= 0.0f) return near;
  if (t >= 1.0f) return far;
  return near + (far - near) * t;
}

Kovan_Vector3 BodyPoint(const BH_Actor& actor) {
  const Kovan_Vector3 feet = actor.GetPosition();
  return {feet.x, feet.y - kBodyHeight, feet.z};
}

// The values are passed in the order of the index sets above, so those sets and the timing struct
// have to agree on it.
BH_ShootTimingSet TimingSet(const BH_AIHumanTuning& tuning, const int32_t (&t)[7]) {
  return {tuning.Get(t[0]), tuning.Get(t[1]), tuning.Get(t[2]), tuning.Get(t[3]),
          tuning.Get(t[4]), tuning.Get(t[5]), tuning.Get(t[6])};
}

float Degrees(const Kovan_Vector3& a, const Kovan_Vector3& b) {
  // Rounding can push the dot product of two unit vectors just past 1, for which acos gives no
  // number; the clamp prevents that. Both arguments must be normalised.
  return std::acos(std::clamp(Kovan_Dot(a, b), -1.0f, 1.0f)) * 57.2957795f;
}

// A character's box: this wide about its feet and this tall above them.
constexpr float kCharacterHalfWidth = 0.3f, kCharacterHeight = 1.8f;

// Whether the point lies inside the box of a live character with a body other than `self`.
bool IsInsideOtherCharacter(const Kovan_Vector3& point, uint32_t self) {
  for (const BH_Actor* other : BH_ServerActor_All()) {
    if (other->GetGuid() == self || other->GetHealth() <= 0.0f || !other->IsActive() ||
        other->GetActorBody() == nullptr)
      continue;
    const Kovan_Vector3 feet = other->GetPosition();
    // Up is negative y, so for feet at y = 0 the box runs from 0 to -1.8: a point at -1.2 is
    // inside, one at -2 is above the head.
    if (std::fabs(point.x - feet.x) <= kCharacterHalfWidth && std::fabs(point.z - feet.z) <= kCharacterHalfWidth &&
        point.y <= feet.y && point.y >= feet.y - kCharacterHeight)
      return true;
  }
  return false;
}

// The ray's nearest hit of the level or an entity; null when it meets nothing.
const Kovan_Collision_RayResult* Cast(const Kovan_Vector3& from, const Kovan_Vector3& along, uint32_t ignored,
                                      float length) {
  const Kovan_Collision_RayResult* hit = Kovan_Collision_RayCast(Kovan_Collision_Ray(from, along, ignored, length));
  // A hit exactly at the given length counts as nothing met, and so does a result that names
  // neither the level nor an entity.
  const bool met = hit != nullptr && (hit->m_bHitEnvironment != 0 || hit->m_uEntityId != 0) && hit->m_fDistance < length;
  return met ? hit : nullptr;
}

}  // namespace

void BH_ShootTiming_At(const BH_ShootTimingSet& set, float squaredDistance, float* base, float* bound) {
  const float span = set.m_fFarSquared - set.m_fNearSquared;
  // std::clamp needs its upper bound no lower than its lower one, so a far value below the near
  // one is raised to it. The span test below then gives t = 0, the near values.
  const float clamped = std::clamp(squaredDistance, set.m_fNearSquared, std::max(set.m_fNearSquared, set.m_fFarSquared));
  // The blend is linear in squared distance: with near 100 and far 400, a squared distance of 250
  // gives t = 0.5, so a base of 1 to 2 s becomes 1.5 s. That is at a distance of about 15.8, not
  // 15.
  const float t = span > 0.0f ? (clamped - set.m_fNearSquared) / span : 0.0f;
  *base = Lerp(set.m_fBaseNear, set.m_fBaseFar, t);
  *bound = Lerp(set.m_fRandomNear, set.m_fRandomFar, t);
}

BH_Behaviour_Shoot::BH_Behaviour_Shoot(BH_AIAgent* agent) : Zell_Behaviour(kBHBehaviourShoot, agent), m_pxAgent(agent) {}

// Clearing the flag lets BH_Behaviour_Shoot_Ensure create the behaviour again. It is reached
// through the agent, which therefore has to be alive still at this point.
BH_Behaviour_Shoot::~BH_Behaviour_Shoot() { Controller().m_bShootingPresent = false; }

void BH_Behaviour_Shoot::Save(Kovan_Stream& stream) const {
  stream.WriteUInt32(kRecordWord);
  Zell_Behaviour::Save(stream);
}

void BH_Behaviour_Shoot::Load(Kovan_Stream& stream) {
  uint32_t ignored = 0;
  stream.ReadUInt32(ignored);
  Zell_Behaviour::Load(stream);
}

void BH_Behaviour_Shoot::Stop() {
  // The fire request lives on the client character and would outlast this behaviour if it were not
  // withdrawn here.
  if (m_bFiring) StopFiring();
  Zell_Behaviour::Stop();
}

bool BH_Behaviour_Shoot::HandleMessage(const Kovan_Message* message) {
  if (message == nullptr || message->m_uId != kBHMsgCombatQuery) return false;
  const BH_Human* owner = Owner();
  if (owner != nullptr && (owner->GetPostureFlags() & kBHPostureClient6) != 0) return false;
  // A message too short to hold an id is still accepted; it just leaves the controller's target
  // alone, as does an id of kNone.
  if (message->m_uLength >= 4) {
    uint32_t target = 0;
    std::memcpy(&target, message->m_pPayload, sizeof(target));
    if (target != kNone) Controller().SetTargetId(target);
  }
  // This skips the chance roll and the check for a grenade in hand that Aim makes; FireStep goes
  // back to aiming if there is none to throw. The readiness test uses the target of the last fire
  // check, not the id just received.
  if (GrenadeReady()) m_eState = BH_ShootState::kGrenade;
  return true;
}

// The cast is unchecked, so this behaviour may only be attached to a human's agent.
BH_AIAgent_Human* BH_Behaviour_Shoot::Agent() const { return static_cast<BH_AIAgent_Human*>(m_pxAgent); }

BH_AIMoveController& BH_Behaviour_Shoot::Controller() const { return m_pxAgent->GetController(); }

BH_Human* BH_Behaviour_Shoot::Owner() const { return BH_ServerHuman_Find(m_pxAgent->GetOwnerId()); }

// A character a player controls fires by the player's input alone.
BH_HumanClient* BH_Behaviour_Shoot::Client() const {
  // A null result here also makes Weapon() and GetMuzzle() fail, so a player's character is
  // refused by the fire checks without a test of its own.
  BH_HumanClient* client = BH_ClientHuman_Find(m_pxAgent->GetOwnerId());
  return client != nullptr && !client->IsPlayerControlled() ? client : nullptr;
}

// The AI runs on the host, which so controls the items of the character it fights with:
// their shots take effect here.
void BH_Behaviour_Shoot::TakeItems() const {
  BH_HumanClient* client = Client();
  BH_ActorInventory* inventory = client != nullptr ? client->GetInventory() : nullptr;
  if (inventory != nullptr && !inventory->IsControlled()) inventory->SetControlled(true);
}

BH_Weapon* BH_Behaviour_Shoot::Weapon() const {
  BH_HumanClient* client = Client();
  BH_ActorInventory* inventory = client != nullptr ? client->GetInventory() : nullptr;
  return inventory != nullptr ? inventory->GetSelectedWeapon() : nullptr;
}

bool BH_Behaviour_Shoot::MustStop(const BH_Human& owner) const {
  const BH_AIMoveController& controller = Controller();
  const BH_HumanClient* client = Client();
  // A soldier aims as he fights: only cover moves and busy moves hold his fire.
  if (!owner.IsAlert() || (client != nullptr && (client->IsCoverBusy() || client->IsMoveBusy()))) return true;
  // A reload under way or requested goes on despite the hold-fire flag.
  if (m_eState != BH_ShootState::kReload && !controller.m_bReloadRequest && controller.m_bHoldFire) return true;
  const Zell_Behaviour* root = m_pxAgent->GetTopBehaviour();
  const bool panicking = root != nullptr && root->GetType() == kBHBehaviourPanic;
  // Without a line of sight he stops, unless he is panicking or firing blind.
  return !controller.m_bLineOfSight && !panicking && !controller.m_bBlindFire;
}

void BH_Behaviour_Shoot::Update(float dt) {
  BH_Human* owner = Owner();
  if (owner == nullptr || owner->GetHealth() <= 0.0f) {
    StopFiring();
    SetFlags(GetFlags() | kZellBehaviourFinished);
    return;
  }
  TakeItems();
  // Copied before any state runs, since ReloadStep, FireStep and Reload all read it from the
  // controller. Without a weapon the flag keeps its last value.
  if (const BH_Weapon* weapon = Weapon()) Controller().m_bReloading = weapon->IsReloading();
  // Returning here also freezes the timers and the state: a pause with 0.3 s left still has 0.3 s
  // when he may act again.
  if (MustStop(*owner)) {
    StopFiring();
    return;
  }
  StepTimers(dt);
  switch (m_eState) {
    case BH_ShootState::kAim:
      Aim();
      break;
    case BH_ShootState::kReload:
      ReloadStep();
      break;
    case BH_ShootState::kFire:
    case BH_ShootState::kGrenade:
      FireStep(dt);
      break;
  }
}

void BH_Behaviour_Shoot::StepTimers(float dt) {
  m_fTimeSinceGrenade += dt;
  if (m_fBurstTime > 0.0f) {
    m_fBurstTime -= dt;
    // The pause is drawn once, on the tick in which the burst runs out, and that tick already
    // counts against it. With 0.02 s of burst left and a step of 0.03 s, a pause of 0.5 s stands
    // at 0.47 s at the end of this method.
    if (m_fBurstTime <= 0.0f) {
      BH_AIAgent_Human* agent = Agent();
      m_fPauseTime = ComputeLength(TimingSet(agent->GetTuning(), kPauseSet), m_xAimPoint);
    }
  }
  if (m_fPauseTime > 0.0f) m_fPauseTime -= dt;
  // Comes last so that it also cancels a pause that was started just above.
  if (Controller().m_bFireNow) m_fPauseTime = 0.0f;
}

void BH_Behaviour_Shoot::Aim() {
  StopFiring();
  BH_AIMoveController& controller = Controller();
  const BH_Weapon* weapon = Weapon();
  // Having no weapon counts as 0 rounds and so marks the magazine low, but only an actual empty
  // weapon asks for a reload.
  const float rounds = weapon != nullptr ? weapon->GetQuantity() : 0.0f;
  if (rounds < static_cast<float>(kLowClip)) controller.m_bMagazineLow = true;
  if (weapon != nullptr && weapon->IsEmpty()) {
    controller.m_bOutOfAmmunition = true;
    // In cover an empty weapon does not trigger the reload from here; the request has to be set
    // elsewhere.
    if (!controller.m_bInCover) controller.m_bReloadRequest = true;
  }
  if (controller.m_bReloadRequest) {
    Reload();
    m_eState = BH_ShootState::kReload;
    return;
  }
  // An ordered position is tried before the target. The step of 0 keeps this look from using up
  // suppression time, which DecideFiring counts with the real step. The grenade interval gates
  // ordinary fire as well, so after a throw he stays in this state until it has passed.
  if ((CanFireAtPosition() || CanFireAtTarget(0.0f)) && m_fTimeSinceGrenade > kBHShootGrenadeInterval) {
    m_eState = BH_ShootState::kFire;
    // GrenadeReady relies on the target and distance stored by the check just above, so it cannot
    // be moved ahead of it. The roll comes last and is made only when a throw is possible.
    if (GrenadeInHand() != kBHNoItem && GrenadeReady() && Kovan_Random_IntInRange(0, 99) >= kGrenadeChance) m_eState = BH_ShootState::kGrenade;
  }
}

void BH_Behaviour_Shoot::ReloadStep() {
  // The flag keeps the call to one per reload, and DecideFiring also refuses to fire while it is
  // set.
  if (!m_bReloadCalledOut) {
    Say(kSayReloading);
    m_bReloadCalledOut = true;
  }
  BH_HumanClient* client = Client();
  const bool asked = client != nullptr && (client->GetRequests() & kBHRequestReload) != 0;
  // The request and the reload are two phases: the first covers the time before the weapon starts,
  // the second the reload itself. Leaving on either alone could end the state too early.
  if (Controller().m_bReloading || asked) return;
  // A soldier carries what his reloads need: the store gets back a clip's worth.
  BH_Weapon* weapon = Weapon();
  // A weapon is obtained through the client, so a non-null weapon means the client is not null
  // either.
  if (weapon != nullptr && client->GetInventory() != nullptr)
    client->GetInventory()->AddAmmo(weapon->GetAmmoKind(), weapon->GetMaximum());
  BH_AIMoveController& controller = Controller();
  controller.m_bOutOfAmmunition = controller.m_bMagazineLow = false;
  m_bReloadCalledOut = false;
  m_eState = BH_ShootState::kAim;
}

void BH_Behaviour_Shoot::FireStep(float dt) {
  // The fire decision is renewed on every tick, so a burst or a throw is given up as soon as the
  // target, the ammunition or the aim no longer allows it.
  if (!DecideFiring(dt)) {
    StopFiring();
    m_eState = BH_ShootState::kAim;
  } else if (m_eState == BH_ShootState::kFire) {
    FireBurst();
    Say(kSayAttacking);
  } else if (GrenadeReady()) {
    // With none left in hand he would wait on a throw that never comes: he fires instead.
    if (ThrowGrenade()) {
      Say(kSayThrowGrenade);
    } else {
      m_eState = BH_ShootState::kAim;
    }
  } else if (m_fBurstTime <= 0.0f) {
    // The throw is over: back to aiming, or he would throw again 5 s on and never fire.
    m_eState = BH_ShootState::kAim;
  }
  // A reload that has begun overrides whatever state was chosen above.
  if (Controller().m_bReloading) m_eState = BH_ShootState::kReload;
}

bool BH_Behaviour_Shoot::DecideFiring(float dt) {
  BH_AIMoveController& controller = Controller();
  const BH_AIPerceptionMemory& memory = m_pxAgent->GetPerception();
  // The answer is built up in m_bFiring: this part proposes, and the later ones can withdraw it.
  // Their order matters because the CanFire checks write the same field.
  if (m_bFiringAtPosition) {
    m_bFiring = true;
  } else if (memory.m_uPrimaryTarget != kBHNoTarget) {
    const BH_Actor* target = BH_ServerActor_Find(memory.m_uPrimaryTarget);
    // An actor that cannot be found passes here, but CanFireAtTarget refuses it further down.
    m_bFiring = target == nullptr || target->GetHealth() > 0.0f;
  } else {
    // With nobody to shoot at, the timers are dropped so that the next target is not met with an
    // old pause.
    m_fBurstTime = m_fPauseTime = 0.0f;
    m_bFiring = false;
  }
  const BH_Weapon* weapon = Weapon();
  if (weapon == nullptr || weapon->IsEmpty()) {
    controller.m_bOutOfAmmunition = true;
    if (!controller.m_bInCover) controller.m_bReloadRequest = true;
    m_bFiring = false;
  }
  // This is where suppression time runs, through dt. A failed position check clears its own data,
  // and the target check may then still allow the shot.
  if (m_bFiring && !CanFireAtPosition() && !CanFireAtTarget(dt)) m_bFiring = false;
  if (m_fBurstTime <= 0.0f && m_fPauseTime > 0.0f) {
    // A pause normally holds the fire. If the sight was lost and has come back, the rest of the
    // pause is dropped for a new burst, and clearing the flag allows this once for each return of
    // sight.
    if (controller.m_bSightLost || !m_bResumeAfterSightLoss) {
      m_bFiring = false;
    } else {
      m_fBurstTime = ComputeLength(TimingSet(Agent()->GetTuning(), kBurstSet), m_xAimPoint);
      m_bFiring = true;
      m_bResumeAfterSightLoss = false;
      m_fPauseTime = 0.0f;
    }
  }
  const BH_HumanClient* client = Client();
  // From cover he fires only with an attack token or blind; in the open neither is needed.
  const bool exposed = !controller.m_bInCover || controller.HasAttackToken() || controller.m_bBlindFire;
  if (m_bReloadCalledOut || !exposed || (client != nullptr && client->IsKillMoveVictim()))
    m_bFiring = false;
  return m_bFiring;
}

// The muzzle is where the client human's weapon fires from; its forward the soldier's aim.
bool BH_Behaviour_Shoot::GetMuzzle(Kovan_Vector3* muzzle, Kovan_Vector3* forward) const {
  BH_HumanClient* client = Client();
  BH_ItemHolder* holder = client != nullptr ? client->GetItemHolder() : nullptr;
  // The muzzle may already be written when this method fails on a zero aim, so callers use the
  // outputs only after a true result.
  if (holder == nullptr || !holder->GetMarker(kBHWeaponMuzzleMarker, muzzle)) return false;
  *forward = m_pxAgent->GetChannels().Aim().m_xCurrent;
  return forward->Normalise() > 0.0f;
}

void BH_Behaviour_Shoot::ClearPosition() {
  // The ordered position and its request flag are left alone, so the order is tried again on the
  // next check.
  m_bFiring = m_bFiringAtPosition = false;
  m_fTargetDistance = 0.0f;
  m_xAimPoint = {};
  m_uTargetId = kNone;
}

void BH_Behaviour_Shoot::ClearTarget() {
  // The aim point, distance and last seen point survive, since suppression and burst lengths build
  // on them.
  m_uTargetId = kNone;
  m_bFiring = false;
}

bool BH_Behaviour_Shoot::CanFireAtPosition() {
  if (BH_AI_IsCeaseFire()) return false;
  // Blind fire is accepted without any check of muzzle, range or ammunition, and the aim point
  // stays as it was.
  if (Controller().m_bBlindFire) return true;
  // A zero vector stands for no position, so the world's origin cannot be ordered as a target.
  if (!m_bFireAtPositionRequested || m_xOrderedPosition.LengthSquared() == 0.0f) return false;
  const BH_Weapon* weapon = Weapon();
  Kovan_Vector3 muzzle, forward;
  if (Owner() == nullptr || weapon == nullptr || weapon->IsEmpty() || !GetMuzzle(&muzzle, &forward)) {
    ClearPosition();
    return false;
  }
  const Kovan_Vector3 offset = m_xOrderedPosition - muzzle;
  m_fTargetDistance = offset.Length();
  m_xAimPoint = m_xOrderedPosition;
  const uint32_t self = m_pxAgent->GetOwnerId();
  const bool blocked = Cast(muzzle, forward, self, kMuzzleProbe) != nullptr;
  // Beyond a free muzzle, three things must hold: the point is within weapon range, the present
  // aim lies inside the firing cone around it, and nobody stands one unit behind the muzzle.
  const bool clear = !blocked && m_fTargetDistance <= weapon->GetTuning().m_afRange[3] &&
                     Degrees(forward, Kovan_Normalised(offset)) <= kBHShootConeDegrees &&
                     !IsInsideOtherCharacter(muzzle - forward * kMuzzleClearance, self);
  if (!clear) {
    ClearPosition();
    return false;
  }
  m_bFiring = m_bFiringAtPosition = true;
  // Without a target id GrenadeReady fails, so an ordered position never leads to a grenade.
  m_uTargetId = kNone;
  return true;
}

bool BH_Behaviour_Shoot::CanFireAtTarget(float dt) {
  if (BH_AI_IsCeaseFire()) return false;
  const uint32_t targetId = m_pxAgent->GetPerception().m_uPrimaryTarget;
  const BH_Actor* target = BH_ServerActor_Find(targetId);
  const BH_Weapon* weapon = Weapon();
  Kovan_Vector3 muzzle, forward;
  const uint32_t self = m_pxAgent->GetOwnerId();
  // The order of the tests matters: the target is known to exist before its health is read, and
  // GetMuzzle fills in the muzzle before the range and clearance tests use it.
  if (Owner() == nullptr || weapon == nullptr || weapon->IsEmpty() || target == nullptr ||
      target->GetHealth() <= 0.0f || !GetMuzzle(&muzzle, &forward) ||
      (BodyPoint(*target) - muzzle).Length() > weapon->GetTuning().m_afRange[3] ||
      IsInsideOtherCharacter(muzzle - forward * kMuzzleClearance, self)) {
    ClearTarget();
    return false;
  }
  // Something right before the muzzle: only the target itself lets the shot go.
  if (const Kovan_Collision_RayResult* close = Cast(muzzle, forward, self, kMuzzleClearance)) {
    if (close->m_uEntityId != targetId) {
      ClearTarget();
      return false;
    }
    // This path skips the longer trace, so the aim point and the distance keep their earlier
    // values.
    m_uTargetId = targetId;
    m_bFiring = true;
    return true;
  }
  return TraceClearShot(muzzle, forward, targetId, dt);
}

bool BH_Behaviour_Shoot::TraceClearShot(const Kovan_Vector3& muzzle, const Kovan_Vector3& forward, uint32_t targetId,
                                        float dt) {
  // The target and the weapon are used without a null test; CanFireAtTarget has checked both
  // before calling.
  const BH_Actor* target = BH_ServerActor_Find(targetId);
  const Kovan_Vector3 body = BodyPoint(*target);
  const Kovan_Vector3 toBody = body - muzzle;
  const float length = toBody.Length();
  const Kovan_Vector3 q = Kovan_Normalised(toBody);
  if (Degrees(forward, q) > kBHShootConeDegrees) {
    ClearTarget();
    return false;
  }
  const float range = Weapon()->GetTuning().m_afRange[3];
  // The ray runs along the line to the body, not along the aim, and reaches to the weapon's full
  // range, so it can meet something behind the target.
  const Kovan_Collision_RayResult* hit = Cast(muzzle, q, m_pxAgent->GetOwnerId(), range);
  BH_AIMoveController& controller = Controller();
  m_uTargetId = targetId;
  const bool onTarget = hit == nullptr || hit->m_uEntityId == targetId;
  // With the body at 20, a wall met at 25 does not block, while one at 18 does and leaves a gap of
  // 2 for the suppression test below.
  const bool blocked = !onTarget && hit->m_fDistance < length;
  if (!blocked) {
    m_xAimPoint = body;
    // The last seen point is renewed only when the ray meets the target or nothing at all; a hit
    // on something behind it leaves the point as it was.
    if (onTarget) {
      m_xLastSeenPoint = body;
      m_fSuppressionTime = kBHShootSuppressionSeconds;
    }
    // Must be read before the flag is cleared on the next line: it records that sight has just
    // returned, which lets DecideFiring cut a pause short.
    if (controller.m_bSightLost) m_bResumeAfterSightLoss = true;
    controller.m_bSightLost = false;
  } else if (length - hit->m_fDistance < kBHShootSuppressReach) {
    SuppressAround(body, dt);
  } else {
    controller.m_bSightLost = true;
    ClearTarget();
    return false;
  }
  // The usual limit is about 45 degrees off the aim. Closer than 1.5 units, anything in the front
  // half passes, since a small sidestep there makes a large angle.
  const float dot = Kovan_Dot(q, forward);
  if (dot > kFrontDot || (length < kCloseReach && dot > 0.0f)) {
    m_bFiring = true;
    // When the ray hits something this is the distance to the hit, not to the body, and the
    // grenade's range test uses it.
    m_fTargetDistance = hit != nullptr ? hit->m_fDistance : length;
    return true;
  }
  ClearTarget();
  return false;
}

// The target stands just behind cover: the shots go around where it was last seen, and
// that point follows the target every few seconds.
void BH_Behaviour_Shoot::SuppressAround(const Kovan_Vector3& body, float dt) {
  const Kovan_Vector3 spread =
      Kovan_Random_VectorInCone(Kovan_Normalised(m_xLastSeenPoint), kSuppressOuter, kSuppressInner, 0.0f, 1.0f);
  m_xAimPoint = m_xLastSeenPoint + spread;
  // The aim point was set above from the old place, so a moved point shows from the next call on.
  // The timer falls only by the dt passed in.
  if (m_fSuppressionTime < 0.0f) {
    m_xLastSeenPoint = body;
    m_fSuppressionTime = kBHShootSuppressionSeconds;
  }
  m_fSuppressionTime -= dt;
  Controller().m_bSightLost = true;
}

float BH_Behaviour_Shoot::ComputeLength(const BH_ShootTimingSet& set, const Kovan_Vector3& point) const {
  const BH_Actor* owner = Owner();
  // With no owner there is no distance to measure, so the far base length is used without a random
  // part.
  if (owner == nullptr) return set.m_fBaseFar;
  float base = 0.0f, bound = 0.0f;
  BH_ShootTiming_At(set, (point - owner->GetPosition()).LengthSquared(), &base, &bound);
  // With a base of 1.5 s and a bound of 0.5 s, a draw of 0.2 gives 1.7 s; a sight-lost factor of
  // 0.5 would then make it 0.85 s.
  float length = Kovan_Random_FloatInRange(0.0f, bound) + base;
  // The controller's target comes before the perceived one. The factor applies only if that actor
  // still exists.
  const uint32_t named = Controller().m_uTarget != kNone ? Controller().m_uTarget : m_pxAgent->GetPerception().m_uPrimaryTarget;
  if (Controller().m_bSightLost && BH_ServerActor_Find(named) != nullptr) length *= set.m_fSightLostFactor;
  return length;
}

void BH_Behaviour_Shoot::FireBurst() {
  BH_AIMoveController& controller = Controller();
  // The order to fire at once is used up here; if it stayed set, StepTimers would go on wiping out
  // each pause.
  controller.m_bFireNow = false;
  BH_HumanClient* client = Client();
  const BH_Weapon* weapon = Weapon();
  if (client == nullptr || weapon == nullptr) return;
  // The soldier's hit chance at this distance decides each shot: a miss passes beside.
  const BH_Actor* owner = Owner();
  const float reach = owner != nullptr ? (m_xAimPoint - owner->GetPosition()).LengthSquared() : 0.0f;
  // Renewed on every firing tick, so the shots follow the aim point while the burst lasts.
  client->SetShotPoint(&m_xAimPoint, Agent()->GetHitChance(reach));
  // A new burst starts only with a ready weapon and no fire request pending. Otherwise each tick
  // would draw a new length and the burst would never run out.
  if (!weapon->IsEmpty() && weapon->GetUseState() == kBHUseReady && (client->GetRequests() & kBHRequestFire) == 0) {
    client->SetRequests(kBHRequestFire, true);
    const BH_Actor* target = BH_ServerActor_Find(m_pxAgent->GetTargetId());
    const Kovan_Vector3 at = m_bFiringAtPosition || target == nullptr ? m_xAimPoint : target->GetPosition();
    m_fBurstTime = ComputeLength(TimingSet(Agent()->GetTuning(), kBurstSet), at);
    std::printf("ai: %u fires a %.2f s burst at %u\n", m_pxAgent->GetOwnerId(), m_fBurstTime, m_uTargetId);
    std::fflush(stdout);
  }
  controller.m_bBurstInProgress = true;
}

void BH_Behaviour_Shoot::StopFiring() {
  // Only the client's requests and the controller's flag are reset; m_bFiring, the state and the
  // timers are left to the caller. Repeated calls do no harm, and Aim makes one on each tick.
  if (BH_HumanClient* client = Client()) {
    client->SetRequests(kBHRequestFire, false);
    client->SetShotPoint(nullptr);
  }
  Controller().m_bBurstInProgress = false;
}

uint32_t BH_Behaviour_Shoot::GrenadeInHand() const {
  BH_HumanClient* client = Client();
  BH_ActorInventory* inventory = client != nullptr ? client->GetInventory() : nullptr;
  return inventory != nullptr ? inventory->Explosives().GetCurrentId() : kBHNoItem;
}

bool BH_Behaviour_Shoot::ThrowGrenade() {
  const uint32_t grenade = GrenadeInHand();
  if (grenade == kBHNoItem) return false;
  // A valid id was read through the client, so the client is not null here.
  Client()->AskToThrowGrenade(grenade);
  // Restarting the interval makes GrenadeReady fail on the following ticks. FireStep then waits in
  // the grenade state until the burst time set below has run out, and does not throw again.
  m_fTimeSinceGrenade = 0.0f;
  m_fBurstTime = Kovan_Random_FloatInRange(kGrenadeBurstLeast, kGrenadeBurstMost);
  return true;
}

bool BH_Behaviour_Shoot::GrenadeReady() const {
  if (m_fTimeSinceGrenade <= kBHShootGrenadeInterval || m_uTargetId == kNone || Owner() == nullptr) return false;
  if (BH_ServerActor_Find(m_uTargetId) == nullptr) return false;
  // Both ends of the distance range are included, whereas the interval above must be exceeded, not
  // just reached.
  return m_fTargetDistance >= kBHShootGrenadeNearest && m_fTargetDistance <= kBHShootGrenadeFarthest;
}

void BH_Behaviour_Shoot::Reload() {
  BH_HumanClient* client = Client();
  if (!Controller().m_bReloading && client != nullptr) client->SetRequests(kBHRequestReload, true);
  // The request is cleared even when nothing could be asked of the client, so it cannot send Aim
  // into the reload state again and again.
  Controller().m_bReloadRequest = false;
}

void BH_Behaviour_Shoot::Say(int32_t category) const {
  if (BH_Human* owner = Owner()) owner->Say(category);
}

Zell_Behaviour* BH_Behaviour_Shoot_Ensure(Zell_Behaviour& parent, BH_AIAgent& agent) {
  BH_AIMoveController& controller = agent.GetController();
  Zell_Behaviour* child = parent.FindChildByType(kBHBehaviourShoot, true);
  if (child != nullptr || controller.m_bShootingPresent) {
    controller.m_bShootingPresent = true;
    // May be null: the controller can report a shooting behaviour that is not found under this
    // parent, and no second one is made then. Callers have to allow for that.
    return child;
  }
  child = parent.CreateChild(kBHBehaviourShoot, nullptr, true);
  controller.m_bShootingPresent = child != nullptr;
  return child;
}

void BH_Behaviour_Shoot_EngageTarget(BH_AIAgent& agent) {
  if (agent.GetAgentKind() != kBHAgentKindHuman) return;
  auto& soldier = static_cast<BH_AIAgent_Human&>(agent);
  const uint32_t target = soldier.GetTargetId();
  BH_Human* owner = BH_ServerHuman_Find(agent.GetOwnerId());
  // All conditions are tested before anything is changed, so a refused call leaves the character's
  // alertness and target as they were.
  if (owner == nullptr || target == kBHNoTarget || BH_ServerActor_Find(target) == nullptr) return;
  // Alertness is needed for the shooting to start at all, because MustStop holds the fire of a
  // character that is not alert.
  if (!owner->IsAlert()) owner->SetAlert(true);
  agent.GetController().SetTargetId(target);
  soldier.AimAtTargetActor();
}
