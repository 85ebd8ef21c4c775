#pragma once
// BH_HumanItemHolder: the client human as its items see it. The weapon asks whether the
// human aims, crouches and still holds the fire input, where the local player's camera
// looks (its shots aim along it), where its muzzle is (its flash and sounds start there),
// and which look its recoil kicks; each shot is told back to the human, which reports it.
// A throw hands its spawn request to the human's server half, which throws and says its
// line, and takes the human's aim away while it lasts.

#include "game/items/BH_ItemHolder.h"

class BH_HumanClient;

class BH_HumanItemHolder final : public BH_ItemHolder {
 public:
  explicit BH_HumanItemHolder(BH_HumanClient& human) : m_xHuman(human) {}
  uint32_t GetGuid() const override;
  bool IsPlayerCharacter() const override;
  bool IsAiming() const override;
  bool IsCrouching() const override;
  bool IsInCover() const override;
  float GetHealth() const override;
  bool IsFireHeld() const override;
  bool WantsStop() const override { return !IsFireHeld(); }
  bool GetCameraRay(Kovan_Vector3* origin, Kovan_Vector3* direction) const override;
  bool GetMarker(uint32_t marker, Kovan_Vector3* position) const override;
  Kovan_Vector3 GetPosition() const override;
  bool GetTargetPoint(Kovan_Vector3* point) const override;
  float GetHitChance() const override;
  BH_LookKick* GetLookKick() override;
  Kovan_Vector3 GetVelocity() const override;
  Kovan_Vector3 GetFacing() const override;
  bool GetCameraOrientation(Kovan_Matrix33* orientation) const override;
  void SetAiming(bool aiming) override;
  bool IsAimHeld() const override;
  void HandToServer(const Kovan_Message& message) override;
  void Say(int32_t line) override;
  void SetTorchLight(bool lit) override;

 private:
  BH_HumanClient& m_xHuman;
};
