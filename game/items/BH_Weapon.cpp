/*
 * Runs a weapon through drawing, firing, reloading and putting away, and turns each round into ray
 * hits or a projectile request. An update steps the states, then the spread, then the action:
 * StepFiring decides whether the use goes on, Fire paces the rounds by the fire rate, and FireShot
 * scatters the pellets and reports them. Where the holder is local, hits and projectiles take
 * effect; elsewhere a shot is only shown and reported. The first-shot flag, the burst count and
 * the shot accumulator link these steps and are set up as a use begins.
 */
#include "game/items/BH_Weapon.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/physics/collision/Kovan_Collision_RayCast.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/frontend/BH_GameVariables.h"
#include "game/items/BH_Inventory.h"
#include "game/items/BH_ItemHolder.h"
#include "game/items/BH_ItemMessages.h"
#include "game/items/BH_WeaponVisual.h"
#include "game/objects/BH_AttackRecords.h"
#include "game/objects/BH_DamageRecords.h"
#include "game/player/BH_LookKick.h"

namespace {

constexpr uint32_t kCharacterTypes[] = {0x8000, 0x8005, 0x8010, 0x8032, 0x8033};
// Bit n asks for use state n; the constructor adds bit 7 for a server whose holder is local.
constexpr uint32_t kClientStates = 1u << 1 | 1u << 2 | 1u << 4 | 1u << 6 | 1u << 8;
constexpr uint32_t kServerStates = 1u << 2 | 1u << 5 | 1u << 6;

BH_WeaponDamageSink g_pfnDamageSink = BH_DamageRecord_Deliver;

bool IsCharacterType(uint32_t type) {
  return std::find(std::begin(kCharacterTypes), std::end(kCharacterTypes), type) != std::end(kCharacterTypes);
}

// Level surfaces stop the shot; each character it passes uses up part of its strength;
// anything else it passes through.
class ShotFilter final : public Kovan_Collision_MultiHitFilter {
 public:
  float GetEntityWeight(const Kovan_Collision_RayResult&, uint32_t type) override {
    return IsCharacterType(type) ? kBHCharacterHitWeight : 0.0f;
  }
  float GetSurfaceWeight(uint32_t) override { return 1.0f; }
};

Kovan_Vector3 Along(const Kovan_Vector3& origin, const Kovan_Vector3& direction, float distance) {
  return {origin.x + direction.x * distance, origin.y + direction.y * distance, origin.z + direction.z * distance};
}

// Gives a unit vector, or the fallback when the two points all but coincide and no direction can
// be had from them.
Kovan_Vector3 Towards(const Kovan_Vector3& from, const Kovan_Vector3& to, const Kovan_Vector3& fallback) {
  Kovan_Vector3 direction{to.x - from.x, to.y - from.y, to.z - from.z};
  return direction.Normalise() > 1e-6f ? direction : fallback;
}

// A computer-controlled holder's missed shot: past the target's side (either, at random)
// by a character's width, a little high or low, so that it clears a character's box.
Kovan_Vector3 MissBeside(const Kovan_Vector3& origin, const Kovan_Vector3& target, const Kovan_Vector3& direction) {
  constexpr float kCharacterWidth = 0.6f, kVerticalShare = 0.15f;
  // The cross product with the vertical is level and square to the shot. The point aimed at lies
  // 0.6 to that side and at most 0.15 * 0.6 = 0.09 above or below the target.
  Kovan_Vector3 side = Kovan_Normalised(Kovan_Cross(direction, {0.0f, -1.0f, 0.0f}));
  if (Kovan_Random_IntInRange(0, 1) == 0) side = -side;
  const float rise = Kovan_Random_FloatInRange(-kVerticalShare, kVerticalShare) * kCharacterWidth;
  const Kovan_Vector3 beside = target + side * kCharacterWidth + Kovan_Vector3{0.0f, rise, 0.0f};
  return Towards(origin, beside, direction);
}

// The direction raised by `pitch` radians towards the vertical.
Kovan_Vector3 Pitched(const Kovan_Vector3& direction, float pitch) {
  const float flat = std::sqrt(direction.x * direction.x + direction.z * direction.z);
  // A vertical direction has no heading to keep, and dividing by its flat length would fail.
  // Otherwise the result has unit length whatever the input's was, with the heading unchanged.
  if (flat < 1e-6f) return direction;
  const float elevation = std::atan2(direction.y, flat) + pitch;
  const float scale = std::cos(elevation) / flat;
  return {direction.x * scale, std::sin(elevation), direction.z * scale};
}

void StoreVector(uint8_t* out, const Kovan_Vector3& v) {
  const float values[3] = {v.x, v.y, v.z};
  std::memcpy(out, values, sizeof values);
}

}  // namespace

void BH_Weapon_SetDamageSink(BH_WeaponDamageSink sink) {
  // The sink is never null, which lets ApplyHits call it without a test.
  g_pfnDamageSink = sink != nullptr ? sink : BH_DamageRecord_Deliver;
}

// Fails only for key 0. A key without a definition set still succeeds, with the record's initial
// values, and a set that leaves out speed or range keeps those too.
bool BH_BulletRecord::Load(uint32_t key, BH_BulletRecord* out) {
  if (key == 0) return false;
  out->m_uKey = key;
  const Kovan_PropertySet* set = Kovan_PropertySet_Find(kBHItemsCategoryKey, key);
  if (set == nullptr) return true;
  out->m_uType = static_cast<uint32_t>(set->GetInt(Kovan_Hash_NameNoCase("Type"), kBHBulletHitRay));
  out->m_bArc = set->GetBool(Kovan_Hash_NameNoCase("Arc"), false);
  out->m_fSpeed = set->GetFloat(Kovan_Hash_NameNoCase("Speed"), out->m_fSpeed);
  out->m_fRange = set->GetFloat(Kovan_Hash_NameNoCase("Range"), out->m_fRange);
  return true;
}

float BH_Weapon_ArcPitch(float distance, float speed, float range) {
  if (speed <= 0.0f) return kBHMaxArcPitch;
  // The clamp keeps asin within its domain: a target too far for the speed gives a sine of 1,
  // hence half of pi / 2, about 0.785 radians, before the cap. A larger range value bends the arc
  // more, as if gravity were stronger.
  const float sine = std::clamp(kBHGravity * range * distance / (speed * speed), 0.0f, 1.0f);
  return std::min(0.5f * std::asin(sine), kBHMaxArcPitch);
}

BH_Weapon::BH_Weapon(BH_ItemGroup* group, uint32_t definition)
    : BH_Item(group, definition, "Weapon", kBHItemWeapon) {
  // The tuning has to be loaded first, since the clip, ammunition kind, fire mode and cones below
  // are copied from it.
  m_xTuning.Load(GetDefinitionSet());
  m_fMaximum = m_xTuning.m_fClipSize;
  m_fQuantity = m_xTuning.m_fLoaded;
  m_uAmmoKind = m_xTuning.m_uAmmoKind;
  m_uFireMode = m_xTuning.DefaultFireMode();
  m_iLoadoutIndex = m_xTuning.m_iSlotType;
  m_fMinCone = m_xTuning.m_fConeNotAiming;
  m_fMaxCone = m_xTuning.m_fConeWide;
  m_uCapabilities |= IsClientSide() ? kClientStates : kServerStates;
  if (HasServerHolder() && IsHolderLocal()) m_uCapabilities |= 1u << 7;
}

BH_Weapon::~BH_Weapon() = default;

bool BH_Weapon::IsLocalPlayerCharacter() const {
  const BH_Inventory* inventory = GetInventory();
  return inventory != nullptr && inventory->IsLocalPlayerCharacter();
}

void BH_Weapon::CycleFireMode() {
  // With no mode allowed the loop below would never end. With automatic and single allowed, it
  // steps from automatic over burst to single; with one mode it comes back to that mode.
  if (m_xTuning.m_uFireModes == 0) return;
  do {
    m_uFireMode = m_uFireMode == kBHFireAutomatic ? kBHFireBurst
                  : m_uFireMode == kBHFireBurst   ? kBHFireSingle
                                                  : kBHFireAutomatic;
  } while ((m_xTuning.m_uFireModes & m_uFireMode) == 0);
}

bool BH_Weapon::CanReload() const {
  // A full clip refuses even with infinite ammunition. Otherwise the store must hold at least one
  // whole round or be unlimited.
  if (!m_xTuning.m_bCanReload || IsFull()) return false;
  if (BH_GameVariables_Get().m_bInfiniteAmmo) return true;
  const BH_Inventory* inventory = GetInventory();
  if (inventory == nullptr) return false;
  return inventory->GetAmmo().GetQuantity(m_uAmmoKind) >= 1.0f || inventory->GetAmmo().IsUnlimited(m_uAmmoKind);
}

bool BH_Weapon::NeedsAutoReload() const {
  if (!m_xTuning.m_bAutoReload || !IsEmpty()) return false;
  const BH_Inventory* inventory = GetInventory();
  if (inventory == nullptr) return false;
  const BH_Item* explosive = inventory->GetSelectedItem(kBHExplosiveGroupKey);
  // An explosive in the middle of a use holds the automatic reload back until it is done.
  if (explosive != nullptr && explosive->IsBusy()) return false;
  return inventory->GetAmmo().GetQuantity(m_uAmmoKind) >= 1.0f || inventory->GetAmmo().IsUnlimited(m_uAmmoKind) ||
         BH_GameVariables_Get().m_bInfiniteAmmo;
}

// Because of this refusal a quick tap still fires its round. An immediate change passes
// regardless, and once the first shot has gone the use can be ended at any time.
bool BH_Weapon::CanStart(bool immediate, uint32_t argument) const {
  (void)argument;
  // An automatic use of the player's character runs until its first shot has gone.
  return immediate || !m_bFirstShot || m_uFireMode != kBHFireAutomatic || GetAction() != kBHActionFire ||
         GetUseState() != kBHUseInUse || !IsLocalPlayerCharacter();
}

bool BH_Weapon::CanUse(uint32_t action, uint32_t argument) const {
  if (argument != 0 || GetUseState() != kBHUseReady) return false;
  // The refire timer is set when a firing use begins and outlasts a short one, so tapping the
  // trigger cannot beat the weapon's rate.
  if (action == kBHActionFire) return m_fRefireTimer <= 0.0f && !IsEmpty();
  if (action == kBHActionReload) return CanReload();
  return action == kBHActionSpecial;
}

void BH_Weapon::OnStateChanged(uint32_t from, uint32_t to) {
  // Done before the base class handles the change, while the action read is still that of the use
  // now ending.
  if (from == kBHUseInUse) OnUseEnded(GetAction());
  BH_Item::OnStateChanged(from, to);
  BH_ItemHolder* holder = GetHolder();
  if (from == kBHUseInactive && IsClientSide()) m_pxVisual = std::make_unique<BH_WeaponVisual>(GetDefinition(), GetHolderGuid());
  switch (to) {
    case kBHUseInactive:
      m_pxVisual.reset();
      if (holder != nullptr) holder->OnItemAway(GetKey());
      break;
    case kBHUseActivating:
      if (holder == nullptr || !holder->CanPlayDraw()) Start(kBHUseInactive, true, 0);
      break;
    case kBHUseReady:
      // Coming back to ready from a shot or a reload has another origin, so the holder hears of
      // the weapon once per draw.
      if (GetOrigin() == kBHUseInactive && holder != nullptr) holder->OnItemOut(GetKey());
      break;
    case kBHUseLeaving:
      // Without a holster animation to play, the weapon is put away at once.
      if (GetGoal() == kBHUseInactive) Stop(kBHUseLeaving, true, 0);
      break;
    case kBHUseInUse:
      if (GetAction() == kBHActionFire) {
        // Automatic fire leaves the count at 0 and does not look at it. For the timer below, a
        // rate of 10 gives 0.1 s, and a rate not above 0 gives no wait.
        m_iBurstLeft = m_uFireMode == kBHFireSingle ? 1 : (m_uFireMode == kBHFireBurst ? 3 : 0);
        m_fRefireTimer = m_xTuning.m_fRate > 0.0f ? 1.0f / m_xTuning.m_fRate : 0.0f;
      }
      OnUse(GetAction());
      break;
    default:
      break;
  }
}

void BH_Weapon::OnUse(uint32_t action) {
  m_bFirstShot = true;
  BH_Inventory* inventory = GetInventory();
  // The reload is only planned here; the ammunition moves when Fire commits it on a later frame.
  if (action == kBHActionReload && inventory != nullptr) inventory->GetAmmo().PlanReload(*this);
  BH_ItemHolder* holder = GetHolder();
  if (action == kBHActionFire && m_pxVisual != nullptr && holder != nullptr) m_pxVisual->StartFire(*holder);
}

void BH_Weapon::OnUseEnded(uint32_t action) {
  if (action != kBHActionFire) return;
  m_iBurstLeft = 0;
  BH_ItemHolder* holder = GetHolder();
  if (m_pxVisual != nullptr && holder != nullptr) m_pxVisual->EndFire(*holder, m_uFireMode);
}

void BH_Weapon::StepStates(BH_ItemHolder& holder) {
  // Activating and deactivating are held for one frame before they advance, while the second
  // activating state passes at once.
  const bool firstFrame = GetTimeInState() == 0.0f;
  switch (GetUseState()) {
    case kBHUseActivating:
    case kBHUseActivating2:
      if (GetUseState() == kBHUseActivating2 || !firstFrame) AdvanceActivation();
      break;
    case kBHUseLeaving:
      GetGoal() == kBHUseInactive ? AdvanceDeactivation() : AdvanceUse();
      break;
    case kBHUseInUse:
      // A holder who dies in the middle of a use has it ended, on the machine where he is local.
      if (IsHolderLocal() && holder.GetHealth() <= 0.0f) Start(kBHUseInUse, false, 1);
      break;
    case kBHUseDeactivating:
      if (!firstFrame) AdvanceDeactivation();
      break;
    default:
      break;
  }
}

// The spread moves towards the target left by the previous frame, and only then is a new target
// worked out. With spread 0.2, target 1, rate 2 and a frame of 0.1 s it becomes 0.4; min and max
// keep a long frame from overshooting.
void BH_Weapon::StepSpread(BH_ItemHolder& holder, float dt) {
  if (m_fRefireTimer > 0.0f) m_fRefireTimer -= dt;
  const bool firing = GetUseState() == kBHUseInUse && GetAction() == kBHActionFire;
  const bool aiming = holder.IsAiming(), crouching = holder.IsCrouching();
  if (m_fTargetSpread > m_fSpread) {
    const float rate = firing ? (aiming ? m_xTuning.m_fSpreadRiseFiringAiming : m_xTuning.m_fSpreadRiseFiring)
                              : m_xTuning.m_fSpreadRise;
    m_fSpread = std::min(m_fSpread + rate * dt, m_fTargetSpread);
  } else if (m_fTargetSpread < m_fSpread) {
    m_fSpread = std::max(m_fSpread - m_xTuning.m_fSpreadCooldown * dt, m_fTargetSpread);
  }
  m_fMinCone = aiming ? m_xTuning.m_fConeAiming : m_xTuning.m_fConeNotAiming;
  m_fMaxCone = m_xTuning.m_fConeWide;
  const float base = crouching ? 0.0f : m_xTuning.m_fSpreadStand;
  const float speed = holder.GetUnitSpeed();
  float moving = 0.0f;
  if (speed > 0.0f)
    moving = (aiming ? m_xTuning.m_fSpreadMoveAim
                     : (crouching ? m_xTuning.m_fSpreadMoveCrouch : m_xTuning.m_fSpreadMoveStand)) *
             speed;
  // A standing value of 0.2 with a moving value of 0.5 at unit speed 0.6 gives 0.5; crouching
  // drops the 0.2.
  m_fTargetSpread = std::clamp(base + moving, 0.0f, 1.0f);
  if (firing) {
    // Firing overrides stance and movement: the target stays at the full 1 for as long as the use
    // lasts.
    m_fTargetSpread = 1.0f;
    KickLook(holder);
  }
}

void BH_Weapon::KickLook(BH_ItemHolder& holder) const {
  BH_LookKick* kick = holder.GetLookKick();
  // A holder without a look to kick is skipped. The turn's maximum is the tilt's scaled by the
  // tenth value, so 4 and 0.5 give 2.
  if (kick == nullptr) return;
  const float* values = m_xTuning.m_afKick;
  kick->m_fRate = values[1];
  kick->m_fDrift = values[5];
  kick->m_xTilt.m_fStep = values[6];
  kick->m_xTilt.m_fMaximum = values[4];
  kick->m_xTurn.m_fStep = values[7];
  kick->m_xTurn.m_fMaximum = values[4] * values[9];
  kick->m_bPending = true;
}

// The first frame always goes to Fire, so even the shortest press gets its shot. After it,
// automatic fire runs until the holder wants to stop or the clip is empty, and the other modes
// also until their count is used up: a single shot fires on one frame and ends on the next.
void BH_Weapon::StepFiring(BH_ItemHolder& holder, float dt) {
  const bool firstFrame = GetTimeInState() == 0.0f;
  if (m_uFireMode == kBHFireAutomatic) {
    if (!firstFrame && (holder.WantsStop() || IsEmpty()))
      EndUse();
    else
      Fire(holder, dt);
  } else if (firstFrame || (m_iBurstLeft != 0 && !IsEmpty() && !holder.WantsStop())) {
    Fire(holder, dt);
  } else {
    EndUse();
  }
}

void BH_Weapon::StepAction(BH_ItemHolder& holder, float dt) {
  // With a change already pending the use is on its way out, and stepping it would fire or end it
  // a second time.
  if (GetUseState() != kBHUseInUse || IsChangePending()) return;
  switch (GetAction()) {
    case kBHActionReload:
      // No reload animation to wait for: the reload lands on the frame after it began.
      if (GetTimeInState() > 0.0f) {
        // For a reload action Fire commits the planned rounds and shoots nothing.
        Fire(holder, dt);
        EndUse();
      }
      break;
    case kBHActionFire:
      StepFiring(holder, dt);
      break;
    default:
      EndUse();
      break;
  }
}

void BH_Weapon::UpdateClient(BH_ItemHolder& holder, float dt) {
  // The states go first, so that a use ended there is already pending when StepAction looks.
  StepStates(holder);
  StepSpread(holder, dt);
  StepAction(holder, dt);
}

void BH_Weapon::UpdateServer(BH_ItemHolder& holder, float dt) {
  switch (GetUseState()) {
    case kBHUseActivating2:
      AdvanceActivation();
      break;
    case kBHUseStarting:
      AdvanceUse();
      break;
    case kBHUseReturning:
      GetGoal() == kBHUseInactive ? AdvanceDeactivation() : AdvanceActivation();
      break;
    case kBHUseInUse:
      if (IsHolderLocal() && holder.GetHealth() <= 0.0f) Start(kBHUseInUse, false, 1);
      break;
    default:
      break;
  }
  // StepSpread counts the refire timer down itself, so the other branch does it only for a holder
  // who is not local. That copy neither spreads nor fires.
  if (IsHolderLocal()) {
    StepSpread(holder, dt);
    StepAction(holder, dt);
  } else if (m_fRefireTimer > 0.0f) {
    m_fRefireTimer -= dt;
  }
}

void BH_Weapon::Fire(BH_ItemHolder& holder, float dt) {
  BH_Inventory* inventory = GetInventory();
  if (GetAction() == kBHActionReload) {
    if (inventory != nullptr) inventory->GetAmmo().CommitReload(*this);
    return;
  }
  // The first shot adds a whole round and so goes at once. After it, a rate of 10 at 60 frames a
  // second adds about 0.167 a frame, a round every sixth frame. The remainder is kept, which holds
  // the average rate when frames and rounds do not line up, and one call fires at most one round.
  m_fShotAccumulator += m_bFirstShot ? 1.0f : m_xTuning.m_fRate * dt;
  if (m_fShotAccumulator < 1.0f) return;
  m_fShotAccumulator -= 1.0f;
  // The player let go of the input: the use ends before a round leaves the clip.
  if (IsLocalPlayerCharacter() && !m_bFirstShot && !holder.IsFireHeld()) {
    EndUse();
    return;
  }
  Consume(1.0f);
  FireShot(holder);
}

void BH_Weapon::FireShot(BH_ItemHolder& holder) {
  BH_BulletRecord bullet;
  if (!BH_BulletRecord::Load(m_xTuning.m_uProjectile, &bullet)) return;
  const bool player = IsLocalPlayerCharacter();
  Kovan_Vector3 origin, aim;
  // A computer-controlled holder without a target point has no ray, and no shot is made.
  if (!GetShotRay(holder, &origin, &aim)) return;
  // Settled before the loop, because the first pellet clears the first-shot flag. The player's
  // opening shot at zero spread goes exactly along the aim, with all its pellets.
  const bool exact = player && m_bFirstShot && m_fSpread == 0.0f;
  for (int32_t pellet = 0; pellet < m_xTuning.m_iPellets; ++pellet) {
    if (m_uFireMode != kBHFireAutomatic && m_iBurstLeft > 0) --m_iBurstLeft;
    BH_ShotReport report;
    report.m_xOrigin = origin;
    report.m_xDirection = exact ? aim : Kovan_Random_DirectionInCone(aim, GetConeAngle(), 0.0f);
    // Starts as the full range. ApplyHits shortens it to what the ray met, and the visual then
    // draws the shot to that distance; a projectile takes it as the distance for its arc.
    report.m_fHitDistance = m_xTuning.m_afRange[3];
    m_bFirstShot = false;
    // Other machines run the same shot for show, so damage and projectiles come from one of them
    // only.
    if (IsHolderLocal()) {
      if (bullet.m_uType == kBHBulletHitRay)
        ApplyHits(origin, report.m_xDirection, &report);
      else
        LaunchProjectile(bullet, origin, report.m_xDirection, report.m_fHitDistance);
    }
    if (m_pxVisual != nullptr) m_pxVisual->ShowShot(holder, origin, report.m_xDirection, report.m_fHitDistance, m_uFireMode);
    ++m_iShots;
    m_xLastShot = report;
    if (m_pfnShotListener != nullptr) m_pfnShotListener(*this, report, m_pShotContext);
  }
}

bool BH_Weapon::GetShotRay(BH_ItemHolder& holder, Kovan_Vector3* origin, Kovan_Vector3* direction) const {
  const uint32_t marker = m_xTuning.m_bAltMuzzle ? kBHWeaponAltMuzzleMarker : kBHWeaponMuzzleMarker;
  Kovan_Vector3 eye, view;
  if (IsLocalPlayerCharacter() && holder.GetCameraRay(&eye, &view)) {
    const float range = m_xTuning.m_afRange[3];
    const Kovan_Collision_Ray ray(eye, view, GetHolderGuid(), range);
    // The camera ray finds the point under the crosshair, and the shot is then directed from the
    // muzzle to that point. Shooting from the muzzle along the view itself would land beside it.
    // With nothing in reach, the point at full range serves.
    const Kovan_Collision_RayResult* hit = Kovan_Collision_RayCast(ray);
    const float distance = hit != nullptr && hit->m_fDistance < range ? hit->m_fDistance : range;
    const Kovan_Vector3 aim = Along(eye, view, distance);
    *origin = eye;
    holder.GetMarker(marker, origin);
    *direction = Towards(*origin, aim, view);
    return true;
  }
  Kovan_Vector3 target;
  if (!holder.GetTargetPoint(&target)) return false;
  *origin = holder.GetPosition();
  holder.GetMarker(marker, origin);
  *direction = Towards(*origin, target, {0.0f, 0.0f, 1.0f});
  const float chance = holder.GetHitChance();
  // A chance of 25 misses when the draw is 25 or more, about three times in four; 100 or above
  // skips the draw and does not miss.
  if (chance < 100.0f && Kovan_Random_FloatInRange(0.0f, 100.0f) >= chance)
    *direction = MissBeside(*origin, target, *direction);
  return true;
}

void BH_Weapon::ApplyHits(const Kovan_Vector3& origin, const Kovan_Vector3& direction, BH_ShotReport* report) const {
  const Kovan_Collision_Ray ray(origin, direction, GetHolderGuid(), m_xTuning.m_afRange[3]);
  ShotFilter filter;
  const int32_t hits = Kovan_Collision_RayCastMulti(&ray, filter);
  report->m_iHits = hits;
  for (int32_t i = 0; i < hits; ++i) {
    const Kovan_Collision_RayResult* hit = Kovan_Collision_GetMultiHit(i);
    if (hit == nullptr) break;
    // Noted before the entity test, so that a hit on level geometry also sets how far the shot
    // went. After the loop it holds the last hit's distance.
    report->m_fHitDistance = hit->m_fDistance;
    if (hit->m_uEntityId == 0) continue;
    // A hit gets the strength left over by those before it, hence i - 1. With 0.4 already used up,
    // a damage of 50 becomes 30, and the clamp keeps an overspent shot from giving negative
    // damage.
    const float strength = std::clamp(1.0f - Kovan_Collision_GetMultiHitBlocking(i - 1), 0.0f, 1.0f);
    BH_DamageRecord damage;
    damage.m_uType = kBHDamageBullet;
    damage.m_uAttacker = GetHolderGuid();
    damage.m_uTarget = hit->m_uEntityId;
    damage.m_fAmount = DamageFactor(hit->m_fDistance) * strength;
    damage.m_xPosition = Along(origin, direction, hit->m_fDistance);
    damage.m_xDirection = direction;
    // A hit worth nothing is not delivered, but it still counts as an entity hit in the report.
    if (damage.m_fAmount > 0.0f) g_pfnDamageSink(damage);
    ++report->m_iEntityHits;
    report->m_fDamage += damage.m_fAmount;
  }
}

void BH_Weapon::LaunchProjectile(const BH_BulletRecord& bullet, const Kovan_Vector3& origin,
                                 const Kovan_Vector3& direction, float distance) const {
  // Only the orientation carries the arc's pitch; the direction stored at offset 28 is the shot's
  // own.
  const Kovan_Vector3 facing =
      bullet.m_bArc ? Pitched(direction, BH_Weapon_ArcPitch(distance, bullet.m_fSpeed, bullet.m_fRange)) : direction;
  Kovan_Quaternion orientation;
  orientation.SetShortestArc({0.0f, 0.0f, 1.0f}, facing);
  Kovan_Message* message = Kovan_Message_Alloc(kBHMsgProjectileRequest, kBHProjectilePayloadBytes, 0, nullptr);
  if (message == nullptr) return;
  uint8_t* out = message->m_pPayload;
  // Cleared first, since the fields written below leave gaps that have to read as 0.
  std::memset(out, 0, kBHProjectilePayloadBytes);
  StoreVector(out, origin);
  const float quaternion[4] = {orientation.x, orientation.y, orientation.z, orientation.w};
  std::memcpy(out + 12, quaternion, sizeof quaternion);
  StoreVector(out + 28, direction);
  const float one = 1.0f;
  std::memcpy(out + 56, &one, sizeof one);
  Kovan_StoreLittleEndian32(bullet.m_uKey, out + 60);
  out[64] = 1;
  out[68] = 1;
  message->m_uDestination = message->m_uSource = GetHolderGuid();
  message->m_fTime = 0.0f;
  BH_ItemMessages_Send(message);
}
