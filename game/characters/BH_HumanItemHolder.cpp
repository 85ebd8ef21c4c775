#include "game/characters/BH_HumanItemHolder.h"

#include "engine/world/message/Kovan_Message.h"
#include "game/characters/BH_Human.h"
#include "game/characters/BH_HumanClient.h"
#include "game/items/BH_Weapon.h"
#include "game/player/BH_CharacterCamera.h"
#include "game/player/BH_PlayerControllerHuman.h"

namespace {

// How far ahead along its aim a holder without the player's camera shoots.
constexpr float kAimReach = 100.0f;
// The humans' models carry no weapon markers yet: the muzzle stands where a held rifle's
// would, ahead of the player's eye and a little right of and below it (so that the view
// sees its flash), or ahead of another human's chest along its aim.
constexpr float kMuzzleAhead = 0.6f;
constexpr float kMuzzleRight = 0.15f;
constexpr float kMuzzleBelow = 0.12f;
constexpr float kChestHeight = 1.3f;

Kovan_Vector3 Along(const Kovan_Vector3& from, const Kovan_Vector3& direction, float distance) {
  return {from.x + direction.x * distance, from.y + direction.y * distance, from.z + direction.z * distance};
}

}  // namespace

uint32_t BH_HumanItemHolder::GetGuid() const { return m_xHuman.GetGuid(); }

bool BH_HumanItemHolder::IsPlayerCharacter() const { return m_xHuman.IsLocalPlayersCharacter(); }

bool BH_HumanItemHolder::IsAiming() const { return m_xHuman.IsAiming(); }

bool BH_HumanItemHolder::IsCrouching() const { return m_xHuman.IsCrouching(); }

bool BH_HumanItemHolder::IsInCover() const { return m_xHuman.IsInCover(); }

float BH_HumanItemHolder::GetHealth() const { return m_xHuman.GetHealth(); }

bool BH_HumanItemHolder::IsFireHeld() const { return (m_xHuman.GetRequests() & kBHRequestFire) != 0; }

// The camera the player looks through, as it was last written into the view.
bool BH_HumanItemHolder::GetCameraRay(Kovan_Vector3* origin, Kovan_Vector3* direction) const {
  const BH_CharacterCamera* camera = BH_PlayerControl_GetCamera();
  if (camera == nullptr || camera->GetOwner() != m_xHuman.GetGuid()) return false;
  *origin = camera->GetAppliedPosition();
  *direction = camera->GetAppliedOrientation().GetColumn(2);
  return direction->Normalise() > 0.0f;
}

bool BH_HumanItemHolder::GetMarker(uint32_t marker, Kovan_Vector3* position) const {
  if (marker != kBHWeaponMuzzleMarker && marker != kBHWeaponAltMuzzleMarker) return false;
  const BH_CharacterCamera* camera = BH_PlayerControl_GetCamera();
  if (camera != nullptr && camera->GetOwner() == m_xHuman.GetGuid()) {
    // The view's columns are its right, down and forward.
    const Kovan_Matrix33& view = camera->GetAppliedOrientation();
    Kovan_Vector3 muzzle = Along(camera->GetAppliedPosition(), view.GetColumn(2), kMuzzleAhead);
    muzzle = Along(muzzle, view.GetColumn(0), kMuzzleRight);
    *position = Along(muzzle, view.GetColumn(1), kMuzzleBelow);
    return true;
  }
  const Kovan_Vector3 from = GetPosition();
  // The world's up is -y.
  *position = Along({from.x, from.y - kChestHeight, from.z}, m_xHuman.GetAimDirection(), kMuzzleAhead);
  return true;
}

Kovan_Vector3 BH_HumanItemHolder::GetPosition() const { return m_xHuman.GetLatestPosition(); }

bool BH_HumanItemHolder::GetTargetPoint(Kovan_Vector3* point) const {
  if (m_xHuman.GetShotPoint(point)) return true;
  *point = Along(GetPosition(), m_xHuman.GetAimDirection(), kAimReach);
  return true;
}

float BH_HumanItemHolder::GetHitChance() const { return m_xHuman.GetShotChance(); }

BH_LookKick* BH_HumanItemHolder::GetLookKick() { return &m_xHuman.GetLookKick(); }

Kovan_Vector3 BH_HumanItemHolder::GetVelocity() const {
  Kovan_Vector3 velocity;
  m_xHuman.GetVelocity(&velocity);
  return velocity;
}

Kovan_Vector3 BH_HumanItemHolder::GetFacing() const {
  Kovan_Matrix33 orientation;
  m_xHuman.GetLatestOrientationMatrix(&orientation);
  return orientation.GetColumn(2);
}

bool BH_HumanItemHolder::GetCameraOrientation(Kovan_Matrix33* orientation) const {
  const BH_CharacterCamera* camera = BH_PlayerControl_GetCamera();
  if (camera == nullptr || camera->GetOwner() != m_xHuman.GetGuid()) return false;
  *orientation = camera->GetAppliedOrientation();
  return true;
}

void BH_HumanItemHolder::SetAiming(bool aiming) { m_xHuman.SetIronSights(aiming, false); }

bool BH_HumanItemHolder::IsAimHeld() const { return (m_xHuman.GetRequests() & kBHRequestAim) != 0; }

void BH_HumanItemHolder::HandToServer(const Kovan_Message& message) {
  BH_Human* server = BH_ServerHuman_Find(m_xHuman.GetGuid());
  if (server == nullptr) return;
  Kovan_Message copy = message;
  server->HandleMessage(&copy);
}

void BH_HumanItemHolder::Say(int32_t line) {
  if (BH_Human* server = BH_ServerHuman_Find(m_xHuman.GetGuid())) server->Say(line);
}

void BH_HumanItemHolder::SetTorchLight(bool lit) { m_xHuman.SetTorchOn(lit); }
