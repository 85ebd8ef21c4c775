// The AI zones' lookups over a level of 200 zones (a 20 x 10 grid of 10 x 10 rooms) and
// 5,000 facing points (seeded positions across the grid).
//
// BuildContentLists: every zone builds its lists, walking the node table once per zone.
// Baseline: the same work as the plain double loop, every point tested against every
// zone. Both count items per second (one item = one point tested against one zone), so
// their ratio is what the table walk costs over the bare containment tests.
// FindContaining: points looked up without a hint (table order) and with their zone as
// the hint; items per second (one item = one lookup).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/Kovan_BenchWorld.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/world/entity/Kovan_EntityListPools.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/events/Kovan_EventSystem.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world/types/Kovan_FacingPointEntity.h"
#include "game/objects/BH_AIZone.h"
#include "tools/chunks/Kovan_NavRecordWriter.h"
#include "tools/worldtypes/Kovan_WorldObjectWriter.h"

namespace {

constexpr int kColumns = 20;
constexpr int kRows = 10;
constexpr float kRoom = 10.0f;
constexpr int kPoints = 5000;
constexpr uint32_t kFirstZone = 200000;
constexpr uint32_t kFirstPoint = 300000;

template <typename Entity>
Entity* Make(uint32_t guid, const Kovan_Bytes& record) {
  auto* entity = new Entity(guid);
  const uint8_t* cursor = record.data();
  Kovan_MemoryReadStream stream(&cursor, record.size());
  entity->Read(stream);
  return entity;
}

class World {
 public:
  World() {
    Kovan_EntityListPools_Init();
    Kovan_EntityMessages_Init();
    Kovan_EventSystem_Init();
    Kovan_Bench_StartSinglePlayerSession();
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        Kovan_ShapeDesc room;
        room.m_xBox = {column * kRoom, (column + 1) * kRoom, -1.0f, 5.0f, row * kRoom, (row + 1) * kRoom};
        Kovan_AIZoneRecordDesc zone;
        zone.m_xShapes = Kovan_ShapeList_Write({room}, 1, false);
        m_apxZones.push_back(
            Make<BH_AIZone>(kFirstZone + row * kColumns + column, Kovan_AIZoneRecord_Bytes(zone)));
      }
    }
    Kovan_Random random(7, 11);
    for (int i = 0; i < kPoints; ++i) {
      Kovan_FacingPointRecordDesc point;
      point.m_xOriented.m_xNode.m_xPosition = {random.InRange(0.0f, kColumns * kRoom), 0.0f,
                                               random.InRange(0.0f, kRows * kRoom)};
      m_axPositions.push_back(point.m_xOriented.m_xNode.m_xPosition);
      Make<Kovan_FacingPointEntity>(kFirstPoint + i, Kovan_FacingPointRecord_Bytes(point));
    }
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

  // The zone the grid puts the position in.
  uint32_t ZoneOf(const Kovan_Vector3& position) const {
    const int column = static_cast<int>(position.x / kRoom);
    const int row = static_cast<int>(position.z / kRoom);
    return kFirstZone + row * kColumns + column;
  }

  std::vector<BH_AIZone*> m_apxZones;
  std::vector<Kovan_Vector3> m_axPositions;
};

void BM_BuildContentLists(benchmark::State& state) {
  World world;
  for (auto _ : state) {
    for (BH_AIZone* zone : world.m_apxZones) zone->BuildContentLists();
    benchmark::DoNotOptimize(world.m_apxZones.front()->GetContents(kBHZoneFacingPoints).size());
  }
  state.SetItemsProcessed(state.iterations() * kPoints * kRows * kColumns);
}
BENCHMARK(BM_BuildContentLists)->Unit(benchmark::kMillisecond);

void BM_EveryPointEveryZone(benchmark::State& state) {
  World world;
  for (auto _ : state) {
    size_t inside = 0;
    for (const BH_AIZone* zone : world.m_apxZones) {
      for (const Kovan_Vector3& position : world.m_axPositions)
        inside += zone->ContainsPoint(position) ? 1 : 0;
    }
    benchmark::DoNotOptimize(inside);
  }
  state.SetItemsProcessed(state.iterations() * kPoints * kRows * kColumns);
}
BENCHMARK(BM_EveryPointEveryZone)->Unit(benchmark::kMillisecond);

void FindContaining(benchmark::State& state, bool hinted) {
  World world;
  size_t next = 0;
  for (auto _ : state) {
    const Kovan_Vector3& position = world.m_axPositions[next++ % world.m_axPositions.size()];
    benchmark::DoNotOptimize(BH_AIZone_FindContaining(position, hinted ? world.ZoneOf(position) : 999));
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_FindContainingWithoutHint(benchmark::State& state) { FindContaining(state, false); }
BENCHMARK(BM_FindContainingWithoutHint);

void BM_FindContainingWithHint(benchmark::State& state) { FindContaining(state, true); }
BENCHMARK(BM_FindContainingWithHint);

}  // namespace

BENCHMARK_MAIN();
