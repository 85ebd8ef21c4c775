/*
 * Turns a surface effect id into sound, decal, particles and pad vibration at a point in the
 * world. An id comes from a lookup by surface and kind, its property set is loaded into a
 * BH_SurfaceEffect, and each part that is not 0 is played. Sounds, decals, particles and
 * explosions go through a replaceable sink, while vibration goes directly to the vibration
 * effects. Explosions are left out of normal play and have their own entry point,
 * BH_SurfaceEffects_ImpactExplosionOn.
 */
#include "game/options/BH_SurfaceEffects.h"

#include <cstdio>
#include <new>

#include "engine/anim/Kovan_Animation_Hierarchy.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/audio/events/Kovan_SoundEvent.h"
#include "engine/audio/events/Kovan_SoundEventDefs.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/fx/Kovan_Decal.h"
#include "engine/fx/Kovan_PFX_EffectTable.h"
#include "engine/model/Kovan_ModelAttachments.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "game/flow/BH_GameSetup.h"
#include "game/objects/BH_Explosion.h"
#include "game/objects/BH_GameChunks.h"
#include "game/objects/BH_PropertyValues.h"
#include "game/options/BH_ImpactEffects.h"
#include "game/options/BH_VibrationEffects.h"
#include "game/persistence/BH_Profile.h"

namespace {

constexpr uint32_t kSoundKey = 0x0688C90Fu;
constexpr uint32_t kDecalKey = 0x05B097ADu;
constexpr uint32_t kExplosionKey = 0xABA3CEA7u;
constexpr uint32_t kVibrationKey = 0xFB1EF292u;
constexpr int32_t kVariantDigits = 2;
constexpr uint16_t kFreeParticleFlags = 15;

BH_SurfaceEffectSink* g_pxSink = nullptr;

// Picks one of the numbered keys at random. With three variants and a draw of 2, the key is
// "PrimaryPFX02"; with none, the bare prefix is looked up. Variants must be numbered from 01
// without gaps, as a missing key yields 0 and so no particles. The longest key used,
// "SecondaryPFX" with two digits, needs 15 of the 20 bytes.
uint32_t Variant(const Kovan_PropertySet& set, const char* prefix) {
  const int32_t count = set.CountNumberedText(prefix, kVariantDigits);
  char key[20];
  if (count > 0)
    std::snprintf(key, sizeof(key), "%s%2.2d", prefix, Kovan_Random_IntInRange(1, count));
  else
    std::snprintf(key, sizeof(key), "%s", prefix);
  return BH_Property_Word(set, Kovan_Hash_NameNoCase(key), 0);
}

// Only the local player's own entity shakes the pad, and only while the vibration setting is on.
bool VibratesFor(uint32_t entity) {
  return BH_Settings_GetLive().m_xControls.m_uVibration != 0 && entity != kBHNoEntityId &&
         Kovan_Entity_FindServer(entity) != nullptr && BH_Game_IsLocalPlayerId(entity);
}

}  // namespace

// Clears every field first, so id 0 or an unknown id leaves an effect that plays nothing. The
// variants are drawn anew on each load, so the same id can show different particles each time.
void BH_SurfaceEffect::Load(uint32_t id) {
  *this = BH_SurfaceEffect{};
  m_uId = id;
  const Kovan_PropertySet* set = id != 0 ? Kovan_PropertySet_Find(kBHSurfaceEffectCategory, id) : nullptr;
  if (set == nullptr) return;
  m_uSound = BH_Property_Word(*set, kSoundKey, 0);
  m_iDecal = static_cast<int32_t>(BH_Property_Word(*set, kDecalKey, 0));
  m_uPrimaryPfx = Variant(*set, "PrimaryPFX");
  m_uSecondaryPfx = Variant(*set, "SecondaryPFX");
  m_uExplosion = BH_Property_Word(*set, kExplosionKey, 0);
  m_uVibration = BH_Property_Word(*set, kVibrationKey, 0);
}

// An unknown sound plays nothing and leaves the handle as it was. The handle may be null, as it is
// for impacts.
void BH_SurfaceEffectSink::PlaySound(uint32_t sound, const Kovan_Vector3& position, float volume,
                                     int32_t* handle) {
  if (Kovan_SoundEvent* event = Kovan_SoundEvent_Find(sound))
    Kovan_SoundEvent_Play(event, handle, &position, volume, kKovanNoEntity);
}
void BH_SurfaceEffectSink::StopSound(int32_t* handle) { Kovan_SoundEvent_Stop(handle, 0.0f); }
// A random variant of the set, at its own size and unturned.
void BH_SurfaceEffectSink::PlaceDecal(int32_t decalSet, const Kovan_Vector3& position, const Kovan_Vector3& normal) {
  Kovan_Decal_Place(position, normal, static_cast<uint32_t>(decalSet), -1, 1.0f, 0.0f);
}
void BH_SurfaceEffectSink::SpawnParticles(uint32_t effect, const Kovan_Vector3& position, const Kovan_Vector3& normal) {
  Kovan_PFX_SpawnEffectFacing(position, normal, effect, nullptr, kFreeParticleFlags, kKovanNoEntity);
}
// The template's own radius is not used: radius 0 shows the blast's effects only.
void BH_SurfaceEffectSink::Detonate(uint32_t explosion, const Kovan_Vector3& position, const Kovan_Vector3& normal,
                                    uint32_t instigator) {
  BH_Explosion_Detonate(instigator, kKovanNoEntity, position, normal, explosion, 0.0f, nullptr);
}
int32_t BH_SurfaceEffectSink::SpawnAttachable(uint32_t effect, const Kovan_Vector3& position,
                                              const Kovan_Vector3& normal, uint32_t flags, uint32_t user) {
  const uint32_t handle =
      Kovan_PFX_SpawnEffectFacing(position, normal, effect, nullptr, static_cast<uint16_t>(flags), user);
  // Failure is handle 0 in the particle system but -1 here, which AttachToBone rejects as
  // negative.
  return handle != 0 ? static_cast<int32_t>(handle) : -1;
}
// The model owns the attachment, which ends the effect when the model goes and goes itself
// once the effect has ended. The bone is checked first: a refused attachment would end the
// effect it owns, and the effect of a bone the model lacks stays where it was spawned.
bool BH_SurfaceEffectSink::AttachToBone(int32_t spawned, BH_ImpactModel& model, int32_t bone,
                                        const Kovan_Transform& placement) {
  Kovan_Animation_HierarchyInstance* instance = model.GetInstance();
  const Kovan_Animation_Hierarchy* skeleton = instance != nullptr ? instance->GetHierarchy(0) : nullptr;
  if (spawned < 0 || skeleton == nullptr || bone < 0 || bone >= skeleton->GetBoneCount()) return false;
  auto* attachment = new (std::nothrow) Kovan_Animation_BoneEffectAttachment(static_cast<uint32_t>(spawned), true);
  return attachment != nullptr &&
         attachment->AttachAtTransform(instance, placement.position, placement.rotation, bone, true);
}

// The sink is borrowed, not owned, and must outlive its use; null brings back the default that
// acts on the world.
void BH_SurfaceEffects_SetSink(BH_SurfaceEffectSink* sink) { g_pxSink = sink; }

BH_SurfaceEffectSink& BH_SurfaceEffects_GetSink() {
  static BH_SurfaceEffectSink world;
  return g_pxSink != nullptr ? *g_pxSink : world;
}

// The key order is contact kind, then surface type. A pair not in the table gives 0, which loads
// as an empty effect.
uint32_t BH_SurfaceEffects_FindContact(uint32_t contactKind, uint32_t surfaceType) {
  const BH_SurfaceEffectTable& table = BH_GameChunks_State().m_xContactEffects;
  const auto found = table.find({contactKind, surfaceType});
  return found == table.end() ? 0 : found->second;
}

void BH_SurfaceEffect_PlayAllButParticles(const BH_SurfaceEffect& effect, const Kovan_Vector3& position,
                                          const Kovan_Vector3& normal, float volume, uint32_t entity,
                                          int32_t* soundHandle) {
  BH_SurfaceEffectSink& sink = BH_SurfaceEffects_GetSink();
  // A handle of -1 means no sound is held, so callers must start with that value. The old sound
  // stops before the new one overwrites the handle, or it could no longer be stopped through it.
  // This happens even when the new effect is silent.
  if (soundHandle != nullptr && *soundHandle != -1) sink.StopSound(soundHandle);
  if (effect.m_uSound != 0) sink.PlaySound(effect.m_uSound, position, volume, soundHandle);
  if (effect.m_iDecal != 0) sink.PlaceDecal(effect.m_iDecal, position, normal);
  // The vibration effect has to be made ready before it can be played; if that fails, the pad
  // stays still.
  if (effect.m_uVibration != 0 && VibratesFor(entity) && BH_VibrationEffects_Ensure(effect.m_uVibration))
    BH_VibrationEffects_Play(effect.m_uVibration, false, 1.0f);
}

void BH_SurfaceEffect_Play(uint32_t id, const Kovan_Vector3& position, const Kovan_Vector3& normal,
                           float volume, uint32_t entity, int32_t* soundHandle) {
  BH_SurfaceEffect effect;
  effect.Load(id);
  BH_SurfaceEffect_PlayAllButParticles(effect, position, normal, volume, entity, soundHandle);
  for (uint32_t particles : {effect.m_uPrimaryPfx, effect.m_uSecondaryPfx})
    if (particles != 0) BH_SurfaceEffects_GetSink().SpawnParticles(particles, position, normal);
}

void BH_SurfaceEffects_PlayImpact(uint32_t surfaceType, uint32_t impactKind, const Kovan_Vector3& position,
                                  const Kovan_Vector3& normal, float volume, uint32_t entity) {
  BH_SurfaceEffect_Play(BH_SurfaceEffects_Find(surfaceType, impactKind), position, normal, volume, entity,
                        nullptr);
}

// Passes no entity, so contacts never vibrate the pad. A handle kept between calls lets each
// contact replace the sound of the last.
void BH_SurfaceEffects_PlayContact(uint32_t contactKind, uint32_t surfaceType, const Kovan_Vector3& position,
                                   const Kovan_Vector3& normal, float volume, int32_t* soundHandle) {
  BH_SurfaceEffect_Play(BH_SurfaceEffects_FindContact(contactKind, surfaceType), position, normal, volume,
                        kBHNoEntityId, soundHandle);
}

// Sets off only the explosion; the effect's other parts need a separate
// BH_SurfaceEffects_PlayImpact. True means that an explosion was handed to the sink, false that
// the surface is 0 or its effect has none.
bool BH_SurfaceEffects_ImpactExplosionOn(uint32_t surfaceType, uint32_t impactKind,
                                         const Kovan_Vector3& position, const Kovan_Vector3& normal,
                                         uint32_t instigator) {
  if (surfaceType == 0) return false;
  BH_SurfaceEffect effect;
  effect.Load(BH_SurfaceEffects_Find(surfaceType, impactKind));
  if (effect.m_uExplosion == 0) return false;
  BH_SurfaceEffects_GetSink().Detonate(effect.m_uExplosion, position, normal, instigator);
  return true;
}
