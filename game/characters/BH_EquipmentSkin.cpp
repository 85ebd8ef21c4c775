/*
 * Makes the beams and lights of a human's model, binds them to its animation instance and shows or
 * hides them from bits of that instance's flag word. Build and CreateInstance let the base skin
 * work first, then add the yaw limit, the hand bone and the equipment. Setup, Update and teardown
 * share four handles, each kBHEquipmentNone while empty. Setup tears down first, so building again
 * leaves no earlier beam or light bound.
 */
#include "game/characters/BH_EquipmentSkin.h"

#include <numbers>

#include "engine/anim/Kovan_Animation_Hierarchy.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"

namespace {

constexpr uint32_t kAlternateBeams[2] = {0x374c76ba, 0x68ecb3cf};
constexpr uint32_t kTorchBeam = 0x2b2dca21;
// The right hand: a marker of the model on that bone.
constexpr uint32_t kRightHand = 0xa282148b;
constexpr uint32_t kNoYawLookType = 0x8032;
constexpr uint32_t kLightsShownBit = 1u << 30;
constexpr uint32_t kBeamShownBit = 1u << 29;

uint32_t LightTemplate(int32_t i) {
  return Kovan_Hash_NameNoCase(i == 0 ? "BH_Equipment_TorchLight" : "BH_Equipment_TorchFill");
}

}  // namespace

BH_EquipmentSkin::BH_EquipmentSkin(uint32_t ownerGuid, BH_EquipmentSkinOwner* owner,
                                   BH_EquipmentEffects* effects)
    : BH_HumanSkin(ownerGuid, owner), m_pxOwner(owner), m_pxEffects(effects), m_uOwnerGuid(ownerGuid) {}

BH_EquipmentSkin::~BH_EquipmentSkin() { DestroyBeamsAndLights(); }

void BH_EquipmentSkin::Build(const Kovan_PropertySet& resource) {
  BH_HumanSkin::Build(resource);
  const bool noYawLook = !m_pxOwner->IsLocalPlayer() && m_pxOwner->GetEntityType() == kNoYawLookType;
  // The limit is zero for a type-0x8032 human that is not the local player; any other gets a
  // quarter turn, about 1.57 radians.
  m_fYawLimit = noYawLook ? 0.0f : std::numbers::pi_v<float> / 2.0f;
  SetUpBeamsAndLights();
  // The alternate model gets its beams but no equipment set.
  if ((GetFlags() & kBHSkinAlternateModel) != 0) return;
  const uint32_t category = Kovan_Hash_NameNoCase("Equipment");
  if (const Kovan_PropertySet* equipment = Kovan_PropertySet_Find(category, m_pxOwner->GetResourceHash())) {
    m_pxOwner->ApplyEquipment(*equipment);
  }
}

void BH_EquipmentSkin::CreateInstance(const Kovan_PropertySet& resource) {
  BH_HumanSkin::CreateInstance(resource);
  // Cleared first, so that a model without an instance, a hierarchy or the marker ends with -1 and
  // not with the previous model's bone.
  m_iRightHandBone = -1;
  const Kovan_Animation_HierarchyInstance* instance = GetInstance();
  const Kovan_Animation_Hierarchy* hierarchy = instance != nullptr ? instance->GetHierarchy(0) : nullptr;
  const Kovan_Animation_Marker* hand = hierarchy != nullptr ? hierarchy->FindMarker(kRightHand) : nullptr;
  if (hand != nullptr) m_iRightHandBone = hand->m_iBone;
  m_pxOwner->ShowWeaponFor((GetFlags() & kBHSkinAlternateModel) != 0);
}

void BH_EquipmentSkin::Release() {
  ResetIkFader();
  // The effects are bound to the instance, so they go before the base class releases.
  DestroyBeamsAndLights();
  BH_HumanSkin::Release();
}

void BH_EquipmentSkin::Update(float dt) {
  BH_HumanSkin::Update(dt);
  const Kovan_Animation_HierarchyInstance* instance = GetInstance();
  // Without an instance the word is 0, which hides whatever handles are left.
  const uint32_t state = instance != nullptr ? instance->m_uFlags : 0;
  for (int32_t light : m_aiLights) {
    if (light != kBHEquipmentNone) m_pxEffects->SetShown(light, (state & kLightsShownBit) != 0);
  }
  // Only the first beam follows the flag; the second, made for the alternate model, is not
  // switched here.
  if (m_aiBeams[0] != kBHEquipmentNone) {
    m_pxEffects->SetShown(m_aiBeams[0], (state & kBeamShownBit) != 0);
  }
}

void BH_EquipmentSkin::SetUpBeamsAndLights() {
  ResetIkFader();
  DestroyBeamsAndLights();
  Kovan_Animation_HierarchyInstance* instance = GetInstance();
  if (instance == nullptr) return;
  const bool alternate = (GetFlags() & kBHSkinAlternateModel) != 0;
  for (int32_t i = 0; i < 2; ++i) {
    // The alternate model gets two beams and no lights. The normal one gets the torch beam at i =
    // 0, no beam at i = 1, and a light on both passes.
    const uint32_t beam = alternate ? kAlternateBeams[i] : (i == 0 ? kTorchBeam : 0u);
    if (beam != 0)
      m_aiBeams[i] = m_pxEffects->CreateBeam(beam, *instance, kBHEquipmentBindFlags, kBHEquipmentBindScale);
    if (!alternate) {
      m_aiLights[i] = m_pxEffects->CreateLight(LightTemplate(i), m_uOwnerGuid, *instance,
                                               kBHEquipmentBindFlags, kBHEquipmentBindScale);
    }
  }
  // Reached only with an instance; without one the fader stays at the 0 that ResetIkFader gave it.
  IkFader().Reset(1.0f);
}

void BH_EquipmentSkin::DestroyBeamsAndLights() {
  // The loop takes pointers so that it can empty each handle, which makes a second call harmless.
  for (int32_t* handle : {&m_aiBeams[0], &m_aiBeams[1], &m_aiLights[0], &m_aiLights[1]}) {
    if (*handle != kBHEquipmentNone) m_pxEffects->Destroy(*handle);
    *handle = kBHEquipmentNone;
  }
}
