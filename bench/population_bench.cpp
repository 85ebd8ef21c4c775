// The AI population's removal walk.
//
// BM_RemovalWalk: 1,000 spawn points remembering 4 soldiers each; a soldier leaving play
// is looked up by BH_AISpawnPoint_OnActorRemoved, which walks the spawn point table in
// table order. Each iteration asks for a guid no point remembers (the whole walk, what
// every character that was not spawned costs) and then for one remembered by the last
// point of the walk, which is given back to it afterwards. `vs_array_scan` is the
// walk's time over a scan of one array of the same 4,000 guids for the same two guids.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "bench/support/Kovan_BenchWorld.h"
#include "engine/app/console/Kovan_Console.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/world/entity/Kovan_EntityListPools.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/events/Kovan_EventSystem.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/objects/BH_SpawnPoint.h"
#include "tools/chunks/Kovan_PopulationRecordWriter.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kPoints = 1000;
constexpr uint32_t kSoldiersEach = 4;
constexpr uint32_t kFirstPoint = 200000;
constexpr uint32_t kFirstSoldier = 10000000;
constexpr uint32_t kAbsent = 9999999;

class World {
 public:
  World() {
    Kovan_Console_Init();
    Kovan_EntityListPools_Init();
    Kovan_EntityMessages_Init();
    Kovan_EventSystem_Init();
    Kovan_Bench_StartSinglePlayerSession();
  }
  ~World() {
    Kovan_Entity_DestroyAll();
    Kovan_Net_SessionEnd();
    Kovan_EventSystem_Shutdown();
    Kovan_EntityMessages_Shutdown();
    Kovan_EntityListPools_Shutdown();
    Kovan_Console_Shutdown();
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;
};

// The points with their soldiers, and the same guids in one array.
std::vector<uint32_t> PlacePoints() {
  std::vector<uint32_t> all;
  for (uint32_t p = 0; p < kPoints; ++p) {
    Kovan_SpawnPointRecordDesc desc;
    desc.m_iMaxActive = kSoldiersEach;
    for (uint32_t s = 0; s < kSoldiersEach; ++s)
      desc.m_auActive.push_back(kFirstSoldier + p * kSoldiersEach + s);
    all.insert(all.end(), desc.m_auActive.begin(), desc.m_auActive.end());
    const Kovan_Bytes record = Kovan_SpawnPointRecord_Write(desc);
    const uint8_t* cursor = record.data();
    Kovan_MemoryReadStream stream(&cursor, record.size());
    BH_AISpawnPoint_CreateFromLevel(kFirstPoint + p, stream);
  }
  return all;
}

// A remembered guid of the point the walk reaches last.
uint32_t LastWalked() {
  uint32_t last = kAbsent;
  for (uint32_t p = 0; p < kPoints; ++p) {
    const BH_AISpawnPoint* point = BH_AISpawnPoint_Find(kFirstPoint + p);
    if (point != nullptr && !point->GetActive().empty()) last = point->GetActive().front();
  }
  return last;
}

double Seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_RemovalWalk(benchmark::State& state) {
  World world;
  const std::vector<uint32_t> all = PlacePoints();
  const uint32_t remembered = LastWalked();
  BH_AISpawnPoint* owner = nullptr;
  for (uint32_t p = 0; p < kPoints && owner == nullptr; ++p) {
    BH_AISpawnPoint* point = BH_AISpawnPoint_Find(kFirstPoint + p);
    const auto& active = point->GetActive();
    if (std::find(active.begin(), active.end(), remembered) != active.end()) owner = point;
  }
  double walk = 0.0, scan = 0.0;
  int64_t found = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    found += BH_AISpawnPoint_OnActorRemoved(kAbsent) ? 1 : 0;
    found += BH_AISpawnPoint_OnActorRemoved(remembered) ? 1 : 0;
    const double seconds = Seconds(start);
    walk += seconds;
    state.SetIterationTime(seconds);
    state.PauseTiming();
    // Given back, so every iteration walks the same table.
    Kovan_SpawnPointRecordDesc desc;
    desc.m_iMaxActive = kSoldiersEach;
    desc.m_auActive = owner->GetActive();
    desc.m_auActive.push_back(remembered);
    const Kovan_Bytes record = Kovan_SpawnPointRecord_Write(desc);
    const uint8_t* cursor = record.data();
    Kovan_MemoryReadStream stream(&cursor, record.size());
    owner->Read(stream);
    state.ResumeTiming();
    start = Clock::now();
    found += std::find(all.begin(), all.end(), kAbsent) != all.end() ? 1 : 0;
    found += std::find(all.begin(), all.end(), remembered) != all.end() ? 1 : 0;
    scan += Seconds(start);
  }
  benchmark::DoNotOptimize(found);
  state.counters["vs_array_scan"] = scan > 0.0 ? walk / scan : 0.0;
}
BENCHMARK(BM_RemovalWalk)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
