#pragma once
// The world fuzz set-up with the console, the physics world and the world objects'
// tables on top, started once per process.

#include "engine/app/console/Kovan_Console.h"
#include "engine/physics/world/Kovan_Physics_World.h"
#include "engine/world_types/Kovan_WorldTypes.h"
#include "tests/fuzz/Kovan_FuzzWorld.h"

inline void Kovan_Fuzz_StartWorldTypesOnce() {
  static bool started = false;
  if (started) return;
  started = true;
  Kovan_Console_Init();
  Kovan_Fuzz_StartWorldOnce();
  Kovan_Physics_Init();
  Kovan_WorldTypes_Init();
}
