// Renderer tools: a 1280 x 720 screenshot written as a bitmap (MB/s) beside a plain
// write of the same bytes, 10,000 debug lines through the line batch beside drawing
// each one at once, and the rigid-body debug pass over 500 bodies beside the physics
// step it follows.
//
// Body scene (body_debug_500): a static ground box of half extents (20, 0.5, 30) whose
// top face lies at height 0 (up is -y), and 500 dynamic unit boxes (half extents 0.5) in
// a 25 x 20 grid of pitch 1.25 centred on x = 0, z = 30, their centres 0.6 above the
// ground; 50 warm-up steps of 0.02 s let them land. The render camera sits at
// (0, -2, 0) looking along +z with a quarter-turn field of view, so every body is in
// view and within 50 units. The debug pass draws every body (its twelve box edges and
// its contact crosses and normals) through the renderer's deferred line batch and
// flushes it into the 1280 x 720 back buffer; the step is one fixed step with every body
// woken first (outside the timed window).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <deque>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/console/Kovan_Console.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/physics/world/Kovan_Physics_World.h"
#include "engine/render/Kovan_PC_DebugLines.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_PC_Screenshot.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_RenderDebugDraw.h"
#include "engine/render_physics/Kovan_Render_PhysicsDebug.h"
#include "engine/world/volume/Kovan_BoxVolume.h"
#include "platform/gfx/Kovan_D3D9Control.h"

namespace {

constexpr uint32_t kWidth = 1280, kHeight = 720;
constexpr int kLines = 10000;

struct BenchRenderer {
  BenchRenderer() {
    Kovan_Gfx_ResetControl();
    Kovan_PC_ResetRenderServices();
    Kovan_PC_DebugLines_InstallServices();
    Kovan_Gfx_GetControl().logDraws = false;
    Kovan_PC_GetGraphicsOptions().width = kWidth;
    Kovan_PC_GetGraphicsOptions().height = kHeight;
    ready = Kovan_PC_CreateDevice();
    Kovan_PC_Effect_CreateAll();
    char pattern[] = "/tmp/kovan_bench_shots_XXXXXX";
    if (mkdtemp(pattern) != nullptr) folder = pattern;
  }
  ~BenchRenderer() {
    Kovan_PC_RenderShutdown();
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }
  bool ready = false;
  std::string folder;
};

const uint64_t kBmpBytes = kKovanBmpHeaderSize + uint64_t{Kovan_PC_BmpRowStride(kWidth)} * kHeight;

void BM_ScreenshotBmp(benchmark::State& state) {
  BenchRenderer renderer;
  if (!renderer.ready || renderer.folder.empty()) {
    state.SkipWithError("no device");
    return;
  }
  const std::string path = renderer.folder + "/shot.bmp";
  for (auto _ : state) benchmark::DoNotOptimize(Kovan_PC_WriteBackBufferBmp(path.c_str()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBmpBytes));
}
BENCHMARK(BM_ScreenshotBmp)->Unit(benchmark::kMillisecond);

void BM_PlainWriteOfTheSameBytes(benchmark::State& state) {
  BenchRenderer renderer;
  const std::vector<uint8_t> bytes(kBmpBytes, 0x5A);
  const std::string path = renderer.folder + "/plain.bin";
  for (auto _ : state) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
      state.SkipWithError("cannot write");
      return;
    }
    benchmark::DoNotOptimize(std::fwrite(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBmpBytes));
}
BENCHMARK(BM_PlainWriteOfTheSameBytes)->Unit(benchmark::kMillisecond);

void DrawLines(benchmark::State& state, bool deferred) {
  BenchRenderer renderer;
  if (!renderer.ready) {
    state.SkipWithError("no device");
    return;
  }
  Kovan_Render_SetLineDeferral(deferred);
  for (auto _ : state) {
    Kovan_PC_BeginFrame();
    for (int i = 0; i < kLines; ++i) {
      const float x = static_cast<float>(i % 100) * 0.01f - 0.5f;
      const float a[3] = {x, -0.5f, 0.5f}, b[3] = {x + 0.01f, 0.5f, 0.5f};
      Kovan_Render_DrawDebugLine(a, b, 0xFF00FF00);
    }
    Kovan_PC_FlushBatches();
  }
  Kovan_Render_SetLineDeferral(true);
  state.SetItemsProcessed(state.iterations() * kLines);
}
void BM_DebugLinesBatched(benchmark::State& state) { DrawLines(state, true); }
void BM_DebugLinesEachAtOnce(benchmark::State& state) { DrawLines(state, false); }
BENCHMARK(BM_DebugLinesBatched)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DebugLinesEachAtOnce)->Unit(benchmark::kMillisecond);

constexpr int kBodyColumns = 25, kBodyRows = 20;
constexpr float kBodyPitch = 1.25f;
constexpr int kBodyWarmUpSteps = 50;

struct BodyScene {
  BodyScene() {
    Kovan_Console_Init();
    Kovan_Physics_Init();
    Kovan_Render_InstallPhysicsDebug();
    Add(kKovanMotionStatic, {20.0f, 0.5f, 30.0f}, {0.0f, 0.5f, 30.0f});
    for (int row = 0; row < kBodyRows; ++row) {
      for (int column = 0; column < kBodyColumns; ++column) {
        const Kovan_Vector3 centre = {(column - (kBodyColumns - 1) * 0.5f) * kBodyPitch, -0.6f,
                                      30.0f + (row - (kBodyRows - 1) * 0.5f) * kBodyPitch};
        bodies.push_back(Add(kKovanMotionDynamic, {0.5f, 0.5f, 0.5f}, centre));
      }
    }
    for (int step = 0; step < kBodyWarmUpSteps; ++step) Kovan_Physics_UpdateWithFrameTime(kKovanPhysicsStep);
    Kovan_RenderCamera_ResetViews();
    Kovan_RenderCamera_SelectViewport(0);
    Kovan_RenderCamera_Reset();
    Kovan_RenderCamera_SetHorizontalFov(1.5707964f, 1.0f);
    const float eye[3] = {0.0f, -2.0f, 0.0f};
    Kovan_RenderCamera_SetPosition(eye);
  }
  ~BodyScene() {
    Kovan_Render_RemovePhysicsDebug();
    Kovan_Physics_Shutdown();
    Kovan_Console_Shutdown();
    Kovan_RenderCamera_ResetViews();
  }
  Kovan_Physics_Object* Add(int32_t motion, const Kovan_Vector3& half, const Kovan_Vector3& centre) {
    volumes.emplace_back(-half.x, half.x, -half.y, half.y, -half.z, half.z);
    Kovan_Physics_Object* object = Kovan_Physics_CreateObject(motion);
    if (object == nullptr) return nullptr;
    object->SetShape(&volumes.back());
    object->Teleport(centre);
    if (motion == kKovanMotionDynamic) object->Wake();
    return object;
  }
  std::deque<Kovan_BoxVolume> volumes;
  std::vector<Kovan_Physics_Object*> bodies;
};

void BM_BodyDebugPass500(benchmark::State& state) {
  BenchRenderer renderer;
  BodyScene scene;
  if (!renderer.ready) {
    state.SkipWithError("no device");
    return;
  }
  Kovan_Render_SetLineDeferral(true);
  int64_t inView = 0;
  for (Kovan_Physics_Object* body : scene.bodies)
    if (body != nullptr && Kovan_RenderCamera_IsBoundsVisible(body->GetBody()->m_xWorldBox)) ++inView;
  for (auto _ : state) {
    Kovan_PC_BeginFrame();
    for (Kovan_Physics_Object* body : scene.bodies)
      if (body != nullptr) body->GetBody()->DrawDebug();
    Kovan_PC_FlushBatches();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scene.bodies.size()));
  state.counters["bodies_in_view"] = static_cast<double>(inView);
}
BENCHMARK(BM_BodyDebugPass500)->Unit(benchmark::kMillisecond);

void BM_PhysicsStepOf500(benchmark::State& state) {
  BodyScene scene;
  for (auto _ : state) {
    state.PauseTiming();
    for (Kovan_Physics_Object* body : scene.bodies)
      if (body != nullptr) body->Wake();
    state.ResumeTiming();
    Kovan_Physics_UpdateWithFrameTime(kKovanPhysicsStep);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scene.bodies.size()));
}
BENCHMARK(BM_PhysicsStepOf500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
