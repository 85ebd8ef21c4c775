#pragma once
// What the layers below the effects reach of them: the model layer's corona calls (its
// effects link), the level's static decals, carpet and foliage (sub-kinds 13, 7 and 8
// of the platform render chunk), the placed emitters' particle effects and the environment
// blending's zones (the fog zones), the placed lights' coronas, the foliage inputs' pools and
// the effect groups' shapes (a shape prop's destroyed form). Installed at start and removed at
// shutdown.

#include "engine/model/Kovan_ModelServices.h"
#include "engine/world_types/Kovan_LightEntity.h"

void Kovan_EffectLinks_Install();
void Kovan_EffectLinks_Remove();
// The links installed at start.
const Kovan_Model_EffectsLink& Kovan_EffectLinks_ModelLink();
const Kovan_LightCoronaLink& Kovan_EffectLinks_LightCoronaLink();
