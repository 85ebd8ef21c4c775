/*
 * Turns the gun's local aim direction into the playback times of two paused animations, one for
 * tilt and one for turn. SetAimAnimations starts the players, and UpdateAim later moves them from
 * the owner's current aim. Both look the owner up by guid and return early when it is gone. A null
 * player pointer means that axis is not driven.
 */
#include "game/characters/BH_TurretSkin.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Kovan_Animation_Node.h"
#include "game/characters/BH_SentryGunClient.h"

namespace {

constexpr uint32_t kBasePlayer = kBHTurretBaseAnimation;
constexpr uint32_t kBaseFlags = 0x10001;
constexpr uint32_t kBasePriority = 0x2800;
constexpr uint32_t kTurnPlayer = 0x7475726e;  // the players' own handles
constexpr uint32_t kTiltPlayer = 0x74696c74;
constexpr uint32_t kAimFlags = 0x100000d;
constexpr uint32_t kAimPriority = 0x6000;
constexpr float kCentre = 0.5f;

float AimTime(float angle, float range) {
  if (range == 0.0f) return kCentre;
  // Maps +range to 0 and -range to 1: with a range of 60 degrees, +30 gives 0.25, 0 gives 0.5 and
  // -60 gives 1. Angles beyond the range stop at the ends.
  return std::clamp(angle * (-1.0f / (2.0f * range)) + kCentre, 0.0f, 1.0f);
}

}  // namespace

BH_TurretAimTimes BH_TurretSkin_AimTimes(const Kovan_Vector3& localDirection, float tiltRange,
                                         float turnRange) {
  // asin gives NaN outside -1 to 1, which rounding in a unit vector can reach.
  const float up = std::clamp(localDirection.y, -1.0f, 1.0f);
  return {AimTime(std::asin(up), tiltRange),
          AimTime(std::atan2(localDirection.x, localDirection.z), turnRange)};
}

BH_TurretSkin::BH_TurretSkin(uint32_t ownerGuid) : BH_CharacterSkin(ownerGuid), m_uOwnerGuid(ownerGuid) {}

void BH_TurretSkin::Build(const Kovan_PropertySet& resource) {
  BH_CharacterSkin::Build(resource);
  m_pxBasePlayer =
      PlayAnimation(kBasePlayer, kBaseFlags, kBasePriority, kBHTurretBaseAnimation, 0.0f, 0.0f, 0.0f);
}

bool BH_TurretSkin::BuildOnce(const Kovan_PropertySet& resource) {
  if (m_bBuilt) return false;
  // Set before CreateInstance, so a call made while that runs also returns false.
  m_bBuilt = true;
  CreateInstance(resource);
  return true;
}

Kovan_Animation_Player* BH_TurretSkin::StartAimPlayer(uint32_t handle, uint32_t animation, uint32_t current,
                                                      float fade) {
  const uint32_t played = animation != 0 ? animation : (current != 0 ? current : kBHTurretDefaultAim);
  Kovan_Animation_Player* player =
      PlayAnimation(handle, kAimFlags, kAimPriority, played, fade, 0.0f, kCentre);
  if (player == nullptr) return nullptr;
  // Held: the look direction alone moves it.
  player->RequestPause();
  // The null return leaves the player parked at the centre, since UpdateAim skips null pointers.
  if (animation == 0) {
    player->SetTime(kCentre, false);
    return nullptr;
  }
  return player;
}

void BH_TurretSkin::SetAimAnimations(uint32_t tilt, uint32_t turn, float fade) {
  if (BH_SentryGunClient_Find(m_uOwnerGuid) == nullptr) return;
  if (tilt == m_uTiltAnimation && turn == m_uTurnAnimation) return;
  m_pxTurnPlayer = StartAimPlayer(kTurnPlayer, turn, m_uTurnAnimation, fade);
  // Stored after StartAimPlayer, which needs the previous hash as its fallback for a zero.
  if (turn != 0) m_uTurnAnimation = turn;
  m_pxTiltPlayer = StartAimPlayer(kTiltPlayer, tilt, m_uTiltAnimation, fade);
  if (tilt != 0) m_uTiltAnimation = tilt;
}

void BH_TurretSkin::UpdateAim() {
  if (m_pxTiltPlayer == nullptr && m_pxTurnPlayer == nullptr) return;
  BH_SentryGunClient* owner = BH_SentryGunClient_Find(m_uOwnerGuid);
  if (owner == nullptr) return;
  const BH_TurretAimTimes times =
      BH_TurretSkin_AimTimes(owner->GetLocalAimDirection(), m_fTiltRange, m_fTurnRange);
  if (m_pxTiltPlayer != nullptr) m_pxTiltPlayer->SetTime(times.m_fTilt, false);
  if (m_pxTurnPlayer != nullptr) m_pxTurnPlayer->SetTime(times.m_fTurn, false);
}
