#pragma once
// The game benchmarks' world: the console, the entity pools and messages, events, a
// single-player session, physics, the engine's world types and the game's hooks, all
// brought down again in the reverse order.

#include "bench/support/Kovan_BenchWorld.h"
#include "engine/app/console/Kovan_Console.h"
#include "engine/net/Kovan_NetReplicationFields.h"
#include "engine/physics/world/Kovan_Physics_World.h"
#include "engine/world/entity/Kovan_EntityListPools.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/events/Kovan_EventSystem.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world_types/Kovan_WorldTypes.h"
#include "game/objects/BH_GameHooks.h"

class BH_BenchGameWorld {
 public:
  BH_BenchGameWorld() {
    Kovan_Console_Init();
    Kovan_EntityListPools_Init();
    Kovan_EntityMessages_Init();
    Kovan_EventSystem_Init();
    Kovan_Bench_StartSinglePlayerSession();
    Kovan_Physics_Init();
    Kovan_WorldTypes_Init();
    BH_Hooks_Install();
  }
  ~BH_BenchGameWorld() {
    Kovan_Entity_DestroyAll();
    Kovan_NetReplication_DestroyLists();
    BH_Hooks_Remove();
    Kovan_WorldTypes_Shutdown();
    Kovan_Physics_Shutdown();
    Kovan_EventSystem_Global().ClearAll();
    Kovan_Net_SessionEnd();
    Kovan_EventSystem_Shutdown();
    Kovan_EntityMessages_Shutdown();
    Kovan_EntityListPools_Shutdown();
    Kovan_Console_Shutdown();
  }
  BH_BenchGameWorld(const BH_BenchGameWorld&) = delete;
  BH_BenchGameWorld& operator=(const BH_BenchGameWorld&) = delete;
};
