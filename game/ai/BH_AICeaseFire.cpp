/*
 * Keeps one shared count; the setter replaces it, without adding or clamping.
 */
#include "game/ai/BH_AICeaseFire.h"

namespace {

int32_t g_iSpecialAttackGate = 0;

}  // namespace

int32_t BH_AI_GetSpecialAttackGate() { return g_iSpecialAttackGate; }

void BH_AI_SetSpecialAttackGate(int32_t count) { g_iSpecialAttackGate = count; }
