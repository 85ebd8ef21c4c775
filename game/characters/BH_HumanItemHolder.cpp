#include "game/characters/BH_HumanItemHolder.h"

#include "game/characters/BH_HumanClient.h"
#include "game/player/BH_CharacterCamera.h"
#include "game/player/BH_PlayerControllerHuman.h"

namespace {

// How far ahead along its aim a holder without the player's camera shoots.
constexpr float kAimReach = 100.0f;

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

Kovan_Vector3 BH_HumanItemHolder::GetPosition() const { return m_xHuman.GetLatestPosition(); }

bool BH_HumanItemHolder::GetTargetPoint(Kovan_Vector3* point) const {
  const Kovan_Vector3 from = GetPosition();
  const Kovan_Vector3& aim = m_xHuman.GetAimDirection();
  *point = {from.x + aim.x * kAimReach, from.y + aim.y * kAimReach, from.z + aim.z * kAimReach};
  return true;
}

BH_LookKick* BH_HumanItemHolder::GetLookKick() { return &m_xHuman.GetLookKick(); }
