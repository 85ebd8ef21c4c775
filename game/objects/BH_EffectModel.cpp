#include "game/objects/BH_EffectModel.h"

#include <new>

#include "engine/fx/Kovan_FXGroup.h"
#include "engine/world_types/Kovan_TempModelClientEntity.h"

void BH_Hooks_SpawnEffectModel(uint32_t modelId, const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
  // The entity lives in the client tables and deletes itself once faded.
  new (std::nothrow) Kovan_TempModelClientEntity(modelId, modelId, position, orientation);
}

void BH_EffectModel_Install() {
  Kovan_FXGroup_SpawnLink link;
  link.spawnModel = BH_Hooks_SpawnEffectModel;
  Kovan_FXGroup_SetSpawnLink(link);
}

void BH_EffectModel_Remove() { Kovan_FXGroup_SetSpawnLink(Kovan_FXGroup_SpawnLink{}); }
