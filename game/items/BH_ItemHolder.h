#pragma once
// BH_ItemHolder: what the items of an inventory ask of the character that holds them.
// The character's client or server object answers for itself; tests answer with a small
// fixture. Every question has the answer of a holder that shows nothing and asks nothing
// (no model, no camera, never aiming), so a holder overrides only what it has.

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"

struct BH_LookKick;
struct Kovan_Message;

inline constexpr uint32_t kBHItemNoHolder = 999;

class BH_ItemHolder {
 public:
  virtual ~BH_ItemHolder() = default;
  virtual uint32_t GetGuid() const = 0;
  // The player guid that controls the holder; 999 for a computer-controlled one.
  virtual uint32_t GetControllingPlayer() const { return kBHItemNoHolder; }
  // The local player's own character (its camera aims the shots).
  virtual bool IsPlayerCharacter() const { return false; }
  virtual bool IsAiming() const { return false; }
  virtual bool IsCrouching() const { return false; }
  virtual bool IsInCover() const { return false; }
  virtual float GetHealth() const { return 1.0f; }
  // The fire input of the local player (controller action 53) is still held.
  virtual bool IsFireHeld() const { return true; }
  // The holder wants its use to stop (a move that cannot fire, a stop request).
  virtual bool WantsStop() const { return false; }
  virtual float GetUnitSpeed() const { return 0.0f; }
  // The camera's eye and unit view direction; false without a camera.
  virtual bool GetCameraRay(Kovan_Vector3* origin, Kovan_Vector3* direction) const {
    (void)origin;
    (void)direction;
    return false;
  }
  // The marker's world position; false when the holder's model has no such marker.
  virtual bool GetMarker(uint32_t marker, Kovan_Vector3* position) const {
    (void)marker;
    (void)position;
    return false;
  }
  virtual Kovan_Vector3 GetPosition() const { return {}; }
  // The point a computer-controlled holder shoots at; false without a target.
  virtual bool GetTargetPoint(Kovan_Vector3* point) const {
    (void)point;
    return false;
  }
  // The chance in percent that a computer-controlled holder's shot goes to its target
  // point; a missed shot passes beside it.
  virtual float GetHitChance() const { return 100.0f; }
  // The holder's draw and holster animations: whether it has one to play.
  virtual bool CanPlayDraw() const { return false; }
  // Told when an item has come out or gone away.
  virtual void OnItemOut(uint32_t itemKey) { (void)itemKey; }
  virtual void OnItemAway(uint32_t itemKey) { (void)itemKey; }
  // The look the weapon's recoil kicks while it fires; null for a holder without one.
  virtual BH_LookKick* GetLookKick() { return nullptr; }
  // The zoomed field-of-view fraction of the weapon that came out.
  virtual void SetZoomFraction(float fraction) { (void)fraction; }

  // What a throw asks. The owner id the thrown object is credited to.
  virtual uint32_t GetOwnerId() const { return GetGuid(); }
  virtual Kovan_Vector3 GetVelocity() const { return {}; }
  // The unit direction the holder faces.
  virtual Kovan_Vector3 GetFacing() const { return {0.0f, 0.0f, 1.0f}; }
  // The camera's axes as columns (right, down, forward); false without a camera.
  virtual bool GetCameraOrientation(Kovan_Matrix33* orientation) const {
    (void)orientation;
    return false;
  }
  // The event flags the holder's use animation (a throw, the detonator's press) or move
  // has raised; every flag (0xFFFFFFFF) for a holder without one, whose use goes through
  // at once.
  virtual uint32_t GetUseEventFlags() const { return 0xFFFFFFFFu; }
  virtual void SetThrowing(bool throwing) { (void)throwing; }
  virtual void SetAiming(bool aiming) { (void)aiming; }
  // The local player still holds the aim input.
  virtual bool IsAimHeld() const { return false; }
  // A request handed straight to the holder's own server object (single player).
  virtual void HandToServer(const Kovan_Message& message) { (void)message; }
  virtual void Say(int32_t line) { (void)line; }
  // The torch's light (its projector and sounds) made and switched on, or switched off
  // and freed.
  virtual void SetTorchLight(bool lit) { (void)lit; }
  // The night-vision view switched on or off.
  virtual void ApplyNightVision(bool on) { (void)on; }
};
