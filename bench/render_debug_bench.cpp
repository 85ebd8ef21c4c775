// Renderer tools: a 1280 x 720 screenshot written as a bitmap (MB/s) beside a plain
// write of the same bytes, and 10,000 debug lines through the line batch beside drawing
// each one at once.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Kovan_PC_DebugLines.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_PC_Screenshot.h"
#include "engine/render/Kovan_RenderDebugDraw.h"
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

}  // namespace

BENCHMARK_MAIN();
