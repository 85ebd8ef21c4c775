// The AI population's removal walk.
//
// BM_RemovalWalk: 1,000 spawn points remembering 4 soldiers each; a soldier leaving play
// is looked up by BH_AISpawnPoint_OnActorRemoved, which walks the spawn point table in
// table order. Each iteration asks for a guid no point remembers (the whole walk, what
// every character that was not spawned costs) and then for one remembered by the last
// point of the walk, which is given back to it afterwards. `vs_array_scan` is the
// walk's time over a scan of one array of the same 4,000 guids for the same two guids.
//
// BM_SquadFrames: 50 squads of 8 stand-in soldiers, each with a running order for a goal
// that names 4 event points and a second order queued; a frame runs every squad's
// FrameUpdate (group flags, leader check, order start and progress). `mean_ms` per frame,
// and `vs_member_walk`: the frame's time over a plain loop asking the same living-and-
// active question of every member.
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
#include "game/objects/BH_PopulationLink.h"
#include "game/objects/BH_Soldiers.h"
#include "game/objects/BH_SpawnPoint.h"
#include "game/objects/BH_Squad.h"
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

constexpr uint32_t kSquads = 50;
constexpr uint32_t kFirstSquad = 300000;
constexpr uint32_t kGoalPoints = 4;

const BH_PopulationLink kGoals = [] {
  BH_PopulationLink link;
  link.goalExists = [](uint32_t) { return true; };
  link.goalEntities = [](uint32_t goal, int32_t, bool, uint32_t* guids, int32_t capacity) {
    const int32_t count = std::min<int32_t>(kGoalPoints, capacity);
    for (int32_t i = 0; i < count; ++i) guids[i] = goal * 10 + static_cast<uint32_t>(i);
    return count;
  };
  return link;
}();

std::vector<BH_Squad*> PlaceSquads() {
  std::vector<BH_Squad*> squads;
  for (uint32_t q = 0; q < kSquads; ++q) {
    Kovan_SquadRecordDesc desc;
    for (int32_t m = 0; m < kBHSquadMostMembers; ++m) {
      BH_SoldierDesc soldierDesc;
      desc.m_auMembers.push_back((new BH_StandInSoldier(soldierDesc))->GetGuid());
    }
    desc.m_axQueued = {{kFirstSquad + q, 1}, {kFirstSquad + kSquads + q, 2}};
    const Kovan_Bytes record = Kovan_SquadRecord_Write(desc);
    const uint8_t* cursor = record.data();
    Kovan_MemoryReadStream stream(&cursor, record.size());
    BH_Squad_CreateFromLevel(kFirstSquad + q, stream);
    squads.push_back(BH_Squad_Find(kFirstSquad + q));
  }
  return squads;
}

void BM_SquadFrames(benchmark::State& state) {
  World world;
  BH_PopulationLink_Install(&kGoals);
  const std::vector<BH_Squad*> squads = PlaceSquads();
  for (BH_Squad* squad : squads) squad->FrameUpdate();  // the first orders start
  double frames = 0.0, walks = 0.0;
  int64_t count = 0, living = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    for (BH_Squad* squad : squads) squad->FrameUpdate();
    const double seconds = Seconds(start);
    frames += seconds;
    state.SetIterationTime(seconds);
    start = Clock::now();
    for (const BH_Squad* squad : squads) {
      for (const BH_GroupMember& member : squad->GetMembers())
        living += BH_EntityGroup_IsLivingActive(member.m_uGuid);
    }
    walks += Seconds(start);
    ++count;
  }
  benchmark::DoNotOptimize(living);
  BH_PopulationLink_Install(nullptr);
  state.counters["mean_ms"] = count > 0 ? 1000.0 * frames / static_cast<double>(count) : 0.0;
  state.counters["vs_member_walk"] = walks > 0.0 ? frames / walks : 0.0;
}
BENCHMARK(BM_SquadFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
