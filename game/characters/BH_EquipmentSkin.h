#pragma once
// BH_EquipmentSkin: the human skin of a human with equipment (the local player's and the
// players' humans): the torch's and night vision's beams and lights bound to the model,
// the right hand's bone, the look's yaw limit, and the human's "Equipment" set put on the
// model once it is built. The beams and lights are made through BH_EquipmentEffects,
// which the effects layers fill; the sets go on through the human.
//
// After a change of view (cover entered or left, a ladder grabbed, a move that took the
// character over ended) the human resets the IK fader and sets the beams and lights up
// again.

#include <cstdint>

#include "game/characters/BH_HumanSkin.h"

class Kovan_Animation_HierarchyInstance;
class Kovan_PropertySet;

inline constexpr uint32_t kBHEquipmentBindFlags = 0x60;
inline constexpr float kBHEquipmentBindScale = 0.01f;
inline constexpr int32_t kBHEquipmentNone = -1;

// The defaults make none: a human without the effects layers wears no beams or lights.
class BH_EquipmentEffects {
 public:
  virtual ~BH_EquipmentEffects() = default;
  // A beam or light of the template bound to the instance; its handle, or kBHEquipmentNone.
  virtual int32_t CreateBeam(uint32_t templateHash, Kovan_Animation_HierarchyInstance& instance,
                             uint32_t flags, float scale) {
    (void)templateHash;
    (void)instance;
    (void)flags;
    (void)scale;
    return kBHEquipmentNone;
  }
  virtual int32_t CreateLight(uint32_t templateHash, uint32_t ownerGuid,
                              Kovan_Animation_HierarchyInstance& instance, uint32_t flags, float scale) {
    (void)templateHash;
    (void)ownerGuid;
    (void)instance;
    (void)flags;
    (void)scale;
    return kBHEquipmentNone;
  }
  // Flag bit 3 of a beam or light: shown.
  virtual void SetShown(int32_t handle, bool shown) {
    (void)handle;
    (void)shown;
  }
  virtual void Destroy(int32_t handle) { (void)handle; }
};

class BH_EquipmentSkinOwner : public BH_HumanSkinOwner {
 public:
  virtual bool IsLocalPlayer() const = 0;
  virtual uint32_t GetEntityType() const = 0;
  virtual uint32_t GetResourceHash() const = 0;
  // Puts the "Equipment" set on the model.
  virtual void ApplyEquipment(const Kovan_PropertySet& equipment) = 0;
  // The weapon in the hand shows the model of the view the skin is made for (the
  // first-person one with the alternate model).
  virtual void ShowWeaponFor(bool firstPerson) { (void)firstPerson; }
};

class BH_EquipmentSkin : public BH_HumanSkin {
 public:
  BH_EquipmentSkin(uint32_t ownerGuid, BH_EquipmentSkinOwner* owner, BH_EquipmentEffects* effects);
  ~BH_EquipmentSkin() override;

  void Build(const Kovan_PropertySet& resource) override;
  void CreateInstance(const Kovan_PropertySet& resource) override;
  void Release() override;
  void Update(float dt) override;

  void ResetIkFader() { IkFader().Reset(0.0f); }
  // The beams and lights anew (a running IK fader reset first), then the IK at full weight.
  void SetUpBeamsAndLights();

  float GetYawLimit() const { return m_fYawLimit; }
  int32_t GetRightHandBone() const { return m_iRightHandBone; }
  int32_t GetBeam(int32_t i) const { return m_aiBeams[i]; }
  int32_t GetLight(int32_t i) const { return m_aiLights[i]; }

 private:
  void DestroyBeamsAndLights();

  BH_EquipmentSkinOwner* m_pxOwner;
  BH_EquipmentEffects* m_pxEffects;
  uint32_t m_uOwnerGuid;
  int32_t m_aiBeams[2] = {kBHEquipmentNone, kBHEquipmentNone};
  int32_t m_aiLights[2] = {kBHEquipmentNone, kBHEquipmentNone};
  int32_t m_iRightHandBone = -1;
  float m_fYawLimit = 0.0f;
};
