/*
 * Picks and starts turn-in-place animations, and poses two paused look animations by setting their
 * time. Turns arrive through TurnBy, the turn message or AutoTurn and end in PlayTurn, which
 * starts a player on the bound instance or, for the local player, sets a timed mark that Update
 * clears. UpdateLookLayers and UpdateCoverLook write the two shared layer times, which
 * PoseLookLayers hands to the players. BindLookLayers has to run before SetLookLayers, since the
 * look players sit on the blend nodes it adds.
 */
#include "game/characters/BH_SecondaryMotionRig.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <memory>
#include <numbers>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Node.h"
#include "engine/core/stream/Kovan_LittleEndian.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDegree = kPi / 180.0f;
// The bounds lie midway between the spans they part: 67.5 between 45 and 90 degrees, 135 between
// 90 and 180.
constexpr float kSmallBelow = 67.5f * kDegree;
constexpr float kLargeFrom = 135.0f * kDegree;
constexpr float kLayerEnd = 0.999f;
constexpr float kLargeTurnFrom = 145.0f * kDegree;
constexpr float kMediumTurnFrom = 55.0f * kDegree;
constexpr float kSmallTurnFrom = 40.0f * kDegree;
constexpr float kSmallTurnDelay = 0.2f;
// Pitch first, then yaw, as the rig keeps them; the yaw layer is laid first.
constexpr uint32_t kLookLayers[2] = {kBHRigPitchLayer, kBHRigYawLayer};
// Over every other layer: the looks are laid on the pose the rest make.
constexpr uint32_t kLookLayerFlags = 0x10001, kLookPriority = 0x8000;
constexpr uint32_t kLookPlayerFlags = 0x100000d;
// A turn plays once over the whole body, its root's motion taken for the body's.
constexpr uint32_t kTurnPlayerFlags = 0xfc0000d, kTurnPriority = 0x8000;
constexpr float kTurnFade = 0.2f;

bool HasNaN(const Kovan_Vector3& v) { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z); }

float LayerTime(float angle, float limit) {
  // A zero limit would divide by zero, so the layer stays at its middle. With a limit of 90
  // degrees an angle of 45 gives 45 / 180 + 0.5 = 0.75.
  if (limit == 0.0f) return 0.5f;
  return std::clamp(angle / (2.0f * limit) + 0.5f, 0.0f, kLayerEnd);
}

}  // namespace

BH_RigTurnChoice BH_Rig_ChooseTurn(const uint32_t (&animations)[kBHRigTurnSlots], float angle) {
  const float a = std::fabs(angle);
  const int32_t side = angle < 0.0f ? 0 : 1;
  // The medium fallback may be empty too and then yields animation 0. For 150 degrees the large
  // turn gives rate 150 / 180 = 0.83, the fallback 150 / 90 = 1.67.
  auto pick = [&](int32_t preferred, float span) -> BH_RigTurnChoice {
    if (animations[preferred + side] != 0) return {animations[preferred + side], span, a / span};
    return {animations[kBHRigMediumLeft + side], kPi / 2.0f, a / (kPi / 2.0f)};
  };
  if (a < kSmallBelow) return pick(kBHRigSmallLeft, kPi / 4.0f);
  if (a < kLargeFrom) return pick(kBHRigMediumLeft, kPi / 2.0f);
  return pick(kBHRigLargeLeft, kPi);
}

void BH_Rig_LookParameters(const Kovan_Vector3& local, float pitchLimit, float yawLimit, float* pitch,
                           float* yaw) {
  *pitch = LayerTime(-std::asin(std::clamp(local.y, -1.0f, 1.0f)), pitchLimit);
  *yaw = LayerTime(-std::atan2(local.x, local.z), yawLimit);
}

void BH_SecondaryMotionRig::SetTurnAnimations(const uint32_t (&animations)[kBHRigTurnSlots]) {
  std::copy(std::begin(animations), std::end(animations), m_auTurnAnimations);
}

BH_RigTurnChoice BH_SecondaryMotionRig::TurnBy(float angle) {
  m_fTurnAngle = angle;
  const BH_RigTurnChoice choice = BH_Rig_ChooseTurn(m_auTurnAnimations, angle);
  if (choice.m_uAnimation != 0) PlayTurn(choice);
  return choice;
}

bool BH_SecondaryMotionRig::HandleTurnMessage(const uint8_t* payload, uint32_t size) {
  if (payload == nullptr || size < kBHRigTurnBytes) return false;
  TurnBy(std::bit_cast<float>(Kovan_LoadLittleEndian32(payload)));
  return true;
}

// The local player's character is turned by its input: the turn only marks it. Any other
// plays the turn over its model, its root turning the body, faded in and out.
void BH_SecondaryMotionRig::PlayTurn(const BH_RigTurnChoice& choice) {
  if (m_bLocalPlayer) {
    // Asking again during the hold restarts it. The stored turn animation and rate keep their
    // former values on this path.
    m_bManualTurn = true;
    m_fManualTimer = 0.0f;
    return;
  }
  m_uTurnAnimation = choice.m_uAnimation;
  m_fTurnRate = choice.m_fRate;
  // Dropped first, so the early returns below leave no turn player to look for.
  m_bTurnPlaying = false;
  if (m_pxInstance == nullptr) return;
  Kovan_Animation_Player* player =
      m_pxInstance->StartPlayer(kBHRigTurnPlayer, kTurnPlayerFlags, kTurnPriority, choice.m_uAnimation,
                                std::make_unique<Kovan_Animation_FadeTransition>(kTurnFade, kTurnFade, false), nullptr);
  if (player == nullptr) return;
  if (player->GetTemplate() == nullptr) {
    m_pxInstance->RemoveAnimation(kBHRigTurnPlayer);
    return;
  }
  player->RequestPlay();
  m_bTurnPlaying = true;
}

Kovan_Animation_Player* BH_SecondaryMotionRig::FindTurnPlayer() const {
  return m_bTurnPlaying && m_pxInstance != nullptr ? m_pxInstance->FindPlayer(kBHRigTurnPlayer) : nullptr;
}

bool BH_SecondaryMotionRig::IsTurning() {
  if (m_bManualTurn) return true;
  const Kovan_Animation_Player* player = FindTurnPlayer();
  // Asking also refreshes the flag: once the player has left the playing state, FindTurnPlayer
  // gives null until PlayTurn starts another turn.
  m_bTurnPlaying = player != nullptr && player->GetState() == kKovanPlayerPlaying;
  return m_bTurnPlaying;
}

void BH_SecondaryMotionRig::CancelTurn() {
  m_bManualTurn = false;
  m_uTurnAnimation = 0;
  // FindTurnPlayer needs m_bTurnPlaying still set, so the flag is cleared after this step.
  if (Kovan_Animation_Player* player = FindTurnPlayer(); player != nullptr && player->GetState() == kKovanPlayerPlaying)
    player->SetTime(1.0f, false);
  m_bTurnPlaying = false;
}

void BH_SecondaryMotionRig::Update(float dt) {
  if (!m_bManualTurn) return;
  m_fManualTimer += dt;
  if (m_fManualTimer < kBHRigManualTurnSeconds) return;
  m_bManualTurn = false;
  m_fManualTimer = 0.0f;
}

void BH_SecondaryMotionRig::AutoTurn(float dt, const BH_RigBody& body) {
  if (body.m_bCancel) {
    m_fTurnTimer = 0.0f;
    CancelTurn();
    return;
  }
  // Waiting or turning freezes the timer at its present value; it neither grows nor resets.
  if (body.m_bWait || IsTurning()) return;
  // Wraps the difference into -180 to 180 degrees to measure the short way round: look 170 and
  // body -170 differ by 340, which becomes -20 and needs no turn.
  const float apart = std::remainder(body.m_fLookYaw - body.m_fBodyYaw, 2.0f * kPi);
  const float d = std::fabs(apart);
  const int32_t side = apart < 0.0f ? 0 : 1;
  m_fTurnTimer += dt;
  // Records the whole span, not the drift: -100 degrees gives the medium left turn and an angle of
  // -90. With an empty slot nothing plays, yet the timer still resets below.
  auto turn = [&](int32_t slot, float span) {
    if (body.m_bHoldTurns || m_auTurnAnimations[slot + side] == 0) return;
    m_fTurnAngle = side == 0 ? -span : span;
    PlayTurn({m_auTurnAnimations[slot + side], span, 1.0f});
  };
  if (d > kLargeTurnFrom) {
    if (body.m_bHoldTurns) return;
    turn(kBHRigLargeLeft, kPi);
  } else if (d > kMediumTurnFrom) {
    turn(kBHRigMediumLeft, kPi / 2.0f);
  } else if (d > kSmallTurnFrom) {
    // Leaves before the reset so the time adds up over updates: at 0.08 s each, the third one
    // (0.24 s) gets past this line.
    if (m_fTurnTimer <= kSmallTurnDelay) return;
    // A left turn without its animation turns right.
    const int32_t slot =
        side == 0 && m_auTurnAnimations[kBHRigSmallLeft] != 0 ? kBHRigSmallLeft : kBHRigSmallRight;
    if (!body.m_bHoldTurns && m_auTurnAnimations[slot] != 0) {
      m_fTurnAngle = slot == kBHRigSmallLeft ? -kPi / 4.0f : kPi / 4.0f;
      PlayTurn({m_auTurnAnimations[slot], kPi / 4.0f, 1.0f});
    }
  }
  // A drift of 40 degrees or less also lands here, so the wait for a small turn starts over once
  // the look comes back near the body.
  m_fTurnTimer = 0.0f;
}

bool BH_SecondaryMotionRig::SetLookDirection(const Kovan_Vector3& direction) {
  if (HasNaN(direction)) return false;
  m_xLookDirection = direction;
  return true;
}

bool BH_SecondaryMotionRig::SetLookTargetPoint(const Kovan_Vector3& point) {
  if (HasNaN(point)) return false;
  m_xLookTarget = point;
  return true;
}

void BH_SecondaryMotionRig::BindLookLayers(Kovan_Animation_HierarchyInstance* instance) {
  m_pxInstance = instance;
  // Forgetting the animations makes the next SetLookLayers start its nonzero ones on the new
  // instance; PlayLook would otherwise skip an id it already holds.
  m_auLookAnimations[0] = m_auLookAnimations[1] = 0;
  m_auLookPlayers[0] = m_auLookPlayers[1] = 0;
  if (instance == nullptr) return;
  for (int32_t layer : {1, 0}) {
    if (instance->FindBlendNode(kLookLayers[layer]) != nullptr) continue;
    instance->AddBlendNode(kLookLayers[layer], kLookLayerFlags, kLookPriority,
                           std::make_unique<Kovan_Animation_Transition>(1.0f), nullptr);
  }
}

void BH_SecondaryMotionRig::SetLookLayers(uint32_t pitch, uint32_t yaw, float fade, bool follows) {
  PlayLook(1, yaw, fade, follows);
  PlayLook(0, pitch, fade, follows);
}

void BH_SecondaryMotionRig::PlayLook(int32_t layer, uint32_t animation, float fade, bool follows) {
  Kovan_Animation_BlendNode* node =
      m_pxInstance != nullptr ? m_pxInstance->FindBlendNode(kLookLayers[layer]) : nullptr;
  // An unchanged animation is left alone, so repeated calls do not restart its fade.
  if (node == nullptr || animation == m_auLookAnimations[layer]) return;
  m_auLookAnimations[layer] = animation;
  m_pxInstance->RemoveAnimation(kBHRigLookPlayers[layer]);
  std::unique_ptr<Kovan_Animation_Transition> in =
      fade > 0.0f ? std::make_unique<Kovan_Animation_FadeTransition>(fade, false)
                  : std::make_unique<Kovan_Animation_Transition>(1.0f);
  Kovan_Animation_Player* player =
      m_pxInstance->StartPlayer(kBHRigLookPlayers[layer], kLookPlayerFlags, kLookPriority,
                                animation != 0 ? animation : kBHRigRestLook, std::move(in), node);
  if (player == nullptr) return;
  player->RequestPause();
  // A zero player id makes PoseLookLayers pass the layer by, which leaves the rest look or a held
  // animation at 0.5.
  const bool posed = animation != 0 && follows;
  m_auLookPlayers[layer] = posed ? kBHRigLookPlayers[layer] : 0;
  // A new look starts where the last look direction put the layer, not from its start.
  player->SetTime(posed ? m_afLookParameters[layer] : 0.5f, false);
}

void BH_SecondaryMotionRig::UpdateLookLayers(const Kovan_Vector3& local, float pitchLimit, float yawLimit) {
  BH_Rig_LookParameters(local, pitchLimit, yawLimit, &m_afLookParameters[0], &m_afLookParameters[1]);
  if (const Kovan_Animation_Player* turn = FindTurnPlayer();
      turn != nullptr && turn->GetState() == kKovanPlayerPlaying && turn->GetPreviousTransition() != nullptr) {
    // Yaw runs from 0.5 at weight 0 to the full look at weight 1: with weight 0.25 and yaw 0.9 it
    // becomes 0.375 + 0.225 = 0.6. Pitch is untouched.
    const float w = turn->GetPreviousTransition()->m_fWeight;
    float& yaw = m_afLookParameters[1];
    if (w <= 0.0f) {
      yaw = 0.5f;
    } else if (w < 1.0f) {
      yaw = (1.0f - w) * 0.5f + w * yaw;
    }
  }
  PoseLookLayers();
}

// In cover the look follows the cover, not the body: by how far it is from the cover's
// forward axis (q, 0 ahead to 1 behind) and how high it looks, each cover state its own way.
void BH_SecondaryMotionRig::UpdateCoverLook(const BH_RigCoverLook& look, float dt) {
  // Height 0 gives 0.5 in both, but level changes twice as fast: a height of 0.2 gives tilt 0.4
  // and level 0.3.
  const float tilt = (1.0f - look.m_fHeight) * 0.5f;
  const float level = std::clamp(0.5f - look.m_fHeight, 0.0f, 1.0f);
  const float q = std::clamp(look.m_fAngle / kPi, 0.0f, 1.0f);
  // The angle in degrees from the faced side's edge of the cover.
  const float degrees = look.m_fAngle / kDegree;
  // Mirrors the angle for the right side: 60 degrees stays 60 facing left and becomes 120 facing
  // right.
  const float fromSide = look.m_bFacingRight ? 180.0f - degrees : degrees;
  float pitch = 0.5f, yaw = 0.5f;
  switch (look.m_bHasMove ? look.m_iCoverState : -1) {
    case 0:
      pitch = look.m_bBlindFiring && !look.m_bIdleInCover ? tilt : level;
      yaw = look.m_bBlindFiring && !look.m_bIdleInCover ? q : CoverYaw(look, dt);
      break;
    case 2:
      if (!look.m_bBlindFiring) break;
      pitch = tilt;
      yaw = (180.0f - std::min(135.0f, std::max(10.0f, fromSide))) / 180.0f;
      break;
    case 3:
    case 4:
    case 7: {
      // Peeking over the top outranks crouching, which outranks the faced side. Facing left, 150
      // degrees is cut to 135 and gives 45 / 180 = 0.25; crouched it is cut to 85 and gives 0.53.
      const float bound = look.m_bPeekingOverTop   ? 180.0f
                          : look.m_bCrouchRequested ? 85.0f
                          : look.m_bFacingRight     ? 90.0f
                                                    : 135.0f;
      const float from = look.m_bPeekingOverTop ? degrees : fromSide;
      pitch = tilt;
      yaw = (180.0f - std::min(bound, std::max(0.0f, from))) / 180.0f;
      break;
    }
    case 8:
      if (look.m_bWeaponUnready) break;
      pitch = tilt;
      yaw = look.m_bPeekingOverTop ? 1.0f - q : q;
      break;
    default:
      break;
  }
  // Comes after the switch so it overrides each state; the stored 0.5 is also where CoverYaw
  // starts from on the next update.
  if (look.m_bInKillMove) pitch = yaw = 0.5f;
  m_afLookParameters[0] = pitch;
  m_afLookParameters[1] = yaw;
  PoseLookLayers();
}

// State 0 outside blind fire: the idle follows the look across the cover (or, tracking a
// side, swings to the side the view shunts toward); other moves ease toward the faced side.
float BH_SecondaryMotionRig::CoverYaw(const BH_RigCoverLook& look, float dt) {
  const float q = std::clamp(look.m_fAngle / kPi, 0.0f, 1.0f);
  // Still the yaw of the previous update, since the caller stores the new one after this returns.
  const float current = m_afLookParameters[1];
  if (look.m_bIdleInCover) {
    if (!look.m_bSideTracking) return 1.0f - q;
    // Without a shunt the side follows from the present yaw, which keeps the side already chosen.
    // At 0.05 s per update the step is 0.2, so 0.6 goes to 0.8 and then 1.
    const float side = look.m_bShunting ? 1.0f - q : current;
    m_bCoverSide = side > 0.5f;
    const float step = 4.0f * dt;
    return std::clamp(m_bCoverSide ? current + step : current - step, 0.0f, 1.0f);
  }
  const float goal = look.m_bShunting ? q : look.m_bFacingRight ? 0.45f : 0.55f;
  return current + (goal - current) * 10.0f * dt;
}

void BH_SecondaryMotionRig::PoseLookLayers() {
  if (m_pxInstance == nullptr) return;
  for (int32_t layer = 0; layer < 2; ++layer) {
    Kovan_Animation_Player* player =
        m_auLookPlayers[layer] != 0 ? m_pxInstance->FindPlayer(m_auLookPlayers[layer]) : nullptr;
    if (player != nullptr) player->SetTime(m_afLookParameters[layer], false);
  }
}
