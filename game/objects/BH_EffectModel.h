#pragma once
// The game's answers to an effect group. A model group: a temporary animated model of the
// group's id (model and animation alike) at the spawn point, which plays once, fades and
// goes. Every other group's copies: the particle effect the entry's value names, set off
// along the copy's velocity, so that the copies fly outward (a value no effect answers
// to, or 0, shows nothing). Installed into the effect groups' spawn link with the game's
// hooks.

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"

void BH_Hooks_SpawnEffectModel(uint32_t modelId, const Kovan_Vector3& position, const Kovan_Matrix33& orientation);
void BH_FXGroup_SpawnEntryHook(uint32_t value, const Kovan_Vector3& position, const Kovan_Matrix33& orientation,
                               const Kovan_Vector3& velocity);
void BH_EffectModel_Install();
void BH_EffectModel_Remove();
