// The foliage's springs and the carpet's scatter.
//
// Springs: one frame's update of every drawn instance of groups of 250 upright plants under
// an affector and the wind, inline (`BM_FoliageUpdateInline`) and one job per group on
// three workers (`BM_FoliageUpdateThreaded`), 1,000 to 50,000 instances, beside
// `BM_SpringScalarLoop`, a plain damped spring over the same count of tips with neither
// forces, frames nor state records (`ns_per_instance`).
//
// Carpet: a patch of 16 x 16 cells of 64 blades a triangle scattered into its cache and
// evicted again (`BM_CarpetScatter`), beside `BM_BladesPlainLoop`, the same blend of three
// corners from the same generator written into a plain array (`blades_per_ms`).
//
// Camera sweep: a 256 m square of 32 x 32 cells whose blade cache holds a quarter of them,
// a camera walking across it 4 m a frame (`BM_CarpetCameraSweep`: the cells that come into
// view are scattered, those left behind evicted), beside the same camera standing still with
// its cells cached (`BM_CarpetStandingCamera`: the view walk and the cache hits alone), in
// ms per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/app/jobs/Kovan_JobQueue.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/fx/Kovan_Botanical.h"
#include "engine/fx/Kovan_BotanicalAffectors.h"
#include "engine/fx/Kovan_BotanicalChunk.h"
#include "engine/fx/Kovan_Carpet.h"
#include "engine/fx/Kovan_Noise.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "platform/kernel/Kovan_Thread.h"
#include "tools/fx/Kovan_BotanicalChunkWriter.h"

namespace {

constexpr int32_t kPerGroup = 250;
constexpr float kDt = 1.0f / 30.0f;

Kovan_BotanicalSetDesc BenchSet() {
  Kovan_BotanicalSetDesc set;
  set.m_uId = 1;
  set.m_fRadius = 0.3f;
  set.m_bSways = true;
  set.m_xParams.m_xRest = {0.0f, -1.0f, 0.0f};
  set.m_xParams.m_fMass = 1.0f;
  set.m_xParams.m_fDamping = 2.0f;
  set.m_xParams.m_fStiffness = 8.0f;
  set.m_xParams.m_fMaxDeflection = 0.4f;
  set.m_xParams.m_fTipLength = 1.0f;
  set.m_xLayout = {24, 0, kKovanBotanicalNone, kKovanBotanicalNone, kKovanBotanicalNone};
  return set;
}

void LoadPlants(int32_t instances) {
  std::vector<Kovan_BotanicalGroupDesc> groups;
  for (int32_t first = 0; first < instances; first += kPerGroup) {
    Kovan_BotanicalGroupDesc group;
    group.m_uSetId = 1;
    const auto row = static_cast<float>(first / kPerGroup);
    for (int32_t i = 0; i < kPerGroup; ++i)
      group.m_axInstances.push_back(
          Kovan_Botanical_UprightInstance({0.2f * static_cast<float>(i), 0.0f, row}));
    group.m_xBounds = Kovan_Bounds::FromMinMax({0.0f, -1.0f, row - 0.5f}, {50.0f, 0.0f, row + 0.5f});
    groups.push_back(group);
  }
  const Kovan_Bytes body = Kovan_BotanicalChunk_Body({BenchSet()}, groups);
  Kovan_BufferStream stream(body.data(), body.size());
  Kovan_Botanical_LoadRenderChunk(stream, kKovanBotanicalChunkVersion);
  Kovan_Botanical_ClearAffectors();
  Kovan_Botanical_Affector* push = Kovan_Botanical_GetAffector(Kovan_Botanical_CreateAffector());
  push->m_xPosition = {25.0f, 0.0f, static_cast<float>(instances / kPerGroup) / 2.0f};
  push->m_fRadius = 20.0f;
  Kovan_Botanical_CreateWindSource();
  Kovan_Botanical_UpdateWind(kDt);
}

void DrawAll() {
  for (auto& group : Kovan_Botanical_GetSystem().Groups()) {
    for (Kovan_Botanical_Instance& instance : group->m_axInstances) instance.m_uDrawn = 1;
  }
}

void RunUpdates(benchmark::State& state, bool threaded) {
  const auto instances = static_cast<int32_t>(state.range(0));
  Kovan_Platform_SetProcessorCountOverride(4);
  Kovan_JobQueue_Init();
  Kovan_JobQueue_Get().m_bThreaded = threaded;
  Kovan_Noise_InitGradient();
  Kovan_Botanical_InitAffectors();
  Kovan_Botanical_Init();
  Kovan_Botanical_SetMultiThreaded(threaded);
  LoadPlants(instances);
  for (auto _ : state) {
    DrawAll();
    Kovan_Botanical_GetSystem().Update(kDt);
  }
  state.counters["ns_per_instance"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * instances,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  Kovan_JobQueue_Shutdown();
  Kovan_Botanical_Shutdown();
  Kovan_Botanical_DestroyAffectors();
  Kovan_Platform_SetProcessorCountOverride(0);
}

void BM_FoliageUpdateInline(benchmark::State& state) { RunUpdates(state, false); }
BENCHMARK(BM_FoliageUpdateInline)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

void BM_FoliageUpdateThreaded(benchmark::State& state) { RunUpdates(state, true); }
BENCHMARK(BM_FoliageUpdateThreaded)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

void BM_SpringScalarLoop(benchmark::State& state) {
  const auto count = static_cast<size_t>(state.range(0));
  std::vector<float> tip(count, 0.0f), velocity(count, 0.0f);
  for (auto _ : state) {
    for (size_t i = 0; i < count; ++i) {
      const float a = 1.0f - 8.0f * tip[i] - 2.0f * velocity[i];
      const float moved = tip[i] + velocity[i] * kDt + 0.5f * a * kDt * kDt;
      velocity[i] = (moved - tip[i]) / kDt;
      tip[i] = moved;
    }
    benchmark::DoNotOptimize(tip.data());
  }
  state.counters["ns_per_instance"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * count,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SpringScalarLoop)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

constexpr int32_t kCells = 16;
constexpr uint32_t kBlades = 64;
constexpr uint32_t kPatchBlades = kCells * kCells * 2 * kBlades;

void BM_CarpetScatter(benchmark::State& state) {
  Kovan_CarpetPatch patch = Kovan_Carpet_SquarePatch({}, 16.0f, kCells, kBlades, 1, 0.05f, 0.3f);
  uint32_t frame = 0;
  for (auto _ : state) {
    ++frame;
    for (uint32_t cell = 0; cell < patch.m_axCells.size(); ++cell) Kovan_Carpet_CacheCell(patch, cell, frame);
    benchmark::DoNotOptimize(patch.m_axCache.data());
    Kovan_Carpet_EvictAll(patch);
  }
  state.counters["blades_per_ms"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kPatchBlades / 1000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CarpetScatter)->Unit(benchmark::kMicrosecond);

void BM_BladesPlainLoop(benchmark::State& state) {
  std::vector<float> out(size_t{kPatchBlades} * 3);
  for (auto _ : state) {
    Kovan_CarpetRandom random;
    for (uint32_t blade = 0; blade < kPatchBlades; ++blade) {
      if (blade % kBlades == 0) random.Seed(blade / kBlades);
      float d = static_cast<float>(random.Next() & 255) / 255.0f;
      float e = static_cast<float>(random.Next() & 255) / 255.0f;
      if (d + e > 1.0f) d = 1.0f - d, e = 1.0f - e;
      out[3 * blade] = d;
      out[3 * blade + 1] = e;
      out[3 * blade + 2] = 1.0f - d - e;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["blades_per_ms"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kPatchBlades / 1000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BladesPlainLoop)->Unit(benchmark::kMicrosecond);

constexpr float kSweepSize = 256.0f;
constexpr int32_t kSweepCells = 32;
constexpr float kSweepStep = 4.0f;

// The patch (drawn to 40 m) with the render camera 2 m above its middle row, looking along +z.
Kovan_CarpetPatch SweepPatch() {
  Kovan_CarpetPatch patch = Kovan_Carpet_SquarePatch({}, kSweepSize, kSweepCells, kBlades, 1, 0.05f, 0.3f);
  patch.m_fDrawDistance = 40.0f;
  // Four vertices a blade: a quarter of all the cells' vertices.
  patch.m_uCapacity = kSweepCells * kSweepCells * 2 * kBlades;
  Kovan_RenderCamera_ResetViews();
  Kovan_RenderCamera_SetViewCount(1);
  Kovan_RenderCamera_SelectViewport(0);
  Kovan_RenderCamera_SetHorizontalFov(1.5f, 1.0f);
  return patch;
}

// Frames of the camera moving `step` metres a frame along the patch (0: standing), each
// caching the cells in view; the mean count of cells in view is reported.
void Walk(benchmark::State& state, float step) {
  Kovan_CarpetPatch patch = SweepPatch();
  uint32_t frame = 0;
  size_t cells = 0;
  for (auto _ : state) {
    ++frame;
    const float position[3] = {kSweepSize * 0.5f, -2.0f,
                               std::fmod(static_cast<float>(frame) * step, kSweepSize)};
    Kovan_RenderCamera_SetPosition(position);
    const std::vector<uint32_t> visible = Kovan_Carpet_VisibleCells(patch);
    for (uint32_t cell : visible) Kovan_Carpet_CacheCell(patch, cell, frame);
    cells += visible.size();
    benchmark::DoNotOptimize(patch.m_axCache.data());
  }
  state.counters["cells_per_frame"] =
      benchmark::Counter(static_cast<double>(cells), benchmark::Counter::kAvgIterations);
  Kovan_RenderCamera_ResetViews();
}

void BM_CarpetCameraSweep(benchmark::State& state) { Walk(state, kSweepStep); }
BENCHMARK(BM_CarpetCameraSweep)->Unit(benchmark::kMillisecond);

void BM_CarpetStandingCamera(benchmark::State& state) { Walk(state, 0.0f); }
BENCHMARK(BM_CarpetStandingCamera)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
