// The movie reader's hot path: decoding one 1280 x 720 frame of the engine's movie format
// into pixels (MB/s of pixels), beside a memcpy of the same bytes, and the frame's sound
// chunk lookup.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/gui/movie/Kovan_MovieFile.h"
#include "tools/movie/Kovan_MovieWriter.h"

namespace {

constexpr uint32_t kWidth = 1280, kHeight = 720;

const Kovan_MovieFile& SampleMovie() {
  static Kovan_MovieFile file = [] {
    Kovan_MovieFile parsed;
    std::string error;
    parsed.Parse(Kovan_MovieWriter_Write(Kovan_MovieWriter_Sample(kWidth, kHeight, 2, 30, true)), &error);
    return parsed;
  }();
  return file;
}

void BM_DecodeFrame(benchmark::State& state) {
  const Kovan_MovieFile& file = SampleMovie();
  std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  std::string error;
  uint32_t frame = 0;
  for (auto _ : state) {
    if (!file.DecodeFrame(frame, pixels.data(), &error)) state.SkipWithError(error.c_str());
    frame ^= 1;
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_DecodeFrame);

// The baseline: copying the frame's bytes, as the texture upload does after decoding.
void BM_CopyFrameBytes(benchmark::State& state) {
  std::vector<uint32_t> source(static_cast<size_t>(kWidth) * kHeight, 0xFF203040u);
  std::vector<uint32_t> target(source.size());
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), source.size() * 4);
    benchmark::DoNotOptimize(target.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_CopyFrameBytes);

void BM_TrackChunk(benchmark::State& state) {
  const Kovan_MovieFile& file = SampleMovie();
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(file.GetTrackChunk(0, 1, &data, &size));
    benchmark::DoNotOptimize(size);
  }
}
BENCHMARK(BM_TrackChunk);

}  // namespace

BENCHMARK_MAIN();
