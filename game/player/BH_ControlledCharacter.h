#pragma once
// What a controller reads and drives of the character it controls: the client human in
// the game, a small fake in tests. Directions and points are in world space.

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"

struct BH_LookKick;

// The selected weapon as the fire and reload rules see it.
struct BH_ControlledWeapon {
  bool m_bExists = false;
  bool m_bAutomatic = false;
  float m_fShotsPerSecond = 1.0f;
  bool m_bOutOfAmmo = false;  // clip empty and no reserve of its ammunition
  bool m_bFireBlocked = false;
  bool m_bCanReload = true;
  // What the player HUD names the weapon by (the item's id: items carry no HUD id of their own).
  uint32_t m_uHudId = 0;
};

// The items the equipment-busy rule looks at: whether each is carried, its item state
// (3 is at rest), and whether the selected explosive says it is busy.
inline constexpr int32_t kBHItemStateAtRest = 3;
struct BH_CarriedEquipment {
  bool m_bDetonator = false;
  int32_t m_iDetonatorState = 0;
  bool m_bGoggles = false;
  int32_t m_iGogglesState = 0;
  bool m_bExplosive = false;
  int32_t m_iExplosiveState = 0;
  bool m_bExplosiveBusy = false;
  // The selected explosive would be thrown now (its own throw check).
  bool m_bExplosiveThrowable = false;
};

class BH_ControlledCharacter {
 public:
  virtual ~BH_ControlledCharacter() = default;

  virtual float GetHealth() const = 0;
  virtual Kovan_Vector3 GetPosition() const = 0;
  virtual Kovan_Matrix33 GetOrientation() const = 0;
  virtual Kovan_Vector3 GetVelocity() const = 0;
  virtual bool IsInCover() const = 0;
  // The cover phase is not 0: entering, in or leaving cover.
  virtual bool IsInCoverMode() const = 0;
  virtual bool IsOnLadder() const = 0;
  virtual bool IsFalling() const = 0;
  // The current move keeps the player's actions away (its first flag).
  virtual bool IsActionBlockedByMove() const = 0;

  virtual uint32_t GetRequests() const = 0;
  virtual void SetRequests(uint32_t mask, bool on) = 0;
  virtual void SetCoverRequested(bool requested) = 0;
  // Crouch toggled with the room check.
  virtual void ToggleCrouch() = 0;
  virtual void SetAiming(bool aiming) = 0;

  virtual bool IsSprinting() const = 0;
  virtual void SetSprinting(bool sprinting) = 0;

  virtual Kovan_Vector3 GetAimDirection() const = 0;
  virtual void SetAimDirection(const Kovan_Vector3& direction) = 0;
  virtual void SetLookPoint(const Kovan_Vector3& point) = 0;
  virtual Kovan_Vector3 GetEyePoint() const = 0;
  // How far the weapon is raised to aim (0..1), and where its sway puts it.
  virtual float GetWeaponAimBlend() const { return 0.0f; }
  virtual void SetWeaponSwayOffset(const Kovan_Vector3& offset) { (void)offset; }

  // The look's scaling: the eyes' view's zoom level (0 none) and the selected weapon's
  // look factor while zoomed.
  virtual int32_t GetViewZoomLevel() const { return 0; }
  virtual float GetZoomedLookFactor() const { return 1.0f; }
  // Aim assist: whether the option is on, the slow-down while a target is held (1
  // without one), and this frame's turn onto the target (false when there is none).
  virtual bool IsAimAssistOn() const { return false; }
  // The shots' kick the look takes (null without the player HUD that holds it).
  virtual BH_LookKick* GetLookKick() const { return nullptr; }
  virtual float GetAimAssistSlowDown() const { return 1.0f; }
  virtual bool GetAimAssistCorrection(float* tilt, float* turn) const {
    (void)tilt, (void)turn;
    return false;
  }

  // The motion input's speed and heading (radians relative to the facing).
  virtual void SetMotion(float speed, float heading) = 0;

  virtual BH_ControlledWeapon GetWeapon() const = 0;
  virtual bool IsSwapPending() const = 0;
  // Night-vision goggles are carried and nothing (kill move, cover change, equipment in use)
  // keeps them from being switched.
  virtual bool CanToggleNightVision() const = 0;
  virtual BH_CarriedEquipment GetEquipment() const { return {}; }
  // The goggles were switched (a toggle the controller asked for was carried out).
  virtual bool TakeNightVisionSwitch(bool* on) {
    (void)on;
    return false;
  }
  // The next (else previous) weapon with rounds; false when there is none.
  virtual bool SwapToNextWeapon() = 0;

  // Nothing keeps the character from starting a cover action (a throw among them): no
  // finishing move, ladder, cover entry or exit, and in cover only from its idle, peek or
  // reload once their animation has played out.
  virtual bool CanStartCoverAction() const { return true; }

  // The unit direction (world) of the path the character's body is bound to (its cover
  // segment); false without a body or a path.
  virtual bool GetPathDirection(Kovan_Vector3* direction) const {
    (void)direction;
    return false;
  }

  // The move the character runs (0 none), and whether it peeks round or over its cover.
  virtual uint32_t GetCurrentMoveId() const { return 0; }
  virtual bool IsPeeking() const { return false; }
  // Steps the weapons menu: 35 to the previous weapon, 39 and 45 to the next; true when
  // there was one to change to (its swap is then pending).
  virtual bool StepWeaponMenu(int32_t code) {
    (void)code;
    return false;
  }
  // A swap asked for during a cover move waits for the idle in cover (the byte the
  // in-cover swap moves read).
  virtual void SetDeferredSwap(bool deferred) { (void)deferred; }

  // The 96-byte controller state record the server applies.
  virtual void WriteControllerState(uint8_t* record) const = 0;
};
