#include "tools/sample/Kovan_SampleItems.h"

#include "engine/core/Kovan_Hash.h"
#include "tools/characters/Kovan_WeaponAnimWriter.h"
#include "tools/fx/Kovan_PFXSample.h"
#include "tools/items/Kovan_ItemSetWriter.h"
#include "tools/sample/Kovan_SampleCombat.h"
#include "tools/sample/Kovan_SampleHumanTables.h"

namespace {

uint32_t SampleItemKey(const char* name) { return Kovan_Hash_NameNoCase(name); }

// The weapon keys of the rifle, made by the items' writer and moved onto its set.
void AddWeaponKeys(Kovan_PropertySetDesc& rifle) {
  Kovan_WeaponDesc weapon;
  weapon.m_sName = kKovanSampleWeapon;
  weapon.m_fRate = kKovanSampleRifleRate;
  weapon.m_bAutomatic = weapon.m_bSingle = true;
  weapon.m_afRange[0] = 5.0f;
  weapon.m_afRange[1] = 15.0f;
  weapon.m_afRange[2] = 40.0f;
  weapon.m_afRange[3] = 120.0f;
  weapon.m_afDamage[0] = 34.0f;
  weapon.m_afDamage[1] = 20.0f;
  weapon.m_fConeMin = 0.5f;
  weapon.m_fConeMax = 4.0f;
  weapon.m_fClipSize = static_cast<float>(kKovanSampleRifleClip);
  weapon.m_sBullet = kKovanSampleRifleBullet;
  weapon.m_sTracer = kKovanSampleRifleTracer;
  weapon.m_sAmmoType = kKovanSampleRifleRounds;
  weapon.m_sMuzzleFlash = weapon.m_sMuzzleFlashOther = kKovanSampleRifleMuzzleFlash;
  weapon.m_fZoom = 0.6f;
  for (Kovan_PropertyEntryDesc& entry : Kovan_ItemSet_Weapon(weapon).m_axEntries) rifle.m_axEntries.push_back(entry);
}

}  // namespace

// A flash a twentieth of a second long: a few bright additive sparks thrown forward at
// once and a warm light of radius 2 that dies with them. The sparks come as one burst from
// an emitter that lives longer than a frame: an emitter ages by the frame's time before it
// emits, so one shorter than a frame (30 ms at 30 frames a second) would emit nothing.
void Kovan_SampleItems_AddEffects(Kovan_ChunkWriter& chunks) {
  constexpr uint32_t kAdditiveBlend = 5;
  constexpr uint32_t kGivesOffLight = 0x1;
  constexpr uint32_t kEmitsInOneBurst = 0x20;
  Kovan_PFXParticleDesc particle;
  particle.m_uBlendMode = kAdditiveBlend;
  particle.m_afColour = {1.0f, 0.9f, 0.5f, 1.0f, 1.0f, 0.6f, 0.1f, 0.0f};
  particle.m_afSize = {0.25f, 0.1f};
  particle.m_fLifetime = 0.06f;
  Kovan_PFXEmitterDesc emitter;
  emitter.m_uFlags = kEmitsInOneBurst;
  emitter.m_afEmissionRate = {400.0f, 0.0f};
  emitter.m_afSpeed = {3.0f};
  emitter.m_afAngleSpread = {0.3f, 0.3f, 0.3f};
  emitter.m_fDuration = 0.1f;
  emitter.m_uMaximumParticles = 12;
  Kovan_PFXEffectDesc effect;
  effect.m_fDuration = 0.06f;
  effect.m_uFlags = kGivesOffLight;
  effect.m_afLightColour = {1.0f, 0.8f, 0.4f, 1.0f};
  effect.m_afLightRadius = {2.0f, 0.0f};
  Kovan_PFXSample_AddEffect(chunks, kKovanSampleRifleMuzzleFlash, particle, emitter, effect);
}

void Kovan_SampleItems_AddProperties(std::vector<Kovan_PropertyCategoryDesc>& categories) {
  for (Kovan_PropertyCategoryDesc& category : categories) {
    if (category.m_uHash != kKovanItemsCategory) continue;
    for (Kovan_PropertySetDesc& set : category.m_axSets)
      if (set.m_uSetHash == SampleItemKey(kKovanSampleWeapon)) AddWeaponKeys(set);
  }
  Kovan_TracerDesc tracer;
  tracer.m_sName = kKovanSampleRifleTracer;
  for (Kovan_PropertySetDesc set :
       {Kovan_ItemSet_AmmoRoot(),
        Kovan_ItemSet_AmmoKind({kKovanSampleRifleRounds, kKovanAmmoTypeSet, kKovanSampleRifleRoundsCarried,
                                kKovanSampleRifleRoundsMost}),
        Kovan_ItemSet_Bullet({kKovanSampleRifleBullet, 4}), Kovan_ItemSet_Tracer(tracer),
        Kovan_ItemSet_AmmoKind(
            {kKovanSampleGrenades, kKovanAmmoTypeSet, kKovanSampleGrenadesCarried, kKovanSampleGrenadesMost}),
        Kovan_ItemSet_Explosive({kKovanSampleGrenadeTemplate, kKovanSampleGrenadeTemplate, kKovanSampleGrenades})})
    Kovan_PropertyCategories_Add(categories, kKovanItemsCategory, set);
}
