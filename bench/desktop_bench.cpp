// Showing a presented 1280 x 720 frame in a desktop window (the upload into the
// window's streaming texture and the present), beside a plain copy of the same bytes.
// Needs a display (an X server, or Xvfb: `xvfb-run bench_desktop_bench`); without one
// the present benchmark reports an error and only the copies run.
// The sound device's side of the audio ring: one callback's worth of frames (1024 stereo
// frames) handed from the mixing thread's blocks to the device, beside a plain copy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/desktop/Kovan_Desktop.h"
#include "platform/desktop/Kovan_DesktopAudioRing.h"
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

constexpr uint32_t kCallbackFrames = 1024;
constexpr uint32_t kGraphPieceFrames = 256;  // the voice graph delivers in pieces this long

std::vector<float> MakeSound(uint32_t frames) {
  std::vector<float> samples(size_t{frames} * 2);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(i % 200) / 100.0f - 1.0f;
  return samples;
}

// The graph's four pieces written, then the device callback's read of them.
void BM_AudioRingHandOver(benchmark::State& state) {
  Kovan_DesktopAudioRing ring;
  ring.Reset(2, 48000, 4 * kCallbackFrames, 0);
  const std::vector<float> piece = MakeSound(kGraphPieceFrames);
  std::vector<float> out(size_t{kCallbackFrames} * 2);
  for (auto _ : state) {
    for (uint32_t done = 0; done < kCallbackFrames; done += kGraphPieceFrames) {
      ring.Write(piece.data(), kGraphPieceFrames, 2);
    }
    benchmark::DoNotOptimize(ring.Read(out.data(), kCallbackFrames));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(out.size() * sizeof(float)));
}
BENCHMARK(BM_AudioRingHandOver)->Unit(benchmark::kMicrosecond);

// The callback alone: a read that finds the ring empty writes the silence of an under-run.
void BM_AudioRingUnderrun(benchmark::State& state) {
  Kovan_DesktopAudioRing ring;
  ring.Reset(2, 48000, 4 * kCallbackFrames, 0);
  std::vector<float> out(size_t{kCallbackFrames} * 2);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ring.Read(out.data(), kCallbackFrames));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(out.size() * sizeof(float)));
}
BENCHMARK(BM_AudioRingUnderrun)->Unit(benchmark::kMicrosecond);

void BM_CopySound(benchmark::State& state) {
  const std::vector<float> samples = MakeSound(kCallbackFrames);
  std::vector<float> copy(samples.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), samples.data(), samples.size() * sizeof(float));
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(copy.size() * sizeof(float)));
}
BENCHMARK(BM_CopySound)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
