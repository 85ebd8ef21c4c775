// Entity messages and frame passes on one machine.
//
// Local deliveries: a single-player session with N server entities (1,000 and 10,000)
// in the 32-bucket guid table (found through its id index); each delivery allocates a message, sends it to an
// entity's guid (seeded order), the entity handles it and the message is freed. The
// counter `vs_direct` is the time of one delivery over the time of calling the same
// entity's HandleMessage directly (the lookup, the pool and the routing together).
//
// Entity creation: N server entities and N placed client entities (1,000, 10,000 and
// 100,000 each) made one after another into an empty world; the teardown is outside the
// timing. `us_per_entity` is the time over the 2N entities, which stays flat when making
// an entity costs the same however many exist.
//
// Entity teardown: the same world of 2N entities destroyed at once (the end of a level);
// `us_per_entity` as for creation, flat when an entity leaves its lists in constant time.
//
// Frame passes: N server entities (half in the sliced update list, half in the
// per-frame table) and N placed client entities with a history; one frame is
// Kovan_Entity_FrameStep, the server pass (every 6th frame the send-frame form) and
// the render pass. `allocs_per_frame` counts heap allocations after a warm-up frame;
// `us_per_entity` is a frame's time over the 2N entities.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

#include "bench/support/Kovan_BenchAllocations.h"
#include "bench/support/Kovan_BenchWorld.h"
#include "engine/world/entity/Kovan_EntityListPools.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/entity/Kovan_PlacedClientEntity.h"
#include "engine/world/entity/Kovan_ServerEntity.h"
#include "engine/world/events/Kovan_EventSystem.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"

namespace {

class Counter : public Kovan_ServerEntity {
 public:
  explicit Counter(uint32_t guid) : Kovan_ServerEntity(guid) { SetType(40); }
  bool HandleMessage(Kovan_Message* message) override {
    m_uSum += message->m_uId;
    return true;
  }
  void FrameUpdate() override { ++m_uSum; }
  void Update() override { ++m_uSum; }
  uint64_t m_uSum = 0;
};

// The world for one benchmark run, torn down at its end.
class World {
 public:
  World() {
    Kovan_EntityListPools_Init();
    Kovan_EntityMessages_Init();
    Kovan_Bench_StartSinglePlayerSession();
  }
  ~World() {
    Kovan_Entity_DestroyAll();
    Kovan_EventSystem_Global().ClearAll();
    Kovan_Net_SessionEnd();
    Kovan_EntityMessages_Shutdown();
    Kovan_EntityListPools_Shutdown();
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;
};

std::vector<Counter*> MakeServers(int64_t count) {
  std::vector<Counter*> entities;
  for (int64_t i = 0; i < count; ++i) entities.push_back(new Counter(1000000 + static_cast<uint32_t>(i)));
  return entities;
}

std::vector<uint32_t> SeededTargets(const std::vector<Counter*>& entities) {
  std::mt19937 random(7);
  std::vector<uint32_t> guids;
  for (int i = 0; i < 4096; ++i) guids.push_back(entities[random() % entities.size()]->GetGuid());
  return guids;
}

double DirectSecondsPerCall(const std::vector<Counter*>& entities, const std::vector<uint32_t>& guids) {
  Kovan_Message message = {};
  message.m_uId = 50;
  constexpr int kCalls = 200000;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kCalls; ++i) {
    Counter* entity = entities[(guids[i & 4095] - 1000000) % entities.size()];
    benchmark::DoNotOptimize(entity->HandleMessage(&message));
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count() / kCalls;
}

void BM_LocalDelivery(benchmark::State& state) {
  World world;
  const std::vector<Counter*> entities = MakeServers(state.range(0));
  const std::vector<uint32_t> guids = SeededTargets(entities);
  const double direct = DirectSecondsPerCall(entities, guids);
  size_t next = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    Kovan_Message* message = Kovan_Message_Alloc(50, 0, 0, nullptr);
    message->m_uDestination = guids[next++ & 4095];
    benchmark::DoNotOptimize(Kovan_Message_Send(message, true, true));
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  state.SetItemsProcessed(state.iterations());
  if (state.iterations() > 0 && direct > 0.0) {
    state.counters["vs_direct"] = elapsed.count() / static_cast<double>(state.iterations()) / direct;
  }
}
BENCHMARK(BM_LocalDelivery)->Arg(1000)->Arg(10000);

void SetMicrosecondsPerEntity(benchmark::State& state, double seconds, int64_t entities) {
  if (state.iterations() == 0 || entities == 0) return;
  state.counters["us_per_entity"] =
      1e6 * seconds / static_cast<double>(state.iterations()) / static_cast<double>(entities);
}

// Each iteration a fresh world: `prepare` runs untimed, `timed` is timed; the time per
// entity of the 2N the world holds.
template <typename Prepare, typename Timed>
void TimePerEntityInFreshWorlds(benchmark::State& state, Prepare prepare, Timed timed) {
  const int64_t count = state.range(0);
  double seconds = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      World world;
      prepare(count);
      state.ResumeTiming();
      const auto start = std::chrono::steady_clock::now();
      timed(count);
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  SetMicrosecondsPerEntity(state, seconds, 2 * count);
}

void MakeWorldEntities(int64_t count) {
  for (int64_t i = 0; i < count; ++i) {
    new Counter(1000000 + static_cast<uint32_t>(i));
    new Kovan_BenchDrawnEntity(3000000 + static_cast<uint32_t>(i));
  }
}

void BM_EntityCreation(benchmark::State& state) {
  TimePerEntityInFreshWorlds(
      state, [](int64_t) {}, MakeWorldEntities);
}
BENCHMARK(BM_EntityCreation)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_EntityTeardown(benchmark::State& state) {
  TimePerEntityInFreshWorlds(state, MakeWorldEntities, [](int64_t) { Kovan_Entity_DestroyAll(); });
}
BENCHMARK(BM_EntityTeardown)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_FramePasses(benchmark::State& state) {
  World world;
  const std::vector<Counter*> servers = MakeServers(state.range(0));
  for (size_t i = 0; i < servers.size(); i += 2) servers[i]->SetUpdateEveryFrame(true);
  for (int64_t i = 0; i < state.range(0); ++i) new Kovan_BenchDrawnEntity(2000000 + static_cast<uint32_t>(i));
  int frame = 0;
  auto step = [&frame] {
    Kovan_Entity_FrameStep(1.0f / 60.0f, 1.0f / 60.0f);
    Kovan_Entity_ServerPass(++frame % 6 == 0);
    Kovan_Entity_RenderPass();
  };
  step();
  const uint64_t before = Kovan_Bench_Allocations();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) step();
  SetMicrosecondsPerEntity(state,
                           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                           2 * state.range(0));
  if (state.iterations() > 0) {
    state.counters["allocs_per_frame"] =
        static_cast<double>(Kovan_Bench_Allocations() - before) / static_cast<double>(state.iterations());
  }
}
BENCHMARK(BM_FramePasses)->Arg(1000)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
