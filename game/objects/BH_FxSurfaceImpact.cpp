/*
 * Turns a physical contact into a collision effect: each side is resolved to a surface id, the
 * ordered pair is looked up in the impact table that the game's chunks fill, and the entry's
 * particles, sound and decal go into one effect object. A surface or effect id of 0 means none and
 * ends the work early. The install function gives the engine this factory, the speed and angle
 * limits and a log observer, and the remove function clears them.
 */
#include "game/objects/BH_FxSurfaceImpact.h"

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/fx/Kovan_CollisionFX_System.h"
#include "engine/fx/Kovan_FXComposite_Model.h"
#include "engine/physics/collision/Kovan_Physics_Environment.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/world/entity/Kovan_Entity.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "game/objects/BH_ClientObject.h"
#include "game/objects/BH_GameChunks.h"
#include "game/objects/BH_ServerObject.h"

namespace {

constexpr uint32_t kSurfaceTypeKey = 0xAC705D67;
constexpr float kImpactMinimumSpeed = 0.5f;
// The sine of 5 degrees: sin(5°) is about 0.08716.
constexpr float kImpactGlancingThreshold = 0.08716f;
// Follows the contact, re-triggers once finished and not before the interval, and keeps
// configuration bit 4 as the game sets it.
constexpr uint32_t kImpactConfiguration = 29;
constexpr int32_t kAnyDecalVariant = -1;
constexpr float kImpactVolume = 1.0f;

// One line for each impact the game makes, for the run's log.
void ReportImpact(const Kovan_CollisionFX_Contact& contact, const Kovan_CollisionFX_Effect& effect) {
  // The cast is unchecked. It relies on BH_Fx_CreateSurfaceImpact, the factory installed together
  // with this observer, making nothing but decal effects.
  const auto& impact = static_cast<const Kovan_CollisionFX_DecalEffect&>(effect);
  Kovan_Console_PrintfA("effects: impact of %u on %u at (%.1f, %.1f, %.1f): decal set %u\n",
                        static_cast<unsigned>(contact.m_uObjectA), static_cast<unsigned>(contact.m_uObjectB),
                        contact.m_xPosition.x, contact.m_xPosition.y, contact.m_xPosition.z,
                        static_cast<unsigned>(impact.GetDecalPart().m_uSet));
}

uint32_t SurfaceOfTuning(const Kovan_Entity& entity) {
  if (entity.GetPropertyCategoryHash() == kBHSurfaceEffectCategory) return entity.GetPropertySetHash();
  const Kovan_PropertySet* set = entity.GetResource();
  Kovan_PropertyVariant value;
  // An entity without a set and a set without the key both give 0.
  return set != nullptr && set->Lookup(kSurfaceTypeKey, &value) ? value.AsHash() : 0;
}

}  // namespace

uint32_t BH_Fx_GetEntitySurface(uint32_t entity) {
  // The server object is asked first, so it decides when both sides hold one under this guid. An
  // object found here or below settles the answer even if its surface is 0; the tuning set is read
  // only when the game has no object for the entity.
  if (const BH_ServerObject* object = BH_GameServerObject_Find(entity))
    return static_cast<uint32_t>(object->GetSurfaceType());
  if (const BH_ClientObject* object = BH_GameClientObject_Find(entity))
    return static_cast<uint32_t>(object->GetSurfaceType());
  const Kovan_Entity* found = Kovan_Entity_FindServer(entity);
  if (found == nullptr) found = Kovan_Entity_FindClient(entity);
  return found != nullptr ? SurfaceOfTuning(*found) : 0;
}

uint32_t BH_Fx_GetFaceSurface(uint32_t triangleId) {
  const Kovan_Physics_Environment& level = Kovan_Physics_GetEnvironment();
  // The id packs the mesh in the high 16 bits and a triangle number in the low 16. Two
  // neighbouring triangles share a face, so the lowest bit is dropped: 0x00030006 and 0x00030007
  // both give mesh 3, face 3.
  const uint32_t mesh = triangleId >> 16;
  const uint32_t face = (triangleId & 0xFFFFu) >> 1;
  // The mesh test must come first, because GetMesh is called with that index in the second half.
  if (mesh >= level.GetMeshCount() || face >= level.GetMesh(mesh).GetFaceCount()) return 0;
  const Kovan_RenderMaterial* material = Kovan_RenderMaterial_Find(level.GetSurfaceHash(mesh, face), true);
  if (material == nullptr) return 0;
  return material->m_uSurfaceSet != 0 ? material->m_uSurfaceSet : Kovan_RenderMaterial_GetDefaultSurfaceSet();
}

bool BH_Fx_FindSurfaceImpact(uint32_t first, uint32_t second, uint32_t triangleId, BH_SurfaceEffect* out) {
  const uint32_t firstSurface = BH_Fx_GetEntitySurface(first);
  if (firstSurface == 0) return false;
  const uint32_t secondSurface = second != 0 ? BH_Fx_GetEntitySurface(second) : BH_Fx_GetFaceSurface(triangleId);
  if (secondSurface == 0) return false;
  // The key is ordered: surfaces (5, 9) and (9, 5) are separate entries, and only the order first,
  // second is tried.
  const uint32_t effect = BH_SurfaceEffects_Find(firstSurface, secondSurface);
  if (effect == 0) return false;
  out->Load(effect);
  return true;
}

Kovan_CollisionFX_Effect* BH_Fx_CreateSurfaceImpact(const Kovan_CollisionFX_Contact& contact, int32_t) {
  BH_SurfaceEffect effect;
  if (!BH_Fx_FindSurfaceImpact(contact.m_uObjectA, contact.m_uObjectB, contact.m_uSurface, &effect))
    return nullptr;
  Kovan_CollisionFX_PFXPart particles;
  particles.m_uEffect = effect.m_uPrimaryPfx;
  Kovan_CollisionFX_SoundPart sound;
  sound.m_uEvent = effect.m_uSound;
  sound.m_fVolume = kImpactVolume;
  Kovan_CollisionFX_DecalPart decal;
  decal.m_uSet = static_cast<uint32_t>(effect.m_iDecal);
  decal.m_iVariant = kAnyDecalVariant;
  return new Kovan_CollisionFX_DecalEffect(kImpactConfiguration, particles, sound, decal);
}

void BH_Fx_InstallImpactHook() {
  Kovan_CollisionFX_SetEffectFactory(BH_Fx_CreateSurfaceImpact);
  // The current settings are copied and two fields changed, so the others keep the values they
  // have.
  Kovan_CollisionFX_Settings settings = Kovan_CollisionFX_GetSettings();
  settings.m_fMinimumSpeed = kImpactMinimumSpeed;
  settings.m_fGlancingThreshold = kImpactGlancingThreshold;
  Kovan_CollisionFX_SetSettings(settings);
  Kovan_CollisionFX_SetStartObserver(ReportImpact);
  // Composite models' physics objects record their contacts and report their impacts.
  Kovan_FXComposite_SetModelContactSwitches(true, true);
}

void BH_Fx_RemoveImpactHook() {
  Kovan_CollisionFX_SetEffectFactory(nullptr);
  Kovan_CollisionFX_SetSettings({});
  Kovan_CollisionFX_SetStartObserver(nullptr);
  Kovan_FXComposite_SetModelContactSwitches(false, false);
}
