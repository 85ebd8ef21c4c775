// What a level says to the player and the console, measured against doing it by hand.
//
// FindRegion: 500 regions of 4 boxes (every second box turned) spread over a 400 m
// square, asked for the smallest region holding each of 1,024 points moving along a
// seeded walk. Tree: the set's box tree; BruteForce: every box of every region tested,
// keeping the best score, as a set without a tree would have to. Items are queries.
//
// ConsoleVarOperation: message 88 {add 1} delivered to a console variable entity's client
// object, which finds the variable and applies the operation within its range; Direct: the
// same variable's storage incremented. Items are operations.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "bench/support/Kovan_BenchWorld.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/files/boxtree/Kovan_BoxRegion.h"
#include "engine/world/entity/Kovan_EntityListPools.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/events/Kovan_EventSystem.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world/types/Kovan_ConsoleVarEntity.h"
#include "tools/chunks/Kovan_LevelTextRecordWriter.h"

namespace {

constexpr uint32_t kRegions = 500;
constexpr uint32_t kBoxesPerRegion = 4;
constexpr uint32_t kPoints = 1024;

using SmallestSet = Kovan_SmallestBoxRegionSet<>;

std::unique_ptr<SmallestSet> MakeSet() {
  std::mt19937 random(41);
  std::uniform_real_distribution<float> place(-200.0f, 200.0f);
  std::uniform_real_distribution<float> size(1.0f, 12.0f);
  auto set = std::make_unique<SmallestSet>();
  for (uint32_t region = 0; region < kRegions; ++region) {
    auto made = std::make_unique<Kovan_SmallestBoxRegion>(false);
    for (uint32_t box = 0; box < kBoxesPerRegion; ++box) {
      const Kovan_Vector3 centre{place(random), place(random) / 20.0f, place(random)};
      const Kovan_Vector3 half{size(random), size(random), size(random)};
      Kovan_OrientedBounds oriented;
      oriented.bounds = Kovan_Bounds::FromMinMax(centre - half, centre + half);
      if (box % 2 == 1) oriented.orientation = {0.0f, std::sin(0.3f), 0.0f, std::cos(0.3f)};
      made->AddBox(oriented);
    }
    set->AddRegion(std::move(made));
  }
  set->BuildTree();
  return set;
}

// A seeded walk: each point a small step from the one before.
std::vector<Kovan_Vector3> MakeWalk() {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> step(-2.0f, 2.0f);
  std::vector<Kovan_Vector3> walk;
  Kovan_Vector3 at{0.0f, 0.0f, 0.0f};
  for (uint32_t i = 0; i < kPoints; ++i) {
    at = {std::fmod(at.x + step(random) + 600.0f, 400.0f) - 200.0f, 0.0f,
          std::fmod(at.z + step(random) + 600.0f, 400.0f) - 200.0f};
    walk.push_back(at);
  }
  return walk;
}

const Kovan_BoxRegion* ScanAll(const Kovan_BoxRegionSet& set, const Kovan_Vector3& point) {
  const Kovan_BoxRegion* best = nullptr;
  float bestScore = 0.0f;
  for (uint32_t index = 0; index < set.GetRegionCount(); ++index) {
    const Kovan_BoxRegion& region = *set.GetRegion(index);
    for (uint32_t box = 0; box < region.GetBoxCount(); ++box) {
      if (!region.GetBox(box).ContainsPoint(point)) continue;
      const float score = region.Score(box);
      if (best == nullptr || score > bestScore) {
        best = &region;
        bestScore = score;
      }
    }
  }
  return best;
}

void BM_FindRegion_Tree(benchmark::State& state) {
  const std::unique_ptr<SmallestSet> set = MakeSet();
  const std::vector<Kovan_Vector3> walk = MakeWalk();
  uint32_t next = 0;
  for (auto _ : state) benchmark::DoNotOptimize(set->FindRegion(walk[next++ % kPoints]));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindRegion_Tree);

void BM_FindRegion_BruteForce(benchmark::State& state) {
  const std::unique_ptr<SmallestSet> set = MakeSet();
  const std::vector<Kovan_Vector3> walk = MakeWalk();
  uint32_t next = 0;
  for (auto _ : state) benchmark::DoNotOptimize(ScanAll(*set, walk[next++ % kPoints]));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindRegion_BruteForce);

constexpr uint32_t kVariableGuid = 200100;
constexpr char kVariable[] = "Bench.Level.Count";

class VariableWorld {
 public:
  VariableWorld() {
    Kovan_EntityListPools_Init();
    Kovan_EntityMessages_Init();
    Kovan_EventSystem_Init();
    Kovan_Bench_StartSinglePlayerSession();
    Kovan_ConsoleVarRecordDesc record;
    record.m_iVariableType = 1;
    record.m_sName = kVariable;
    const Kovan_Bytes bytes = Kovan_ConsoleVarRecord_Write(record);
    const uint8_t* cursor = bytes.data();
    Kovan_MemoryReadStream stream(&cursor, bytes.size());
    Kovan_ConsoleVarClientEntity_Create(kVariableGuid, stream);
  }
  ~VariableWorld() {
    Kovan_Entity_DestroyAll();
    Kovan_EventSystem_Shutdown();
    Kovan_Net_SessionEnd();
    Kovan_EntityMessages_Shutdown();
    Kovan_EntityListPools_Shutdown();
  }
  VariableWorld(const VariableWorld&) = delete;
  VariableWorld& operator=(const VariableWorld&) = delete;
};

void BM_ConsoleVarOperation(benchmark::State& state) {
  const VariableWorld world;
  Kovan_ConsoleVarClientEntity* client = Kovan_ConsoleVarClient_Find(kVariableGuid);
  Kovan_Message* message = Kovan_Message_Alloc(kKovanMsgConsoleVarOp, kKovanConsoleVarOpSize, 0, nullptr);
  Kovan_ConsoleVarOp_Encode({1, 1.0f}, message->m_pPayload);
  for (auto _ : state) client->HandleMessage(message);
  Kovan_Message_Free(message);
  benchmark::DoNotOptimize(Kovan_Console_GetVarIntA(kVariable));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConsoleVarOperation);

void BM_ConsoleVarOperation_Direct(benchmark::State& state) {
  const VariableWorld world;
  auto* storage = static_cast<int32_t*>(Kovan_Console_FindVarA(kVariable)->value);
  for (auto _ : state) {
    *storage += 1;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConsoleVarOperation_Direct);

}  // namespace

BENCHMARK_MAIN();
