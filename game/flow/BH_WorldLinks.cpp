/*
 * Connects the engine to the game through two hook sets that are put in and taken out together.
 * The collision hook walks from a guid to the shape its actor's body holds, while the route hooks
 * take an entity id and test a point against the level entity found under it. Nothing is cached,
 * so each question looks its actor or entity up afresh.
 */
#include "game/flow/BH_WorldLinks.h"

#include <optional>

#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/types/Kovan_BoxTriggerEntity.h"
#include "engine/world_types/Kovan_PhysicsServerEntity.h"
#include "engine/world_types/Kovan_ShapeVolumeEntities.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_ActorBody.h"
#include "zell/route/Zell_RouteNodeScoring.h"

namespace {

// Whether the point is inside the level volume under the id; nullopt when the id names
// no volume. The level factory's volumes derive from the engine's three kinds.
std::optional<bool> VolumeHolds(uint32_t entity, const Kovan_Vector3& point) {
  // A failed lookup needs no test of its own: dynamic_cast of a null pointer gives null, so all
  // three casts fail and the answer is nullopt.
  const Kovan_Entity* found = Kovan_Entity_FindServer(entity);
  if (const auto* box = dynamic_cast<const Kovan_BoxTriggerEntity*>(found)) return box->ContainsPoint(point);
  if (const auto* trigger = dynamic_cast<const Kovan_ShapeTriggerEntity*>(found)) return trigger->ContainsPoint(point);
  if (const auto* volume = dynamic_cast<const Kovan_ShapeVolumeEntity*>(found)) return volume->ContainsPoint(point);
  return std::nullopt;
}

// The zero point is only a filler; whether it lies inside is dropped.
bool VolumeExists(uint32_t entity) { return VolumeHolds(entity, {}).has_value(); }

// An unknown id and a point outside both give false; only VolumeExists tells them apart.
bool VolumeContains(uint32_t entity, const Kovan_Vector3& point) { return VolumeHolds(entity, point).value_or(false); }

}  // namespace

const Kovan_BoxVolume* BH_Physics_CharacterCollisionShape(int32_t, uint32_t, uint32_t guid) {
  const BH_Actor* actor = BH_ServerActor_Find(guid);
  const BH_ActorBody* body = actor != nullptr ? actor->GetActorBody() : nullptr;
  const Kovan_Physics_Object* object = body != nullptr ? body->GetObject() : nullptr;
  return object != nullptr ? object->GetShapeDescription() : nullptr;
}

void BH_WorldLinks_Install() {
  Kovan_Physics_SetCollisionShapeHook(BH_Physics_CharacterCollisionShape);
  Zell_RouteEntityLink_Install({VolumeExists, VolumeContains});
}

void BH_WorldLinks_Remove() {
  Kovan_Physics_SetCollisionShapeHook(nullptr);
  Zell_RouteEntityLink_Clear();
}
