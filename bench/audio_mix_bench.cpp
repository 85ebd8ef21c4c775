// The engine's own audio effects, each on 10 ms stereo blocks at 48 kHz (the processing
// pass of the voice graph), in samples a second beside a plain block copy of the same
// samples, all in CPU time.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/audio/effects/Kovan_AudioEffect.h"
#include "engine/audio/effects/Kovan_DelayEffects.h"
#include "engine/audio/effects/Kovan_FirFilterEffect.h"
#include "engine/audio/effects/Kovan_NoiseGainEffect.h"

namespace {

constexpr uint32_t kRate = 48000;
constexpr uint32_t kFrames = kRate / 100;
constexpr uint32_t kChannels = 2;
constexpr size_t kSamples = static_cast<size_t>(kFrames) * kChannels;

std::vector<float> Signal() {
  std::vector<float> samples(kSamples);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(i % 97) / 97.0f - 0.5f;
  return samples;
}

// Runs the effect over one block per iteration, its input kept fixed.
void RunEffect(benchmark::State& state, Kovan_AudioEffect* effect) {
  const std::vector<float> input = Signal();
  std::vector<float> output(kSamples);
  for (auto _ : state) {
    effect->Process(input.data(), kChannels, output.data(), kChannels, kFrames);
    benchmark::DoNotOptimize(output.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kSamples));
  effect->Release();
}

template <typename Block>
Kovan_AudioEffect* WithBlock(Kovan_AudioEffect* effect, const Block& block) {
  effect->SetParameters(&block, sizeof(block));
  return effect;
}

void FirFilter(benchmark::State& state) {
  Kovan_FirBlock block;
  for (uint32_t k = 0; k < kKovanFirTaps; ++k) block.m_afCoefficients[k] = 1.0f / kKovanFirTaps;
  RunEffect(state, WithBlock(new Kovan_FirFilterEffect(), block));
}

void NoiseGain(benchmark::State& state) {
  RunEffect(state, WithBlock(new Kovan_NoiseGainEffect(), Kovan_NoiseGainBlock{0.7f}));
}

void Flanger(benchmark::State& state) {
  RunEffect(state,
            WithBlock(new Kovan_DelayEffect(Kovan_DelayEffect::Flanger(), kRate), Kovan_FlangerBlock{}));
}

void Chorus(benchmark::State& state) {
  RunEffect(state, WithBlock(new Kovan_DelayEffect(Kovan_DelayEffect::Chorus(), kRate), Kovan_ChorusBlock{}));
}

// The baseline: the same samples copied block by block.
void PlainCopy(benchmark::State& state) {
  const std::vector<float> input = Signal();
  std::vector<float> output(kSamples);
  for (auto _ : state) {
    std::memcpy(output.data(), input.data(), kSamples * sizeof(float));
    benchmark::DoNotOptimize(output.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kSamples));
}

}  // namespace

BENCHMARK(FirFilter)->MeasureProcessCPUTime();
BENCHMARK(NoiseGain)->MeasureProcessCPUTime();
BENCHMARK(Flanger)->MeasureProcessCPUTime();
BENCHMARK(Chorus)->MeasureProcessCPUTime();
BENCHMARK(PlainCopy)->MeasureProcessCPUTime();

BENCHMARK_MAIN();
