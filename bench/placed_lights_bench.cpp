// Placed lights and effects on one machine, each beside a baseline doing the same work
// without the entities.
//
// BM_ClientLightFrames: 500 client lights with the colour curve, flicker, blink and
// turning, one frame of the entities' step (every light's FrameUpdate: cycle, curve,
// flicker, blink, colour into its pool light) and the placement step (turning into the
// light's orientation); BM_ClientLightFollow the placement step alone. Baseline
// BM_CopyColours: the same 500 pool lights given a colour and an orientation straight
// from arrays. An iteration is one frame of all 500; items are lights for one frame.
//
// BM_FogZoneWeights: 50 client fog zones of 10 outer sphere and box shapes each, every
// zone's graded weight at 64 points; baseline BM_FogZoneContainment: the bare inside
// tests of the same shapes at the same points. Items are zone-point pairs.
//
// BM_AnimatedProjectors: 200 turning client projectors, one frame of the entities' step;
// baseline BM_TurnProjectors: 200 pool projectors given the same turn and frustum update
// directly. Items are projectors for one frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/Kovan_BenchWorld.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/world/entity/Kovan_EntityListPools.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world_types/Kovan_FogZone.h"
#include "engine/world_types/Kovan_LightEntity.h"
#include "engine/world_types/Kovan_ProjectorEntity.h"
#include "tools/chunks/Kovan_FogZoneRecordWriter.h"
#include "tools/chunks/Kovan_LightRecordWriter.h"
#include "tools/chunks/Kovan_ProjectorRecordWriter.h"

namespace {

constexpr int kLights = 500;
constexpr uint32_t kFirstGuid = 300000;
constexpr uint32_t kAnimated = (1u << 1) | (1u << 3) | (1u << 4) | (1u << 6) | (1u << 7);
constexpr int kZones = 50;
constexpr int kShapesPerZone = 10;
constexpr int kPoints = 64;
constexpr int kProjectors = 200;
constexpr uint32_t kProjectorTurns = 1u << 3;

// The entity model and a single-player session for the placed objects' clients.
class Session {
 public:
  Session() {
    Kovan_EntityListPools_Init();
    Kovan_EntityMessages_Init();
    Kovan_Bench_StartSinglePlayerSession();
  }
  ~Session() {
    Kovan_Entity_DestroyAll();
    Kovan_Net_SessionEnd();
    Kovan_EntityMessages_Shutdown();
    Kovan_EntityListPools_Shutdown();
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
};

void CreateClients(void (*creator)(uint32_t, Kovan_Stream&), const Kovan_Bytes& record, int count) {
  for (int i = 0; i < count; ++i) {
    const uint8_t* cursor = record.data();
    Kovan_MemoryReadStream stream(&cursor, record.size());
    creator(kFirstGuid + static_cast<uint32_t>(i), stream);
  }
}

class Lights : public Session {
 public:
  Lights() {
    Kovan_Light_SystemInit();
    Kovan_LightRecordDesc desc;
    desc.m_uFlags = kAnimated;
    desc.m_afAngularSpeeds[1] = 1.0f;
    desc.m_fCyclePeriod = 2.0f;
    desc.m_afFlickerCurve = std::vector<float>(16, 0.5f);
    CreateClients(&Kovan_LightClientEntity_Create, Kovan_LightRecord_Write(desc), kLights);
  }
  ~Lights() {
    Kovan_Entity_DestroyAll();
    Kovan_Light_SystemShutdown();
  }
  Lights(const Lights&) = delete;
  Lights& operator=(const Lights&) = delete;
};

void Report(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * kLights); }

void BM_ClientLightFrames(benchmark::State& state) {
  Lights lights;
  for (auto _ : state) {
    Kovan_Entity_FrameStep(0.016f, 0.016f);
    Kovan_LightClient_UpdateAllFollow();
  }
  benchmark::DoNotOptimize(Kovan_LightClient_Find(kFirstGuid)->GetLight()->m_xColour.x);
  Report(state);
}
BENCHMARK(BM_ClientLightFrames);

void BM_ClientLightFollow(benchmark::State& state) {
  Lights lights;
  for (auto _ : state) Kovan_LightClient_UpdateAllFollow();
  benchmark::DoNotOptimize(Kovan_LightClient_Find(kFirstGuid)->GetLight()->m_xOrientation.m[0][0]);
  Report(state);
}
BENCHMARK(BM_ClientLightFollow);

void BM_CopyColours(benchmark::State& state) {
  Kovan_Light_SystemInit();
  std::vector<Kovan_Light*> pool;
  for (int i = 0; i < kLights; ++i) pool.push_back(Kovan_Light_Create());
  std::vector<Kovan_Vector3> colours(kLights, Kovan_Vector3{0.5f, 0.4f, 0.3f});
  const Kovan_Matrix33 orientation;
  for (auto _ : state) {
    for (int i = 0; i < kLights; ++i) {
      pool[static_cast<size_t>(i)]->m_xColour = colours[static_cast<size_t>(i)];
      pool[static_cast<size_t>(i)]->m_xOrientation = orientation;
    }
    benchmark::ClobberMemory();
  }
  for (Kovan_Light* light : pool) Kovan_Light_Destroy(light);
  Kovan_Light_SystemShutdown();
  Report(state);
}
BENCHMARK(BM_CopyColours);

// Zone z's shapes alternate spheres and boxes along x, a zone every 10 m.
Kovan_FogZoneRecordDesc Zone(int zone) {
  Kovan_FogZoneRecordDesc record;
  record.m_xZone.m_axSettings = {Kovan_FogZoneSettingDesc{}};
  for (int i = 0; i < kShapesPerZone; ++i) {
    Kovan_ShapeDesc shape;
    shape.m_uKind = i % 2 == 0 ? 2 : 1;
    shape.m_xPosition = {10.0f * static_cast<float>(zone) + static_cast<float>(i), 0.0f, 0.0f};
    shape.m_fRadius = 2.0f;
    record.m_xZone.m_axOuter.push_back(shape);
  }
  return record;
}

std::vector<Kovan_Vector3> Points() {
  std::vector<Kovan_Vector3> points;
  for (int i = 0; i < kPoints; ++i) points.push_back({0.3f * static_cast<float>(i * 13 % 500), 0.5f, 0.0f});
  return points;
}

class FogZones : public Session {
 public:
  FogZones() {
    for (int zone = 0; zone < kZones; ++zone) {
      const Kovan_Bytes record = Kovan_FogZoneRecord_Write(Zone(zone));
      const uint8_t* cursor = record.data();
      Kovan_MemoryReadStream stream(&cursor, record.size());
      Kovan_FogZoneClient_Create(kFirstGuid + static_cast<uint32_t>(zone), stream);
    }
  }
};

void ReportZones(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * kZones * kPoints); }

void BM_FogZoneWeights(benchmark::State& state) {
  FogZones zones;
  const std::vector<Kovan_Vector3> points = Points();
  for (auto _ : state) {
    float sum = 0.0f;
    for (const Kovan_FogZoneClient* zone : Kovan_FogZone_GetClients()) {
      for (const Kovan_Vector3& point : points) sum += zone->GetZone().GetWeightAt(point);
    }
    benchmark::DoNotOptimize(sum);
  }
  ReportZones(state);
}
BENCHMARK(BM_FogZoneWeights);

void BM_FogZoneContainment(benchmark::State& state) {
  FogZones zones;
  const std::vector<Kovan_Vector3> points = Points();
  for (auto _ : state) {
    int inside = 0;
    for (const Kovan_FogZoneClient* zone : Kovan_FogZone_GetClients()) {
      for (const Kovan_Vector3& point : points) inside += zone->GetZone().IsInsideOuter(point) ? 1 : 0;
    }
    benchmark::DoNotOptimize(inside);
  }
  ReportZones(state);
}
BENCHMARK(BM_FogZoneContainment);

void ReportProjectors(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * kProjectors); }

void BM_AnimatedProjectors(benchmark::State& state) {
  Session session;
  Kovan_Projector_Init();
  Kovan_ProjectorRecordDesc desc;
  desc.m_uFlags |= kProjectorTurns;
  desc.m_afAngularSpeeds[1] = 1.0f;
  CreateClients(&Kovan_ProjectorClientEntity_Create, Kovan_ProjectorRecord_Write(desc), kProjectors);
  for (auto _ : state) Kovan_Entity_FrameStep(0.016f, 0.016f);
  Kovan_Entity_DestroyAll();
  Kovan_Projector_Shutdown();
  ReportProjectors(state);
}
BENCHMARK(BM_AnimatedProjectors);

void BM_TurnProjectors(benchmark::State& state) {
  Kovan_Projector_Init();
  std::vector<Kovan_Projector*> pool;
  for (int i = 0; i < kProjectors; ++i) pool.push_back(Kovan_Projector_Create());
  float t = 0.0f;
  for (auto _ : state) {
    t += 0.016f;
    const float angles[3] = {0.0f, t, 0.0f};
    const Kovan_Matrix33 turn = Kovan_Matrix33::FromEuler(angles);
    for (Kovan_Projector* projector : pool) {
      projector->m_xOrientation = turn;
      projector->UpdateFrustum();
    }
    benchmark::ClobberMemory();
  }
  for (Kovan_Projector* projector : pool) Kovan_Projector_Destroy(projector);
  Kovan_Projector_Shutdown();
  ReportProjectors(state);
}
BENCHMARK(BM_TurnProjectors);

}  // namespace

BENCHMARK_MAIN();
