// Physics prop creation: a new prop of a three-part chain ragdoll into a full table of
// 15 sleeping props with four views (the request gives up the least important one
// first: a deleting pass over the table, each prop tested in the views, and a fading
// pass while more than 11 are steady) against the same
// creation into an empty table, the new prop destroyed again so the table stays empty.
// Both build and destroy one ragdoll per creation; the difference is the cost of making
// room. `props_per_s` counts creations.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/Kovan_BenchAnimation.h"
#include "bench/support/Kovan_BenchWorld.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/physics/ragdoll/Kovan_Physics_Ragdoll.h"
#include "engine/physics/world/Kovan_Physics_World.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/world/entity/Kovan_EntityListPools.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/events/Kovan_EventSystem.h"
#include "engine/world_types/Kovan_PhysicsProp.h"

namespace {

// The world, the skeleton and the template for one benchmark.
struct PropWorld {
  PropWorld() {
    Kovan_EntityListPools_Init();
    Kovan_EntityMessages_Init();
    Kovan_EventSystem_Init();
    Kovan_Bench_StartSinglePlayerSession();
    Kovan_Physics_Init();
    Kovan_Animation_GetRegistry().Clear();
    Kovan_ToolSkeleton chain;
    chain.m_sName = "Chain";
    chain.m_aiParents = {-1, 0, 1};
    chain.m_axBindPose = {Kovan_Transform{{0, 0, 0}, {}}, Kovan_Transform{{1, 0, 0}, {}},
                          Kovan_Transform{{1, 0, 0}, {}}};
    Kovan_Bench_LoadSkeleton(chain);
    m_xTemplate = Kovan_Bench_ReadRagdollTemplate(Kovan_RagdWriter_Chain(3));
    m_xModel = std::make_unique<Kovan_Animation_HierarchyInstance>("Chain");
  }
  ~PropWorld() {
    Kovan_PhysicsProp_DestroyAll();
    Kovan_Physics_Shutdown();
    Kovan_Entity_DestroyAll();
    Kovan_EventSystem_Shutdown();
    Kovan_Net_SessionEnd();
    Kovan_EntityMessages_Shutdown();
    Kovan_EntityListPools_Shutdown();
    Kovan_Animation_GetRegistry().Clear();
  }
  // A sleeping prop of the given priority.
  uint32_t Make(int32_t priority) {
    Kovan_PhysicsPropRequest request;
    request.m_iPriority = priority;
    request.m_pxTemplate = m_xTemplate.get();
    request.m_pxInstance = m_xModel.get();
    const uint32_t id = Kovan_PhysicsProp_Create(request);
    if (Kovan_PhysicsProp* prop = Kovan_PhysicsProp_Find(id)) prop->GetBody()->Sleep();
    return id;
  }

  std::unique_ptr<Kovan_Physics_RagdollTemplate> m_xTemplate;
  std::unique_ptr<Kovan_Animation_HierarchyInstance> m_xModel;
};

void BM_CreateInFullTable(benchmark::State& state) {
  PropWorld world;
  Kovan_RenderCamera_SetViewCount(4);
  for (int32_t i = 0; i < kKovanPhysicsPropSlots; ++i) world.Make(i);
  int32_t priority = kKovanPhysicsPropSlots;
  for (auto _ : state) benchmark::DoNotOptimize(world.Make(priority++));
  state.counters["props_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CreateInFullTable);

void BM_CreateInFreeSlots(benchmark::State& state) {
  PropWorld world;
  for (auto _ : state) Kovan_PhysicsProp_Destroy(world.Make(1), false);
  state.counters["props_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CreateInFreeSlots);

}  // namespace

BENCHMARK_MAIN();
