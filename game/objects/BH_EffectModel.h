#pragma once
// The game's answer to an effect group that spawns a model: a temporary animated model
// of the group's id (model and animation alike) at the spawn point, which plays once,
// fades and goes. Installed into the effect groups' spawn link with the game's hooks.

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"

void BH_Hooks_SpawnEffectModel(uint32_t modelId, const Kovan_Vector3& position, const Kovan_Matrix33& orientation);
void BH_EffectModel_Install();
void BH_EffectModel_Remove();
