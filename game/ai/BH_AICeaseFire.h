#pragma once
// The AI's cease-fire count: while it is above 0 no soldier fires (the shooting
// behaviour finds no shot). Scripted moments raise and lower it; a new game and a level
// start set it back to 0. Main thread only.

#include <cstdint>

int32_t BH_AI_GetSpecialAttackGate();
void BH_AI_SetSpecialAttackGate(int32_t count);
inline bool BH_AI_IsCeaseFire() { return BH_AI_GetSpecialAttackGate() > 0; }
