// Making and destroying the soldier's behaviours by type id.
//
// BM_PoolCreateDestroy: 64 behaviours (the combat root, the node watch and the walk to a
// point, in turn) made through the soldier's agent in the behaviour pool's elements and
// destroyed again. BM_NewDeleteSameClasses: the baseline, the same classes made with new
// and freed with delete in the same order.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/ai/BH_AIAgentHuman.h"
#include "game/ai/BH_AIBehaviourPool.h"
#include "game/ai/BH_AIFactory.h"
#include "game/ai/BH_Behaviour_Combat.h"
#include "game/ai/BH_Behaviour_MoveTo.h"
#include "game/ai/BH_Behaviour_NodeWatch.h"

namespace {

constexpr int kBehaviours = 64;
constexpr uint32_t kOwner = 900;
constexpr int32_t kTypes[] = {kBHBehaviourCombat, kBHBehaviourNodeWatch, kBHBehaviourMoveTo};

void BM_PoolCreateDestroy(benchmark::State& state) {
  BH_AIBehaviourPool_Create(BH_AIFactory_GetLargestBehaviourSize());
  BH_AIAgent_Human agent(kOwner);
  std::vector<Zell_Behaviour*> made(kBehaviours);
  for (auto _ : state) {
    for (int i = 0; i < kBehaviours; ++i) made[i] = agent.CreateBehaviour(kTypes[i % 3], nullptr);
    benchmark::DoNotOptimize(made.data());
    for (Zell_Behaviour*& behaviour : made) agent.DestroyBehaviour(&behaviour);
  }
  state.SetItemsProcessed(state.iterations() * kBehaviours);
  BH_AIBehaviourPool_Destroy();
}
BENCHMARK(BM_PoolCreateDestroy);

Zell_Behaviour* NewOfType(int32_t type, BH_AIAgent* agent) {
  switch (type) {
    case kBHBehaviourCombat:
      return new BH_Behaviour_Combat(agent);
    case kBHBehaviourNodeWatch:
      return new BH_Behaviour_NodeWatch(agent);
    default:
      return new BH_Behaviour_MoveTo(agent);
  }
}

void BM_NewDeleteSameClasses(benchmark::State& state) {
  BH_AIAgent_Human agent(kOwner);
  std::vector<Zell_Behaviour*> made(kBehaviours);
  for (auto _ : state) {
    for (int i = 0; i < kBehaviours; ++i) made[i] = NewOfType(kTypes[i % 3], &agent);
    benchmark::DoNotOptimize(made.data());
    for (Zell_Behaviour* behaviour : made) delete behaviour;
  }
  state.SetItemsProcessed(state.iterations() * kBehaviours);
}
BENCHMARK(BM_NewDeleteSameClasses);

}  // namespace

BENCHMARK_MAIN();
