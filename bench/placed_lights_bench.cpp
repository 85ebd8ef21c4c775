// Placed lights on one machine: 500 client lights with the colour curve, flicker, blink
// and turning, stepped as the world frame steps them.
//
// BM_ClientLightFrames: one frame of the entities' step (every light's FrameUpdate: cycle,
// curve, flicker, blink, colour into its pool light) and the placement step (turning into
// the light's orientation). Baseline BM_CopyColours: the same 500 pool lights given a
// colour and an orientation straight from arrays. An iteration is one frame of all 500;
// both report items per second (one item = one light for one frame).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/Kovan_BenchWorld.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/world/entity/Kovan_EntityListPools.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world_types/Kovan_LightEntity.h"
#include "tools/chunks/Kovan_LightRecordWriter.h"

namespace {

constexpr int kLights = 500;
constexpr uint32_t kFirstGuid = 300000;
constexpr uint32_t kAnimated = (1u << 1) | (1u << 3) | (1u << 4) | (1u << 6) | (1u << 7);

class Lights {
 public:
  Lights() {
    Kovan_EntityListPools_Init();
    Kovan_EntityMessages_Init();
    Kovan_Bench_StartSinglePlayerSession();
    Kovan_Light_SystemInit();
    Kovan_LightRecordDesc desc;
    desc.m_uFlags = kAnimated;
    desc.m_afAngularSpeeds[1] = 1.0f;
    desc.m_fCyclePeriod = 2.0f;
    desc.m_afFlickerCurve = std::vector<float>(16, 0.5f);
    const Kovan_Bytes record = Kovan_LightRecord_Write(desc);
    for (int i = 0; i < kLights; ++i) {
      const uint8_t* cursor = record.data();
      Kovan_MemoryReadStream stream(&cursor, record.size());
      Kovan_LightClientEntity_Create(kFirstGuid + static_cast<uint32_t>(i), stream);
    }
  }
  ~Lights() {
    Kovan_Entity_DestroyAll();
    Kovan_Light_SystemShutdown();
    Kovan_Net_SessionEnd();
    Kovan_EntityMessages_Shutdown();
    Kovan_EntityListPools_Shutdown();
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

}  // namespace

BENCHMARK_MAIN();
