/*
 * Carries a single player's throw from the button to the flying object. BeginThrow pays for the
 * throw and asks for the object in hand, then UpdateClient waits for the animation's release flag,
 * on which Release builds the spawn request from the aim and the projectile record, and EndThrow
 * gives the use back. The spawned flag spans one use and is cleared on reaching ready.
 * UpdateServer follows the same states by the clock alone and spawns nothing.
 */
#include "game/items/BH_ThrownExplosive.h"

#include <cmath>

#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "game/flow/BH_GameSetup.h"
#include "game/frontend/BH_GameVariables.h"
#include "game/items/BH_Inventory.h"
#include "game/items/BH_ItemHolder.h"
#include "game/items/BH_ItemMessages.h"
#include "game/items/BH_Weapon.h"
#include "game/objects/BH_RecordImage.h"
#include "game/objects/BH_ThrowMessages.h"
#include "game/objects/BH_ThrownObjectTemplate.h"

namespace {

constexpr uint32_t kUseCapabilities = (1u << kBHUseStarting) | (1u << kBHUseInUse);
constexpr float kReleaseTimeout = 10.0f;
constexpr float kServerStartSeconds = 0.25f;
constexpr float kServerUseSeconds = 4.0f;
constexpr float kResumeAimSeconds = 0.5f;
// Half angles of the lift the player's aim is given, about the camera's up and right axes.
constexpr float kLiftUp = 0.0218f;
// Being half angles, the two lifts turn the aim by 0.0436 and 0.0698 radians, about 2.5 and 4
// degrees.
constexpr float kLiftRight = 0.0349f;
constexpr uint32_t kInHandFlagsOffset = 64;

// The quaternion is of unit length only if the axis is, and it turns by twice the angle passed in.
Kovan_Quaternion TurnAbout(const Kovan_Vector3& axis, float halfAngle) {
  const float s = std::sin(halfAngle);
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(halfAngle)};
}

Kovan_Vector3 Scaled(const Kovan_Vector3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }

}  // namespace

// The payload is cleared first because bytes 48 to 51 are never written and must be 0. Writing the
// 16-bit type as a whole word also puts the 0 at offset 2.
void BH_ThrowSpawnRequest::Encode(uint8_t (&payload)[kBHSpawnRequestBytes]) const {
  const BH_ImageWriter w{payload};
  for (uint8_t& byte : payload) byte = 0;
  w.Word(0, kBHSpawnThrownObjectType);
  w.Word(4, m_uOwner);
  w.Vector(8, m_xPosition);
  w.Float(20, m_xOrientation.x);
  w.Float(24, m_xOrientation.y);
  w.Float(28, m_xOrientation.z);
  w.Float(32, m_xOrientation.w);
  w.Vector(36, m_xVelocity);
  w.Word(52, kBHSpawnRequestThrow);
}

BH_ThrownExplosive::BH_ThrownExplosive(BH_ItemGroup* group, uint32_t key, uint32_t definition, const char* name)
    : BH_Item(group, key, definition, name) {
  m_uKind = kBHItemExplosiveSingle;
  Init();
}

// The own count starts at 0, so that GetCount falls through to the inventory's store. A definition
// without a set returns early and keeps a minimum ready time of 0. A set that names no projectile
// leaves 0, with which ThrowRequest later refuses the throw.
void BH_ThrownExplosive::Init() {
  m_uCapabilities |= kUseCapabilities;
  m_fQuantity = 0.0f;
  const Kovan_PropertySet* set = GetDefinitionSet();
  if (set == nullptr) {
    m_uProjectile = GetDefinition();
    return;
  }
  m_uProjectile = set->GetHash(kBHThrowProjectileKey, 0);
  m_uAmmoKind = set->GetHash(kBHAmmoTypeSet, 0);
  m_fMinReadyTime = set->GetFloat(kBHThrowMinReadyKey, 0.0f);
}

float BH_ThrownExplosive::GetCount() const {
  if (GetQuantity() != 0.0f) return GetQuantity();
  const BH_Inventory* inventory = GetInventory();
  return inventory != nullptr ? inventory->GetAmmo().GetQuantity(m_uAmmoKind) : 0.0f;
}

bool BH_ThrownExplosive::CanUse(uint32_t action, uint32_t argument) const {
  (void)action;
  (void)argument;
  return HasThrowReady() && BH_Game_IsSinglePlayer();
}

// A selected weapon in the middle of a use blocks the throw unless its action is a reload. The
// last test measures the time since the latest state change, so coming back to ready after one
// throw starts the wait for the next.
bool BH_ThrownExplosive::HasThrowReady() const {
  const BH_Inventory* inventory = GetInventory();
  if (inventory == nullptr || !(GetCount() > 0.0f)) return false;
  const BH_WeaponGroup* weapons = inventory->GetWeaponGroup();
  if (weapons != nullptr) {
    if (weapons->GetState() == kBHGroupWaiting) return false;
    const BH_Item* weapon = weapons->GetSelectedItem();
    if (weapon != nullptr && weapon->GetUseState() != kBHUseReady && weapon->GetAction() != kBHActionReload)
      return false;
  }
  return GetTimeInState() >= m_fMinReadyTime;
}

void BH_ThrownExplosive::OnStateChanged(uint32_t from, uint32_t to) {
  BH_Item::OnStateChanged(from, to);
  if (to == kBHUseReady) m_bSpawned = false;
  BH_ItemHolder* holder = GetHolder();
  // Aiming is lowered for the throw and remembered only if it was up, so a throw from the hip
  // raises nothing afterwards.
  if (to == kBHUseStarting && holder != nullptr && IsClientSide() && holder->IsAiming()) {
    m_bResumeAim = true;
    holder->SetAiming(false);
  }
}

void BH_ThrownExplosive::UpdateClient(BH_ItemHolder& holder, float dt) {
  (void)dt;
  switch (GetUseState()) {
    case kBHUseStarting:
      BeginThrow(holder);
      break;
    case kBHUseInUse:
      // The request must go out before EndThrow, which leaves the in-use state. The timeout branch
      // ends the use without one, so an animation that never raises the flag cannot hold the item
      // in use for good.
      if ((holder.GetUseEventFlags() & kBHThrowReleaseFlag) != 0) {
        Release(holder);
        EndThrow(holder);
      } else if (GetTimeInState() > kReleaseTimeout) {
        EndThrow(holder);
      }
      break;
    case kBHUseReady:
      // The flag is dropped before the input is looked at, so there is one attempt per throw: a
      // player who let go of aim meanwhile stays out of it.
      if (m_bResumeAim && !IsBusy() && GetTimeInState() > kResumeAimSeconds) {
        m_bResumeAim = false;
        if (holder.IsAimHeld()) holder.SetAiming(true);
      }
      break;
    default:
      break;
  }
}

void BH_ThrownExplosive::UpdateServer(BH_ItemHolder& holder, float dt) {
  (void)holder;
  (void)dt;
  // No animation flag is consulted here: the copy leaves starting after 0.25 s and in-use after 4
  // s.
  if (GetUseState() == kBHUseStarting && GetTimeInState() > kServerStartSeconds) AdvanceUse();
  if (GetUseState() == kBHUseInUse && GetTimeInState() > kServerUseSeconds) Start(kBHUseInUse, false, 0);
}

void BH_ThrownExplosive::BeginThrow(BH_ItemHolder& holder) {
  // The use may stay in starting for further updates until the advance takes effect; this guard
  // keeps them from paying and asking again.
  if (m_bSpawned) return;
  holder.SetThrowing(true);
  if (!BH_GameVariables_Get().m_bInfiniteAmmo) UseOneUp();
  RequestInHand(holder, {});
  m_bSpawned = true;
  AdvanceUse();
}

void BH_ThrownExplosive::UseOneUp() {
  BH_Inventory* inventory = GetInventory();
  // Takes from the same place GetCount reads. With 2 of its own and 5 in the store a throw leaves
  // 1 and 5; with none of its own it leaves 4 in the store.
  if (GetQuantity() == 0.0f && inventory != nullptr && inventory->GetAmmo().GetQuantity(m_uAmmoKind) > 0.0f)
    inventory->GetAmmo().RemoveQuantity(1.0f, m_uAmmoKind);
  else
    Consume(1.0f);
}

// The object in hand, as every throw asks for it: attached to the holder, not yet thrown.
void BH_ThrownExplosive::RequestInHand(const BH_ItemHolder& holder, const Kovan_Vector3& start) const {
  Kovan_Message* message = Kovan_Message_Alloc(kBHMsgThrowGrenade, kBHLaunchPayloadBytes, 0, nullptr);
  // Without a message the throw still goes on, only with no object shown in hand.
  if (message == nullptr) return;
  uint8_t* payload = message->m_pPayload;
  for (uint32_t i = 0; i < kBHLaunchPayloadBytes; ++i) payload[i] = 0;
  const BH_ImageWriter w{payload};
  w.Vector(0, start);
  w.Float(24, 1.0f);  // the identity orientation's w
  w.Float(56, 1.0f);
  w.Word(60, m_uProjectile);
  payload[kInHandFlagsOffset + 1] = 1;  // attached to the holder
  message->m_uDestination = message->m_uSource = holder.GetGuid();
  message->m_fTime = Kovan_Message_GetGameTime();
  BH_ItemMessages_Send(message);
}

Kovan_Vector3 BH_ThrownExplosive::PlayerAim(const Kovan_Matrix33& camera) {
  const Kovan_Vector3 right = camera.GetColumn(0);
  const Kovan_Vector3 up = Scaled(camera.GetColumn(1), -1.0f);
  const Kovan_Vector3 lifted = TurnAbout(up, kLiftUp).RotateVector(camera.GetColumn(2));
  return TurnAbout(right, kLiftRight).RotateVector(lifted);
}

// With aim (0, 0, 2), speed 15 and own velocity (1, 0, 0) the result is (1, 0, 15): the aim's
// length does not matter. An aim of no length, such as a target at the holder's own position,
// falls back to the facing.
Kovan_Vector3 BH_ThrownExplosive::ThrowVelocity(const Kovan_Vector3& aim, const Kovan_Vector3& facing, float speed,
                                                const Kovan_Vector3& own) {
  if (!(speed > 0.0f)) return facing + own;
  Kovan_Vector3 unit = aim;
  if (!(unit.Normalise() > 0.0f)) unit = facing;
  return Scaled(unit, speed) + own;
}

// Tries the player's camera, then the target point, then the facing. The vector to the target is
// left unnormalised, since ThrowVelocity does that.
Kovan_Vector3 BH_ThrownExplosive::AimOf(const BH_ItemHolder& holder) const {
  Kovan_Matrix33 camera;
  if (holder.IsPlayerCharacter() && holder.GetCameraOrientation(&camera)) return PlayerAim(camera);
  Kovan_Vector3 target;
  if (holder.GetTargetPoint(&target)) return target - holder.GetPosition();
  return holder.GetFacing();
}

// The thrown object leaves the hand: the holder's server object is handed the spawn
// request and the holder says its throw line.
void BH_ThrownExplosive::Release(BH_ItemHolder& holder) const {
  BH_ThrowSpawnRequest request;
  if (!ThrowRequest(holder, AimOf(holder), &request)) return;
  // The payload lives on this stack frame and the message only points to it, so the receiver must
  // be done with it when HandToServer returns.
  uint8_t payload[kBHSpawnRequestBytes];
  request.Encode(payload);
  Kovan_Message message{};
  message.m_uId = kBHMsgSpawnRequest;
  message.m_uDestination = message.m_uSource = holder.GetGuid();
  message.m_pPayload = payload;
  message.m_uLength = kBHSpawnRequestBytes;
  message.m_fTime = Kovan_Message_GetGameTime();
  holder.HandToServer(message);
  holder.Say(kBHThrowSpeechLine);
}

// Without a projectile record nothing is thrown.
bool BH_ThrownExplosive::ThrowRequest(const BH_ItemHolder& holder, const Kovan_Vector3& aim,
                                      BH_ThrowSpawnRequest* request) const {
  const BH_ThrownObjectTemplate* projectile =
      m_uProjectile != 0 ? BH_ThrownObjectTemplate_GetOrCreate(m_uProjectile) : nullptr;
  // The request is still untouched when this fails.
  if (projectile == nullptr) return false;
  request->m_uOwner = holder.GetOwnerId();
  // The models carry no hand markers: the throw leaves where a held weapon's muzzle would.
  if (!holder.GetMarker(kBHWeaponMuzzleMarker, &request->m_xPosition)) request->m_xPosition = holder.GetPosition();
  request->m_xVelocity = ThrowVelocity(aim, holder.GetFacing(), projectile->m_fLaunchSpeed, holder.GetVelocity());
  return true;
}

void BH_ThrownExplosive::EndThrow(BH_ItemHolder& holder) {
  holder.SetThrowing(false);
  Start(kBHUseInUse, false, 0);
}
