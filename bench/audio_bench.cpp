// The audio hot paths. Mixing: 256 mono 16-bit voices of 48 kHz into a 48 kHz stereo
// device, in blocks of 4800 frames, reported as a multiple of real time beside a plain
// loop that sums the same samples with the same volumes, both in CPU time. The audio
// update with 256
// sound-event instances (128 of them own a voice: the node pool holds 128) and 300 voices
// in all. Eight looping 48 kHz stereo streams mixed in 10 ms blocks paced by the real
// clock while the refill thread feeds them, counting the blocks after which a stream voice
// had nothing queued (expected 0).

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/Kovan_AudioTime.h"
#include "engine/audio/Kovan_SoundManager.h"
#include "engine/audio/events/Kovan_SoundEvent.h"
#include "engine/audio/streaming/Kovan_StreamingSounds.h"
#include "engine/audio/voice/Kovan_AudioBackend.h"
#include "engine/audio/voice/Kovan_SoundVoice.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/files/Kovan_File.h"
#include "engine/files/Kovan_ResourceGroup.h"
#include "platform/audio/Kovan_XAudio2.h"
#include "platform/audio/Kovan_XAudio2Control.h"
#include "platform/files/Kovan_PlatformPath.h"
#include "platform/kernel/Kovan_Thread.h"
#include "tools/audio/Kovan_AudioChunkWriter.h"
#include "tools/audio/Kovan_WaveWriter.h"

namespace {

constexpr int kVoices = 256;
constexpr uint32_t kRate = 48000;
constexpr uint32_t kBlock = 4800;
constexpr uint32_t kSampleFrames = kRate;  // one second, looped

std::vector<int16_t> Noise(size_t count, uint32_t seed) {
  std::vector<int16_t> samples(count);
  uint32_t state = seed;
  for (int16_t& sample : samples) {
    state = state * 1664525u + 1013904223u;
    sample = static_cast<int16_t>(state >> 20);
  }
  return samples;
}

float VolumeOf(int voice) { return 0.5f + 0.001f * static_cast<float>(voice); }

void MixVoices(benchmark::State& state) {
  Kovan_XAudio2Control_Reset();
  Kovan_XAudio2Control_SetStepped(true);
  Kovan_XAudio2Engine* engine = nullptr;
  Kovan_XAudio2_Create(&engine);
  engine->Initialize(0, KOVAN_XAUDIO2_ANY_PROCESSOR);
  Kovan_XAudio2MasteringVoice* master = nullptr;
  engine->CreateMasteringVoice(&master);
  Kovan_WaveFormat format;
  format.formatTag = KOVAN_WAVE_FORMAT_PCM;
  format.channels = 1;
  format.samplesPerSec = kRate;
  format.bitsPerSample = 16;
  format.blockAlign = 2;
  std::vector<std::vector<int16_t>> data;
  for (int v = 0; v < kVoices; ++v) {
    data.push_back(Noise(kSampleFrames, 0xA0D10u + static_cast<uint32_t>(v)));
    Kovan_XAudio2SourceVoice* voice = nullptr;
    engine->CreateSourceVoice(&voice, &format);
    Kovan_XAudio2Buffer buffer;
    buffer.audioBytes = kSampleFrames * 2;
    buffer.audioData = reinterpret_cast<const uint8_t*>(data.back().data());
    buffer.loopCount = KOVAN_XAUDIO2_LOOP_INFINITE;
    voice->SubmitSourceBuffer(&buffer);
    voice->SetVolume(VolumeOf(v));
    const float gains[2] = {0.7f, 0.3f};
    voice->SetOutputMatrix(master, 1, 2, gains);
    voice->Start();
  }
  for (auto _ : state) {
    Kovan_XAudio2Control_Step(kBlock);
    benchmark::DoNotOptimize(Kovan_XAudio2Control_TakeCapture());
  }
  state.counters["realtime_multiple"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kBlock / kRate, benchmark::Counter::kIsRate);
  engine->Release();
  Kovan_XAudio2Control_Reset();
}

void PlainSum(benchmark::State& state) {
  std::vector<std::vector<int16_t>> data;
  for (int v = 0; v < kVoices; ++v) data.push_back(Noise(kSampleFrames, 0xA0D10u + static_cast<uint32_t>(v)));
  std::vector<float> out(2 * kBlock);
  uint32_t position = 0;
  for (auto _ : state) {
    std::fill(out.begin(), out.end(), 0.0f);
    for (int v = 0; v < kVoices; ++v) {
      const int16_t* in = data[v].data();
      const float volume = VolumeOf(v) / 32768.0f;
      for (uint32_t f = 0; f < kBlock; ++f) {
        const float sample = static_cast<float>(in[(position + f) % kSampleFrames]) * volume;
        out[2 * f] += 0.7f * sample;
        out[2 * f + 1] += 0.3f * sample;
      }
    }
    position = (position + kBlock) % kSampleFrames;
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["realtime_multiple"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kBlock / kRate, benchmark::Counter::kIsRate);
}

Kovan_AudioTimes g_xTimes{0.016f, 0.016f, 0.0f, 1.0f, false};

// A content root in a fresh temporary folder with the file layer and a resource group.
void StartContent(const std::vector<Kovan_StreamEntryDesc>& streams) {
  char pattern[] = "/tmp/kovan_audio_bench_XXXXXX";
  if (mkdtemp(pattern) == nullptr) abort();
  const std::string root = pattern;
  const std::string sounds = root + "/Sounds";
  mkdir(sounds.c_str(), 0755);
  const Kovan_Bytes file = Kovan_AudioChunk_StreamingSoundsFile(streams);
  FILE* out = std::fopen((sounds + "/StreamingSounds.kvr").c_str(), "wb");
  std::fwrite(file.data(), 1, file.size(), out);
  std::fclose(out);
  Kovan_Platform_SetCurrentDirectory(root.c_str());
  Kovan_File_Init();
  Kovan_ResourceGroup_Begin(Kovan_Hash_NameNoCase("Bench"), "Bench", 3);
  Kovan_XAudio2Control_Reset();
  Kovan_XAudio2Control_SetStepped(true);
  Kovan_AudioTime_SetSource([] { return g_xTimes; });
  Kovan_Audio_Init();
}

void StopContent() {
  Kovan_Audio_Shutdown();
  Kovan_ResourceGroup_Shutdown();
  Kovan_AudioTime_SetSource(nullptr);
  Kovan_XAudio2Control_Reset();
}

void AudioUpdate(benchmark::State& state) {
  StartContent({});
  const Kovan_Bytes wave = Kovan_WaveWriter_Pcm(1, kRate, 16, Kovan_WaveWriter_Samples16(Noise(kRate, 7)));
  Kovan_BufferStream stream(wave.data(), wave.size());
  Kovan_Sound_LoadSample(stream, static_cast<uint32_t>(wave.size()), 1, "bench.wav");
  bool existed = false;
  Kovan_SoundSample* sample = Kovan_SoundSample_Create("bench_sample", &existed);
  sample->m_uWaveHash = Kovan_Hash_NameNoCase("bench.wav");
  Kovan_SoundEvent* event = Kovan_SoundEvent_Create("bench_event", &existed);
  event->m_apxChildren = {sample};
  event->m_bLooping = 1;
  std::vector<int32_t> handles(kKovanSoundEventInstances, -1);
  for (int i = 0; i < kKovanSoundEventInstances; ++i) {
    const Kovan_Vector3 position = {static_cast<float>(i % 16) * 3.0f, 0.0f, static_cast<float>(i / 16) * 3.0f};
    Kovan_SoundEvent_Play(event, &handles[i], &position, 1.0f, 999);
  }
  while (Kovan_Sound_GetVoiceCount() < 300) {
    Kovan_SoundVoice* voice = Kovan_Sound_GetVoice(Kovan_Sound_CreateVoice(Kovan_Hash_NameNoCase("bench.wav"), false, false, 0));
    if (voice == nullptr) break;
    voice->m_bPositional = 1;
    voice->m_ePanningMode = Kovan_PanningMode::kByPosition;
    voice->SetDistanceParams(5.0f, 30.0f);
    voice->SetPosition({10.0f, 0.0f, 4.0f});
    voice->Play();
  }
  state.counters["instances"] = static_cast<double>(Kovan_SoundEvent_GetTakenCount());
  state.counters["voices"] = static_cast<double>(Kovan_Sound_GetVoiceCount());
  for (auto _ : state) {
    Kovan_Audio_Update(kKovanAudioUpdateAll);
    g_xTimes.realTotal += g_xTimes.realDelta;
  }
  StopContent();
}

void EightLoopingStreams(benchmark::State& state) {
  std::vector<Kovan_StreamEntryDesc> streams;
  std::vector<int16_t> stereo = Noise(2 * 2 * kRate, 11);  // two seconds of stereo frames
  for (int i = 0; i < 8; ++i) {
    streams.push_back({"loop" + std::to_string(i), true, Kovan_WaveWriter_Pcm(2, kRate, 16, Kovan_WaveWriter_Samples16(stereo))});
  }
  StartContent(streams);
  std::vector<int32_t> handles;
  for (int i = 0; i < 8; ++i) {
    handles.push_back(Kovan_Sound_PlayStream(Kovan_Hash_NameNoCase(("loop" + std::to_string(i)).c_str()), false, false, 0, 0));
    Kovan_Sound_GetVoice(handles.back())->Play();
  }
  while (Kovan_SoundStream_AnyBusy()) Kovan_Thread_Yield();
  Kovan_Audio_Update(kKovanAudioUpdateAll);
  uint64_t underruns = 0;
  // Paced like a device: one 10 ms block per 10 ms of real time.
  auto deadline = std::chrono::steady_clock::now();
  for (auto _ : state) {
    deadline += std::chrono::milliseconds(10);
    std::this_thread::sleep_until(deadline);
    Kovan_Audio_Update(kKovanAudioUpdateAll);
    Kovan_XAudio2Control_Step(kRate / 100);
    benchmark::DoNotOptimize(Kovan_XAudio2Control_TakeCapture());
    for (int32_t handle : handles) {
      Kovan_XAudio2VoiceState voiceState;
      Kovan_Sound_GetVoice(handle)->m_pxSource->GetState(&voiceState);
      if (voiceState.buffersQueued == 0) ++underruns;
    }
  }
  state.counters["underruns"] = static_cast<double>(underruns);
  state.counters["dropped_refills"] = static_cast<double>(Kovan_SoundStream_GetDroppedRefills());
  StopContent();
}

}  // namespace

// Both mixing figures are the process's CPU time, so a mix that used other threads
// would be charged for them.
BENCHMARK(MixVoices)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(PlainSum)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(AudioUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(EightLoopingStreams)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();
BENCHMARK_MAIN();
