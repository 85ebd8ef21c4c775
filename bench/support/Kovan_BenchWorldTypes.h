#pragma once
// The world-object benchmarks' set-up: the console, the entity pools and messages, a
// single-player session, the physics world and the world objects' tables, for as long
// as the object lives; every entity goes with it.

#include "bench/support/Kovan_BenchWorld.h"
#include "engine/app/console/Kovan_Console.h"
#include "engine/physics/world/Kovan_Physics_World.h"
#include "engine/world/entity/Kovan_EntityListPools.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world_types/Kovan_WorldTypes.h"

class Kovan_BenchWorldTypes {
 public:
  Kovan_BenchWorldTypes() {
    Kovan_Console_Init();
    Kovan_EntityListPools_Init();
    Kovan_EntityMessages_Init();
    Kovan_Bench_StartSinglePlayerSession();
    Kovan_Physics_Init();
    Kovan_WorldTypes_Init();
  }
  ~Kovan_BenchWorldTypes() {
    Kovan_Entity_DestroyAll();
    Kovan_WorldTypes_Shutdown();
    Kovan_Physics_Shutdown();
    Kovan_Net_SessionEnd();
    Kovan_EntityMessages_Shutdown();
    Kovan_EntityListPools_Shutdown();
    Kovan_Console_Shutdown();
  }
  Kovan_BenchWorldTypes(const Kovan_BenchWorldTypes&) = delete;
  Kovan_BenchWorldTypes& operator=(const Kovan_BenchWorldTypes&) = delete;
};
