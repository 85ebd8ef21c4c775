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
//
// BM_FlagVolumeMarks: 200 living actors spread over a 100 m square and 50 assigning AI flag
// volumes of 8 m boxes over it; a frame's first volume test renews every actor's marks (the
// pre-pass over all 50 volumes, then the volume's own). `vs_containment`: that test's time
// over a bare loop asking each volume whether it contains each actor's position.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "bench/support/Kovan_BenchWorld.h"
#include "engine/app/console/Kovan_Console.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/world/entity/Kovan_EntityListPools.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/events/Kovan_EventSystem.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/characters/BH_Actor.h"
#include "game/objects/BH_AIFlagVolume.h"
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

// Makes an object from its level record, as the level factory does.
void CreateFromRecord(void (*create)(uint32_t, Kovan_Stream&), uint32_t guid, const Kovan_Bytes& record) {
  const uint8_t* cursor = record.data();
  Kovan_MemoryReadStream stream(&cursor, record.size());
  create(guid, stream);
}

// The points with their soldiers, and the same guids in one array.
std::vector<uint32_t> PlacePoints() {
  std::vector<uint32_t> all;
  for (uint32_t p = 0; p < kPoints; ++p) {
    Kovan_SpawnPointRecordDesc desc;
    desc.m_iMaxActive = kSoldiersEach;
    for (uint32_t s = 0; s < kSoldiersEach; ++s)
      desc.m_auActive.push_back(kFirstSoldier + p * kSoldiersEach + s);
    all.insert(all.end(), desc.m_auActive.begin(), desc.m_auActive.end());
    CreateFromRecord(BH_AISpawnPoint_CreateFromLevel, kFirstPoint + p, Kovan_SpawnPointRecord_Write(desc));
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
    CreateFromRecord(BH_Squad_CreateFromLevel, kFirstSquad + q, Kovan_SquadRecord_Write(desc));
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

constexpr uint32_t kActors = 200;
constexpr uint32_t kFlagVolumes = 50;
constexpr uint32_t kFirstActor = 400000;
constexpr uint32_t kFirstFlagVolume = 500000;
constexpr float kSquare = 100.0f;

// A point of a fixed scatter over the square (no generator: the same layout every run).
float Scatter(uint32_t i, uint32_t step) { return static_cast<float>((i * step) % 100) * kSquare / 100.0f; }

std::vector<BH_Actor*> PlaceActors() {
  std::vector<BH_Actor*> actors;
  for (uint32_t i = 0; i < kActors; ++i) {
    auto* actor = new BH_Actor(kFirstActor + i);
    actor->SetHealth(100.0f);
    actor->SetPosition({Scatter(i, 37), 0.0f, Scatter(i, 61)});
    actors.push_back(actor);
  }
  return actors;
}

std::vector<BH_AIFlagVolume*> PlaceFlagVolumes() {
  std::vector<BH_AIFlagVolume*> volumes;
  for (uint32_t i = 0; i < kFlagVolumes; ++i) {
    const float x = Scatter(i, 23), z = Scatter(i, 41);
    Kovan_ShapeDesc box;
    box.m_xBox = {x - 4.0f, x + 4.0f, -2.0f, 2.0f, z - 4.0f, z + 4.0f};
    Kovan_AIFlagVolumeRecordDesc desc;
    desc.m_xTrigger.m_axShapes = {box};
    desc.m_iKind = kBHFlagVolumeAssigns;
    desc.m_uParameterA = 1;
    CreateFromRecord(BH_AIFlagVolume_CreateFromLevel, kFirstFlagVolume + i,
                     Kovan_AIFlagVolumeRecord_Write(desc));
    volumes.push_back(BH_AIFlagVolume_Find(kFirstFlagVolume + i));
  }
  return volumes;
}

void BM_FlagVolumeMarks(benchmark::State& state) {
  World world;
  const std::vector<BH_Actor*> actors = PlaceActors();
  const std::vector<BH_AIFlagVolume*> volumes = PlaceFlagVolumes();
  double marks = 0.0, bare = 0.0;
  int64_t inside = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Kovan_Time_UpdateFrame();  // a new frame: the next test renews the marks
    state.ResumeTiming();
    Clock::time_point start = Clock::now();
    inside += volumes.front()->Condition() ? 1 : 0;
    const double seconds = Seconds(start);
    marks += seconds;
    state.SetIterationTime(seconds);
    start = Clock::now();
    for (const BH_AIFlagVolume* volume : volumes) {
      for (const BH_Actor* actor : actors) inside += volume->ContainsPoint(actor->GetPosition()) ? 1 : 0;
    }
    bare += Seconds(start);
  }
  benchmark::DoNotOptimize(inside);
  state.counters["vs_containment"] = bare > 0.0 ? marks / bare : 0.0;
}
BENCHMARK(BM_FlagVolumeMarks)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
