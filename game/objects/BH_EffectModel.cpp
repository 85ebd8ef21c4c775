/*
 * Connects the effect groups to the game: BH_EffectModel_Install hands them the two spawn
 * functions and a resource lookup, and BH_EffectModel_Remove puts an empty link and a null lookup
 * in their place.
 */
#include "game/objects/BH_EffectModel.h"

#include <new>

#include "engine/fx/Kovan_FXGroup.h"
#include "engine/fx/Kovan_PFX_EffectTable.h"
#include "engine/world_types/Kovan_TempModelClientEntity.h"
#include "game/objects/BH_PhysicsObject.h"

void BH_Hooks_SpawnEffectModel(uint32_t modelId, const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
  // The entity lives in the client tables and deletes itself once faded.
  new (std::nothrow) Kovan_TempModelClientEntity(modelId, modelId, position, orientation);
}

void BH_FXGroup_SpawnEntryHook(uint32_t value, const Kovan_Vector3& position, const Kovan_Matrix33& orientation,
                               const Kovan_Vector3& velocity) {
  if (value == 0) return;
  // A copy at rest has no direction to face, so its effect takes the given orientation; with any
  // velocity the orientation goes unused.
  if (velocity.LengthSquared() > 0.0f) {
    Kovan_PFX_SpawnEffectFacing(position, velocity, value, nullptr, 0, 0);
  } else {
    Kovan_PFX_SpawnEffect(position, orientation, value, nullptr, 0, 0);
  }
}

void BH_EffectModel_Install() {
  Kovan_FXGroup_SpawnLink link;
  link.spawnEntry = BH_FXGroup_SpawnEntryHook;
  link.spawnModel = BH_Hooks_SpawnEffectModel;
  Kovan_FXGroup_SetSpawnLink(link);
  Kovan_FXGroup_SetEntityResourceLookup(BH_PhysicsObject_FindEffectResource);
}

void BH_EffectModel_Remove() {
  Kovan_FXGroup_SetSpawnLink(Kovan_FXGroup_SpawnLink{});
  Kovan_FXGroup_SetEntityResourceLookup(nullptr);
}
