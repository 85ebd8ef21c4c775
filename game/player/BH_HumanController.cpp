/*
 * Turns a player's input channels into a character's aim, look point, motion speed and heading,
 * and binds keys to the weapon channels. ApplyLook adds the tilt and turn from ComputeLookDelta to
 * the current aim and rebuilds the direction in the character's own frame. UpdateMovement hands
 * the stick to UpdateAirborne or UpdateGround, depending on whether the character is falling.
 * Those two share the sprint stamina, the recovery timer and the carried horizontal velocity: the
 * ground path stores the character's velocity so that a fall starts from it, and the air path
 * empties the stamina.
 */
#include "game/player/BH_HumanController.h"

#include <algorithm>
#include <cmath>

#include "engine/app/input/Kovan_InputBinding.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "game/characters/BH_HumanClient.h"
#include "game/characters/BH_MotionInput.h"
#include "game/player/BH_LookKick.h"
#include "game/player/BH_WeaponSway.h"

namespace {

constexpr float kHeldEpsilon = 0.0001f;
constexpr float kLookDistance = 10.0f;
// The fire tap: one press, firing once on it, pressed at most 0.1 s.
constexpr float kFireTapPress = 0.1f;
constexpr float kFireTapGap = -0.5f;
constexpr float kReloadRepeat = 0.5f;
constexpr float kPickUpHold = 0.25f;

// Adds up how long the value has been off zero and turns that into a factor: half speed for the
// first 0.5 s, then rising with time to full at 1 s, so 0.75 s held gives 0.75. Letting go resets
// the time, and the next push starts at half again. Each call advances the time, so one axis may
// call it only once a frame.
float Ramp(float& held, float value, float dt) {
  held = std::fabs(value) > kHeldEpsilon ? held + dt : 0.0f;
  return std::clamp(held, 0.5f, 1.0f);
}

}  // namespace

void BH_SprintTuning_Read(const Kovan_PropertySet& set, BH_SprintTuning* tuning) {
  BH_ControllerTuning_Find(set, 0x4d19c6a1, &tuning->m_fAirMaximumSpeed);
  BH_ControllerTuning_Find(set, 0xd55f94e6, &tuning->m_fAirAcceleration);
  BH_ControllerTuning_Find(set, Kovan_Hash_NameNoCase("Sprint.Time"), &tuning->m_fSprintTime);
  BH_ControllerTuning_Find(set, 0xa245a3d5, &tuning->m_fRecoveryDelay);
}

// Stamina starts full and the recovery timer at zero, so a sprint is possible at once.
BH_HumanController::BH_HumanController(uint32_t entity, uint32_t channels, const BH_SprintTuning& tuning)
    : BH_CharacterController(entity, channels), m_xTuning(tuning), m_fSprintLeft(tuning.m_fSprintTime) {}

BH_LookDelta BH_HumanController::ComputeLookDelta(const BH_ControlledCharacter& character, float dt,
                                                  float tiltMax, float turnMax) {
  const bool alive = character.GetHealth() > 0.0f;
  // A zoomed view turns slower by its level.
  const int32_t zoomLevel = character.GetViewZoomLevel();
  // Level 1 halves the turn speed and level 2 quarters it; level 0 or below leaves it whole and
  // keeps the division away from zero.
  const float zoom = zoomLevel > 0 ? 0.5f / static_cast<float>(zoomLevel) : 1.0f;
  const BH_LookOptions& o = m_xLookOptions;
  // A dead character gets zero scales, which silences stick and mouse and also resets the ramps
  // below, since those read the scaled values.
  const float tiltScale =
      alive ? o.m_fTiltSensitivity * zoom * (o.m_bInvertTilt ? -1.0f : 1.0f) * tiltMax : 0.0f;
  const float turnScale =
      alive ? o.m_fTurnSensitivity * zoom * (o.m_bInvertTurn ? -1.0f : 1.0f) * turnMax : 0.0f;
  const float padTilt = GetPlayInput(kBHChannelTilt) * tiltScale;
  const float padTurn = GetPlayInput(kBHChannelTurn) * turnScale;
  const float mouseTilt = GetPlayInput(kBHChannelMouseTilt) * tiltScale;
  const float mouseTurn = GetPlayInput(kBHChannelMouseTurn) * turnScale;
  const float turnRamp = Ramp(m_fTurnHeld, padTurn, dt);
  const float tiltRamp = Ramp(m_fTiltHeld, padTilt, dt);
  // Over an aim-assist target the look slows; zoomed, the weapon slows it further.
  const bool assist = character.IsAimAssistOn();
  float scale = assist ? character.GetAimAssistSlowDown() : 1.0f;
  if (zoomLevel > 0 && character.GetWeapon().m_bExists) scale *= character.GetZoomedLookFactor();
  BH_LookDelta delta;
  // Only the pad share is ramped; the mouse acts in full from the first frame.
  delta.m_fTilt = (mouseTilt + padTilt * tiltRamp) * dt * scale;
  delta.m_fTurn = (mouseTurn + padTurn * turnRamp) * dt * scale;
  float tilt = 0.0f, turn = 0.0f;
  // The correction and the kick below are added after the slow-down and the time step, so neither
  // of those shrinks them.
  if (assist && character.GetAimAssistCorrection(&tilt, &turn)) {
    delta.m_fTilt += tilt;
    delta.m_fTurn += turn;
  }
  if (BH_LookKick* kick = character.GetLookKick()) {
    kick->Apply(dt, &tilt, &turn);
    delta.m_fTilt += tilt;
    delta.m_fTurn += turn;
  }
  return delta;
}

void BH_HumanController::ApplyLook(BH_ControlledCharacter& character, const BH_ControlFrame& frame,
                                   float tiltMax, float turnMax) {
  // Leaving here also freezes the hold times of the look ramps, as ComputeLookDelta is not
  // reached.
  if (character.IsInCover() || character.IsOnLadder()) return;
  const BH_LookDelta delta = ComputeLookDelta(character, frame.m_fDt, tiltMax, turnMax);
  const Kovan_Matrix33 orientation = character.GetOrientation();
  const Kovan_Vector3 local = orientation.Transposed().MultiplyVector(character.GetAimDirection());
  // Positive pitch looks down, hence the minus on y. The inner clamp keeps rounding from pushing
  // asin outside its domain, which would give NaN; the outer one stops short of vertical, where x
  // and z vanish and the yaw could no longer be read back.
  const float pitch =
      std::clamp(std::asin(std::clamp(-local.y, -1.0f, 1.0f)) + delta.m_fTilt, -kBHPitchLimit, kBHPitchLimit);
  const float yaw = BH_Angle_WrapSigned(std::atan2(local.x, local.z) + delta.m_fTurn);
  // The inverse of the two angles above: zero pitch and yaw give (0, 0, 1), straight ahead.
  const Kovan_Vector3 turned{std::sin(yaw) * std::cos(pitch), -std::sin(pitch),
                             std::cos(yaw) * std::cos(pitch)};
  Kovan_Vector3 direction = orientation.MultiplyVector(turned);
  if (std::fabs(1.0f - direction.LengthSquared()) > 0.00001f) direction.Normalise();
  character.SetAimDirection(direction);
  character.SetLookPoint(character.GetEyePoint() + direction * kLookDistance);
  character.SetWeaponSwayOffset(
      BH_WeaponSway_Get().Step(Kovan_RenderCamera_GetCurrent()->m_afOrientation, character.GetWeaponAimBlend()));
}

void BH_HumanController::UpdateMovement(BH_ControlledCharacter& character, const BH_ControlFrame& frame) {
  // A pause returns before the ground and air paths, so stamina and recovery time stand still as
  // well.
  if (frame.m_bPaused) {
    SetMoveVector({});
    character.SetMotion(0.0f, 0.0f);
    return;
  }
  const Kovan_Vector3 q{GetPlayInput(kBHChannelStrafe), 0.0f, GetPlayInput(kBHChannelForward)};
  SetMoveVector(q);
  if (character.IsFalling()) {
    UpdateAirborne(character, q, frame.m_fDt);
  } else {
    UpdateGround(character, q, frame.m_fDt);
  }
}

// In the air the stick only accelerates the carried velocity, never past the air speed.
void BH_HumanController::UpdateAirborne(BH_ControlledCharacter& character, Kovan_Vector3 q, float dt) {
  const Kovan_Matrix33 orientation = character.GetOrientation();
  const float a = m_xTuning.m_fAirAcceleration * dt;
  const Kovan_Vector3 world = orientation.MultiplyVector(q);
  Kovan_Vector3 next{m_afAirVelocity[0] + world.x * a, world.y * a, m_afAirVelocity[1] + world.z * a};
  const float s =
      std::sqrt(m_afAirVelocity[0] * m_afAirVelocity[0] + m_afAirVelocity[1] * m_afAirVelocity[1]);
  const float m = m_xTuning.m_fAirMaximumSpeed;
  float fraction = 1.0f;
  // Above the limit, a push that would add speed only steers, and the length drops by one step:
  // limit 5, speed 6, step 0.5 gives 6.5, cut to 5.5. From below, a speed of 4.8 would reach 5.3
  // and is held at 5.
  if (s > m && next.Length() > s) {
    next.Normalise();
    next = next * (s - a);
  } else if (s <= m && next.Length() > m) {
    next.Normalise();
    next = next * m;
  } else {
    fraction = m > 0.0001f ? std::min(next.Length() / m, 1.0f) : 0.0f;
  }
  m_afAirVelocity[0] = next.x;
  m_afAirVelocity[1] = next.z;
  const Kovan_Vector3 heading = orientation.Transposed().MultiplyVector(next);
  // Falling uses up the stamina and restarts the recovery delay each frame, so after landing the
  // full delay must pass before a sprint.
  m_fSprintLeft = 0.0f;
  m_fRecoveryTimer = m_xTuning.m_fRecoveryDelay;
  character.SetSprinting(false);
  character.SetMotion(fraction, std::atan2(heading.x, heading.z));
}

bool BH_HumanController::WantsSprint(BH_ControlledCharacter& character, const Kovan_Vector3& q,
                                     bool pressed) {
  const bool sprinting = character.IsSprinting();
  // The key is needed only to start; a running sprint carries on without it until crouch is asked
  // for.
  bool wanted = pressed || (sprinting && GetInputAction(kBHChannelCrouch) == 0.0f);
  const uint32_t requests = character.GetRequests();
  if (!(q.z > 0.0f) || !(m_fSprintLeft > 0.0f) || character.IsInCover() || character.IsFalling() ||
      (requests & kBHRequestAim) != 0) {
    return false;
  }
  // A fresh press while reloading gives the reload up for the sprint; holding the key does not.
  if ((requests & kBHRequestReload) != 0) {
    if (pressed && !sprinting) {
      // The conditions above have already passed and a fresh press is exempt from the two checks
      // below, so a reload is given up only when the sprint really starts.
      character.SetRequests(kBHRequestReload, false);
    } else if (character.GetWeapon().m_bCanReload) {
      wanted = false;
    }
  }
  // A throw asked for, or a swap pending, holds a sprint back unless it is a fresh press.
  const bool fresh = pressed && !sprinting;
  if ((requests & kBHRequestThrow) != 0 && !fresh) wanted = false;
  if (character.IsSwapPending() && !fresh) wanted = false;
  return wanted;
}

void BH_HumanController::StopSprint(BH_ControlledCharacter& character, bool pressed, float dt) {
  character.SetSprinting(false);
  m_fRecoveryTimer = std::max(m_fRecoveryTimer - dt, 0.0f);
  // Stamina comes back all at once, not gradually. The timer is set only by running dry or
  // falling, so a sprint ended early refills on the first frame the key is up, while an emptied
  // one waits out the delay.
  if (!pressed && m_fRecoveryTimer == 0.0f) m_fSprintLeft = m_xTuning.m_fSprintTime;
}

// On a path the stick moves the character only along it: the stick's share along the
// path's level direction in the character's frame.
Kovan_Vector3 BH_HumanController_AlongPath(const Kovan_Vector3& q, const Kovan_Vector3& path,
                                           const Kovan_Matrix33& orientation) {
  Kovan_Vector3 g = orientation.Transposed().MultiplyVector(path);
  // Flattened before normalising, so a sloping path does not weaken the stick.
  g.y = 0.0f;
  if (g.LengthSquared() <= 0.0f) return {};
  g.Normalise();
  // With the stick fully forward and the path 60 degrees to the side, half the push remains;
  // pushing against the path gives a negative share and moves back along it.
  return g * Kovan_Dot(q, g);
}

void BH_HumanController::UpdateGround(BH_ControlledCharacter& character, Kovan_Vector3 q, float dt) {
  Kovan_Vector3 path;
  // Done first, so that speed, heading and the sprint test all see the reduced stick.
  if (character.GetPathDirection(&path)) q = BH_HumanController_AlongPath(q, path, character.GetOrientation());
  const Kovan_Vector3 velocity = character.GetVelocity();
  m_afAirVelocity[0] = velocity.x;
  m_afAirVelocity[1] = velocity.z;
  const bool pressed = GetInputAction(kBHChannelSprint) != 0.0f;
  // A diagonal of (1, 1) has length 1.41 and is cut to 1, so it is no faster than straight ahead.
  // Sprinting doubles the result, to 2 at most.
  float speed = std::clamp(q.Length(), 0.0f, 1.0f);
  const float heading = std::atan2(q.x, q.z);
  if (WantsSprint(character, q, pressed)) {
    if (character.GetRequests() & kBHRequestCrouch) character.ToggleCrouch();
    speed *= 2.0f;
    character.SetSprinting(true);
    m_fSprintLeft = std::max(m_fSprintLeft - dt, 0.0f);
    // The frame that spends the last stamina still sprints; the next one is refused by WantsSprint
    // and starts the countdown in StopSprint.
    if (m_fSprintLeft == 0.0f) m_fRecoveryTimer = m_xTuning.m_fRecoveryDelay;
  } else {
    StopSprint(character, pressed, dt);
  }
  character.SetMotion(speed, heading);
}

// One key feeds three channels: the fire channel by a tap and by a plain press, and separate
// channels for held and released. Only the release binding is kept while inactive, and it is
// checked first because adding it can yield null.
void BH_HumanController::BindFireKey(int32_t map, int32_t key) {
  Kovan_Input_ActionMap& m = GetContext(map);
  m.AddKeyMultiTapBinding(kBHChannelFire, key, 1, 2, kFireTapPress, kFireTapGap, 1.0f);
  m.AddKeyBinding(kBHChannelFire, key, Kovan_Input_KeyBinding::kPressed, 1.0f);
  m.AddKeyBinding(kBHChannelFireHeld, key, Kovan_Input_KeyBinding::kHeld, 1.0f);
  Kovan_Input_KeyBinding* released =
      m.AddKeyBinding(kBHChannelFireReleased, key, Kovan_Input_KeyBinding::kReleased, 1.0f);
  if (released != nullptr) released->SetKeepWhileInactive(true);
}

void BH_HumanController::BindReloadKey(int32_t map, int32_t key) {
  GetContext(map).AddKeyTapBinding(kBHChannelReload, key, kReloadRepeat, 1.0f);
}

void BH_HumanController::BindPickUpKey(int32_t map, int32_t key) {
  // Nothing until the hold time is reached, then full while held.
  GetContext(map).AddHoldBinding(kBHChannelPickUp, key, kPickUpHold, 1.0f, 0, 0);
}
