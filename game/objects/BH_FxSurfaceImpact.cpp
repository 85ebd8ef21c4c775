#include "game/objects/BH_FxSurfaceImpact.h"

#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/physics/collision/Kovan_Physics_Environment.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/world/entity/Kovan_Entity.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "game/objects/BH_ClientObject.h"
#include "game/objects/BH_GameChunks.h"
#include "game/objects/BH_ServerObject.h"

namespace {

constexpr uint32_t kSurfaceTypeKey = 0xAC705D67;

uint32_t SurfaceOfTuning(const Kovan_Entity& entity) {
  if (entity.GetPropertyCategoryHash() == kBHSurfaceEffectCategory) return entity.GetPropertySetHash();
  const Kovan_PropertySet* set = entity.GetResource();
  Kovan_PropertyVariant value;
  return set != nullptr && set->Lookup(kSurfaceTypeKey, &value) ? value.AsHash() : 0;
}

}  // namespace

uint32_t BH_Fx_GetEntitySurface(uint32_t entity) {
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
  const uint32_t mesh = triangleId >> 16;
  const uint32_t face = (triangleId & 0xFFFFu) >> 1;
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
  const uint32_t effect = BH_SurfaceEffects_Find(firstSurface, secondSurface);
  if (effect == 0) return false;
  out->Load(effect);
  return true;
}
