// The engine's own audio effects, each on 10 ms stereo blocks at 48 kHz (the processing
// pass of the voice graph), in samples a second beside a plain block copy of the same
// samples, all in CPU time. Then 64 mono voices through the voice graph in 10 ms blocks,
// each voice through a named chain of all four effects, as a multiple of real time beside
// the same voices mixed without a chain.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/support/Kovan_BenchVoices.h"
#include "engine/audio/effects/Kovan_AudioEffect.h"
#include "engine/audio/effects/Kovan_DelayEffects.h"
#include "engine/audio/effects/Kovan_EffectChain.h"
#include "engine/audio/effects/Kovan_FirFilterEffect.h"
#include "engine/audio/effects/Kovan_NoiseGainEffect.h"
#include "engine/audio/voice/Kovan_AudioBackend.h"
#include "engine/core/Kovan_Hash.h"
#include "platform/audio/Kovan_XAudio2Control.h"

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

constexpr int kChainVoices = 64;
constexpr uint32_t kVoiceFrames = kRate;  // one second of each voice, looped

// The chain every voice takes: the four effects with their own defaults.
uint32_t StoreFourEffectChain() {
  Kovan_EffectChain chain;
  chain.m_sName = "bench_four";
  for (uint32_t kind = 0; kind < kKovanAudioEffectKinds; ++kind) {
    Kovan_EffectSetting setting;
    Kovan_EffectSetting_Make(kind, &setting);
    chain.m_axSettings.push_back(setting);
  }
  const uint32_t hash = Kovan_Hash_NameNoCase(chain.m_sName.c_str());
  Kovan_EffectChain_Store(hash, chain);
  return hash;
}

// 64 looping mono voices on the stepped device's master, each with the chain (0: none),
// stepped a 10 ms block per iteration.
void MixVoicesThroughChain(benchmark::State& state, bool chained) {
  Kovan_XAudio2Control_Reset();
  Kovan_XAudio2Control_SetStepped(true);
  Kovan_XAudio2Control_SetDevice(2, kKovanSpeakerStereo, kRate);
  if (!Kovan_XAudio2_Start()) {
    state.SkipWithError("no voice graph");
    return;
  }
  const uint32_t chain = chained ? StoreFourEffectChain() : 0;
  std::vector<std::vector<int16_t>> waves;
  std::vector<Kovan_XAudio2SourceVoice*> voices;
  for (int v = 0; v < kChainVoices; ++v) {
    std::vector<int16_t> wave(kVoiceFrames);
    for (uint32_t i = 0; i < kVoiceFrames; ++i) wave[i] = static_cast<int16_t>(((i * (v + 3)) % 4000) - 2000);
    waves.push_back(std::move(wave));
    Kovan_XAudio2SourceVoice* voice = Kovan_Bench_LoopingMonoVoice(
        Kovan_XAudio2_GetEngine(), waves.back(), kRate, Kovan_XAudio2_GetMasteringVoice(), 0.6f, 0.4f);
    Kovan_EffectChain_Apply(chain, voice, 1);
    voice->Start();
    voices.push_back(voice);
  }
  state.counters["effects_per_voice"] = static_cast<double>(voices.front()->GetEffectCount());
  for (auto _ : state) {
    Kovan_XAudio2Control_Step(kFrames);
    benchmark::DoNotOptimize(Kovan_XAudio2Control_TakeCapture());
  }
  state.counters["realtime_multiple"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kFrames / kRate, benchmark::Counter::kIsRate);
  for (Kovan_XAudio2SourceVoice* voice : voices) voice->DestroyVoice();
  Kovan_EffectChain_DestroyAll();
  Kovan_XAudio2_Stop();
  Kovan_XAudio2Control_Reset();
}

void SixtyFourVoicesThroughFourEffectChains(benchmark::State& state) { MixVoicesThroughChain(state, true); }

// The baseline: the same voices mixed without effects.
void SixtyFourVoicesWithoutChains(benchmark::State& state) { MixVoicesThroughChain(state, false); }

}  // namespace

BENCHMARK(FirFilter)->MeasureProcessCPUTime();
BENCHMARK(NoiseGain)->MeasureProcessCPUTime();
BENCHMARK(Flanger)->MeasureProcessCPUTime();
BENCHMARK(Chorus)->MeasureProcessCPUTime();
BENCHMARK(PlainCopy)->MeasureProcessCPUTime();
BENCHMARK(SixtyFourVoicesThroughFourEffectChains)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(SixtyFourVoicesWithoutChains)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

BENCHMARK_MAIN();
