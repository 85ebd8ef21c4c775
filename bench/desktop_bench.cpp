// Showing a presented 1280 x 720 frame in a desktop window (the upload into the
// window's streaming texture and the present), beside a plain copy of the same bytes.
// Needs a display (an X server, or Xvfb: `xvfb-run bench_desktop_bench`); without one
// the present benchmark reports an error and only the copy runs.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/desktop/Kovan_Desktop.h"
#include "platform/desktop/sdl/Kovan_SdlWindows.h"
#include "platform/gfx/Kovan_GfxPresentSink.h"
#include "platform/window/Kovan_WindowConstants.h"
#include "platform/window/Kovan_WindowSystem.h"

namespace {

constexpr uint32_t kWidth = 1280;
constexpr uint32_t kHeight = 720;

std::vector<uint8_t> MakeFrame() {
  std::vector<uint8_t> pixels(size_t{kWidth} * kHeight * 4);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
  return pixels;
}

intptr_t PlainProc(Kovan_Wnd_Handle window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  return Kovan_Wnd_DefWindowProc(window, message, wparam, lparam);
}

void BM_PresentToWindow(benchmark::State& state) {
  if (!Kovan_Desktop_Start()) {
    state.SkipWithError("no display: run under an X server or xvfb-run");
    return;
  }
  Kovan_Wnd_RegisterClass({"Bench", 0, PlainProc});
  Kovan_Wnd_CreateDesc desc;
  desc.className = "Bench";
  desc.title = "present benchmark";
  desc.style = win::WS_POPUP | win::WS_VISIBLE;
  desc.width = kWidth;
  desc.height = kHeight;
  const Kovan_Wnd_Handle window = Kovan_Wnd_CreateWindow(desc);
  const std::vector<uint8_t> pixels = MakeFrame();
  Kovan_GfxPresentedFrame frame;
  frame.window = window;
  frame.pixels = pixels.data();
  frame.width = kWidth;
  frame.height = kHeight;
  frame.pitch = kWidth * 4;
  frame.waitForVerticalBlank = false;  // measure the work, not the display's rate
  for (auto _ : state) Kovan_SdlWindows_Present(frame);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pixels.size()));
  Kovan_Wnd_DestroyWindow(window);
  Kovan_Desktop_Stop();
}
BENCHMARK(BM_PresentToWindow)->Unit(benchmark::kMillisecond);

void BM_CopyFrame(benchmark::State& state) {
  const std::vector<uint8_t> pixels = MakeFrame();
  std::vector<uint8_t> copy(pixels.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), pixels.data(), pixels.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pixels.size()));
}
BENCHMARK(BM_CopyFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
