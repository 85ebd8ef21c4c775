#pragma once
// The world-object fuzz set-up with the game's hooks on top (its level entity factory,
// its client object creators, its chunk hook), started once per process.

#include "game/objects/BH_GameHooks.h"
#include "tests/fuzz/worldtypes/Kovan_FuzzWorldTypes.h"

inline void Kovan_Fuzz_StartGameOnce() {
  static bool started = false;
  if (started) return;
  started = true;
  Kovan_Fuzz_StartWorldTypesOnce();
  BH_Hooks_Install();
}
