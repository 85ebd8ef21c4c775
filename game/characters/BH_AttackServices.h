#pragma once
// The combat services as the game's characters answer them: which entities are actors and
// which of them humans, where a blast aims at an actor, its side and its state flags. The
// AI's shot and noise reports and the hit's surface effect are counted only, until the AI
// and the effects take them; the damage and body factors stay 1. Installed at start-up
// with the game's engine hooks; the attack records keep their defaults (no actors) until
// then, which is what the object tests rely on.

#include <cstdint>

#include "game/objects/BH_AttackRecords.h"

// What the counted services were asked since the last reset.
struct BH_AttackServiceCalls {
  uint32_t m_uShotsReported = 0;
  uint32_t m_uNoisesReported = 0;
  uint32_t m_uSurfaceEffects = 0;
};

const BH_CombatServices& BH_AttackServices_Get();
void BH_AttackServices_Install();
void BH_AttackServices_Remove();
const BH_AttackServiceCalls& BH_AttackServices_GetCalls();
void BH_AttackServices_ResetCalls();
