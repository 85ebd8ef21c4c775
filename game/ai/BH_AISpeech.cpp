#include "game/ai/BH_AISpeech.h"

#include "engine/core/math/Kovan_Random.h"

namespace {

float g_cooldown = 0.0f;

}  // namespace

void BH_AISpeech_StartGlobalCooldown() { g_cooldown = Kovan_Random_FloatInRange(2.5f, 5.0f); }

void BH_AISpeech_TickCooldown(float seconds) {
  if (g_cooldown > 0.0f) g_cooldown -= seconds;
}

float BH_AISpeech_GetCooldown() { return g_cooldown; }

bool BH_AISpeech_IsGlobalReady(int32_t category) {
  return g_cooldown <= 0.0f || category == kBHSpeechDeath || category == kBHSpeechInjured;
}
