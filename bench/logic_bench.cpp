// Level logic's message chain on one machine.
//
// Chain: message 5 to a relay (type 52) whose member is a counter (type 13) with eight
// armed thresholds; the relay forwards a copy, the counter counts up and checks its
// thresholds. Every 64 messages a message 14 resets the counter so the thresholds are
// crossed again. Baseline: the same counter's Trigger called directly, with the same
// resets. Both report items per second (one item = one count); `vs_direct` is the time of
// one chained count over one direct call (the routing, the pool and the relay's copy).
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/support/Kovan_BenchWorld.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/world/entity/Kovan_EntityListPools.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/events/Kovan_EventSystem.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world/types/Kovan_CounterEntity.h"
#include "engine/world/types/Kovan_RelayGroupEntity.h"
#include "tools/chunks/Kovan_LogicRecordWriter.h"

namespace {

constexpr uint32_t kCounter = 200000;
constexpr uint32_t kRelay = 200001;
constexpr uint32_t kResetEvery = 64;

class World {
 public:
  World() {
    Kovan_EntityListPools_Init();
    Kovan_EntityMessages_Init();
    Kovan_EventSystem_Init();
    Kovan_Bench_StartSinglePlayerSession();
    Kovan_CounterRecordDesc counter;
    for (uint32_t i = 0; i < 8; ++i)
      counter.m_axThresholds.push_back({i, static_cast<int32_t>(4 * i + 2), 0xFFFF, 1});
    Make(&Kovan_CounterEntity_Create, kCounter, Kovan_CounterRecord_Write(counter));
    Kovan_RelayRecordDesc relay;
    relay.m_uMemberType = kKovanTypeCounter;
    relay.m_auMembers = {kCounter};
    Make(&Kovan_RelayGroupEntity_Create, kRelay, Kovan_RelayRecord_Write(relay));
  }
  ~World() {
    Kovan_Entity_DestroyAll();
    Kovan_EventSystem_Shutdown();
    Kovan_Net_SessionEnd();
    Kovan_EntityMessages_Shutdown();
    Kovan_EntityListPools_Shutdown();
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Kovan_CounterEntity* Counter() const {
    return dynamic_cast<Kovan_CounterEntity*>(Kovan_Entity_FindServer(kCounter));
  }

 private:
  static void Make(void (*create)(uint32_t, Kovan_Stream&), uint32_t guid, const Kovan_Bytes& record) {
    const uint8_t* cursor = record.data();
    Kovan_MemoryReadStream stream(&cursor, record.size());
    create(guid, stream);
  }
};

void SendTo(uint32_t guid, uint16_t id) {
  Kovan_Message* message = Kovan_Message_Alloc(id, 0, 0, nullptr);
  message->m_uDestination = guid;
  Kovan_Message_Send(message, true, true);
}

double DirectSecondsPerCall(Kovan_CounterEntity& counter) {
  constexpr uint32_t kCalls = 1u << 20;
  const auto start = std::chrono::steady_clock::now();
  for (uint32_t i = 0; i < kCalls; ++i) {
    if (i % kResetEvery == 0) SendTo(kCounter, 14);
    counter.Trigger();
  }
  benchmark::DoNotOptimize(counter.GetValue());
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count() / kCalls;
}

void BM_RelayCounterChain(benchmark::State& state) {
  World world;
  const double direct = DirectSecondsPerCall(*world.Counter());
  uint32_t sent = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (sent++ % kResetEvery == 0) SendTo(kCounter, 14);
    SendTo(kRelay, 5);
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  state.SetItemsProcessed(state.iterations());
  if (state.iterations() > 0 && direct > 0.0) {
    state.counters["vs_direct"] = elapsed.count() / static_cast<double>(state.iterations()) / direct;
  }
}
BENCHMARK(BM_RelayCounterChain);

void BM_DirectTrigger(benchmark::State& state) {
  World world;
  Kovan_CounterEntity& counter = *world.Counter();
  uint32_t calls = 0;
  for (auto _ : state) {
    if (calls++ % kResetEvery == 0) SendTo(kCounter, 14);
    counter.Trigger();
  }
  benchmark::DoNotOptimize(counter.GetValue());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DirectTrigger);

}  // namespace

BENCHMARK_MAIN();
