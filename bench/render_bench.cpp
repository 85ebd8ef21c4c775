// The 2D path of the renderer: a frame of 2,000 batched screen quads at 1280 x 720
// through batching, the state cache, the software device and its rasteriser; and the
// cost of one render-state cache set.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_QuadBatch.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "platform/gfx/Kovan_D3D9Control.h"

namespace {

// A renderer at 1280 x 720 without the draw log (a benchmark frame would fill it).
struct BenchRenderer {
  BenchRenderer() {
    Kovan_Gfx_ResetControl();
    Kovan_PC_ResetRenderServices();
    Kovan_Gfx_GetControl().logDraws = false;
    Kovan_PC_GetGraphicsOptions().width = 1280;
    Kovan_PC_GetGraphicsOptions().height = 720;
    ready = Kovan_PC_CreateDevice();
    Kovan_PC_Effect_CreateAll();
  }
  ~BenchRenderer() { Kovan_PC_RenderShutdown(); }
  bool ready = false;
};

// 2,000 quads of 24 x 24 pixels on a grid over the screen, in two blend presets and
// four colours, so that the batches fill and flush as a HUD frame's would.
std::vector<Kovan_Render_ScreenQuad> MakeQuads() {
  std::vector<Kovan_Render_ScreenQuad> quads;
  const uint32_t colours[4] = {0xFFFF0000, 0x8000FF00, 0xFF0000FF, 0xC0FFFFFF};
  for (int i = 0; i < 2000; ++i) {
    const float x = static_cast<float>((i * 37) % 1256);
    const float y = static_cast<float>((i * 53) % 696);
    Kovan_Render_ScreenQuad quad;
    const float xs[4] = {x, x + 24, x + 24, x};
    const float ys[4] = {y, y, y + 24, y + 24};
    for (int c = 0; c < 4; ++c) {
      quad.corners[c] = {xs[c], ys[c], c == 1 || c == 2 ? 1.0f : 0.0f, c >= 2 ? 1.0f : 0.0f, colours[i % 4]};
    }
    quad.blendPreset = (i % 4 == 1 || i % 4 == 3) ? 1 : 0;
    quads.push_back(quad);
  }
  return quads;
}

void BM_QuadFrame(benchmark::State& state) {
  BenchRenderer renderer;
  if (!renderer.ready) {
    state.SkipWithError("no device");
    return;
  }
  const std::vector<Kovan_Render_ScreenQuad> quads = MakeQuads();
  const uint64_t pixelsBefore = Kovan_PC_GetD3DDevice()->PixelsWritten();
  for (auto _ : state) {
    Kovan_PC_BeginFrame();
    for (const Kovan_Render_ScreenQuad& quad : quads) Kovan_PC_DrawScreenQuad(quad);
    Kovan_PC_EndFrame();
  }
  // A property of the scene (2,000 quads of 24 x 24 pixels), printed so that a mirror can
  // check that it draws as much.
  state.counters["pixels_per_frame"] = static_cast<double>(Kovan_PC_GetD3DDevice()->PixelsWritten() - pixelsBefore) /
                                       static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["frames_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["quads_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 2000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_QuadFrame)->Unit(benchmark::kMillisecond);

// A set that changes the state every time (the setter reaches the device).
void BM_StateCacheSet(benchmark::State& state) {
  BenchRenderer renderer;
  int32_t mode = 0;
  for (auto _ : state) {
    mode = (mode + 1) % 3;
    Kovan_PC_RequestCullMode(mode);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_StateCacheSet);

// A request for the value already cached (filtered before the device).
void BM_StateCacheRedundantSet(benchmark::State& state) {
  BenchRenderer renderer;
  for (auto _ : state) {
    Kovan_PC_RequestBlendMode(1);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_StateCacheRedundantSet);

}  // namespace

BENCHMARK_MAIN();
