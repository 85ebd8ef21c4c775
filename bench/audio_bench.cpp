// The audio hot paths. Mixing: 256 mono 16-bit voices of 48 kHz into a 48 kHz stereo
// device, in blocks of 4800 frames, reported as a multiple of real time beside a plain
// loop that sums the same samples with the same volumes, both in CPU time. The audio
// update with 256
// sound-event instances (128 of them own a voice: the node pool holds 128) and 300 voices
// in all. Eight looping 48 kHz stereo streams mixed in 10 ms blocks paced by the real
// clock while the refill thread feeds them, counting the blocks after which a stream voice
// had nothing queued (expected 0). The level's audio update with 200 phonons, 40 ambience
// regions and a two-layer music track while the listener walks through them, paced a
// 10 ms block at a time with the streams' refill thread running, beside the same update
// over an empty level; the update's own time is measured and the blocks after which a
// music or ambience stream had nothing queued are counted.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/Kovan_BenchVoices.h"
#include "engine/audio/Kovan_AudioTime.h"
#include "engine/audio/Kovan_SoundManager.h"
#include "engine/audio/ambience/Kovan_StreamedAmbience.h"
#include "engine/audio/events/Kovan_SoundEvent.h"
#include "engine/audio/music/Kovan_Music.h"
#include "engine/audio/music/Kovan_MusicPlayer.h"
#include "engine/audio/phonons/Kovan_Phonon.h"
#include "engine/audio/streaming/Kovan_StreamingSounds.h"
#include "engine/audio/voice/Kovan_AudioBackend.h"
#include "engine/audio/voice/Kovan_SoundVoice.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/files/Kovan_File.h"
#include "engine/files/Kovan_ResourceGroup.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "platform/audio/Kovan_XAudio2.h"
#include "platform/audio/Kovan_XAudio2Control.h"
#include "platform/files/Kovan_PlatformPath.h"
#include "platform/kernel/Kovan_Thread.h"
#include "tools/audio/Kovan_AmbienceChunkWriter.h"
#include "tools/audio/Kovan_AudioChunkWriter.h"
#include "tools/audio/Kovan_MusicChunkWriter.h"
#include "tools/audio/Kovan_PhononChunkWriter.h"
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
  std::vector<std::vector<int16_t>> data;
  for (int v = 0; v < kVoices; ++v) {
    data.push_back(Noise(kSampleFrames, 0xA0D10u + static_cast<uint32_t>(v)));
    Kovan_XAudio2SourceVoice* voice =
        Kovan_Bench_LoopingMonoVoice(engine, data.back(), kRate, master, 0.7f, 0.3f);
    voice->SetVolume(VolumeOf(v));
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

// A content root in a fresh temporary folder with the file layer and a resource group;
// its path.
std::string StartContent(const std::vector<Kovan_StreamEntryDesc>& streams) {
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
  return root;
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

constexpr int kPhonons = 200;
constexpr int kRegions = 40;
constexpr int kWalkFrames = 300;  // 3 s of 10 ms blocks

Kovan_StreamEntryDesc MonoStream(const std::string& name, int seconds, bool looping, uint32_t seed) {
  return {name, looping,
          Kovan_WaveWriter_Pcm(1, kRate, 16, Kovan_WaveWriter_Samples16(Noise(seconds * kRate, seed)))};
}

// The level's phonons on a 20 x 10 grid 4 m apart, each a looping event of one sample;
// 40 box regions in a row along x, 10 m each, over four streams with the wind between;
// the track "battle" of two layers.
Kovan_Bytes PhononLevel() {
  Kovan_ChunkWriter chunks;
  Kovan_SoundSampleDesc sample;
  sample.m_sName = "hum_sample";
  sample.m_uWaveHash = Kovan_Hash_NameNoCase("bench.wav");
  Kovan_AudioChunk_AddSample(chunks, 5, sample);
  Kovan_SoundEventDesc loop;
  loop.m_sName = "hum_loop";
  loop.m_bLooping = true;
  loop.m_axChildren = {{Kovan_Hash_NameNoCase("hum_sample"), 0}};
  Kovan_AudioChunk_AddEvent(chunks, 11, loop);
  std::vector<Kovan_PhononDesc> phonons;
  for (int i = 0; i < kPhonons; ++i) {
    Kovan_PhononDesc phonon;
    phonon.m_uGuid = 100000 + static_cast<uint32_t>(i);
    phonon.m_sEvent = "hum_loop";
    phonon.m_xPosition = {static_cast<float>(i % 20) * 4.0f, 0.0f, static_cast<float>(i / 20) * 4.0f};
    phonons.push_back(phonon);
  }
  Kovan_AudioChunk_AddPhonons(chunks, phonons);
  Kovan_AmbienceDesc ambience;
  ambience.m_sDefaultStream = "wind";
  for (int i = 0; i < kRegions; ++i) {
    Kovan_AmbienceRegionDesc region;
    region.m_sStream = "ambience" + std::to_string(i % 4);
    region.m_uId = static_cast<uint32_t>(i + 1);
    region.m_iPriority = i % 3;
    region.m_xOuter.minX = static_cast<float>(i) * 10.0f;
    region.m_xOuter.maxX = region.m_xOuter.minX + 10.0f;
    region.m_xOuter.minY = region.m_xOuter.minZ = -10.0f;
    region.m_xOuter.maxY = region.m_xOuter.maxZ = 50.0f;
    region.m_xInner = region.m_xOuter;
    region.m_xInner.minX += 2.0f;
    region.m_xInner.maxX -= 2.0f;
    ambience.m_axRegions.push_back(region);
  }
  Kovan_AudioChunk_AddAmbience(chunks, ambience);
  Kovan_MusicChunkDesc music;
  music.m_axTracks = {Kovan_MusicTrack_Make("battle", {"drums", "strings"}, 120, 2.0f, 8.0f)};
  music.m_axTransitions = {Kovan_MusicTransition_Make("battle", kKovanMusicSwitch)};
  Kovan_AudioChunk_AddMusic(chunks, music);
  return chunks.FinishContainer();
}

bool Starved(int32_t handle) {
  Kovan_SoundVoice* voice = handle >= 0 ? Kovan_Sound_GetVoice(handle) : nullptr;
  if (voice == nullptr || voice->m_pxSource == nullptr) return false;
  Kovan_XAudio2VoiceState voiceState;
  voice->m_pxSource->GetState(&voiceState);
  return voiceState.buffersQueued == 0;
}

// The ambience slots' and the current music layers' voices with nothing queued.
int StarvedStreams() {
  int starved = 0;
  for (int32_t i = 0; i < 2; ++i) starved += Starved(Kovan_AudioStream_GetSlot(i).m_iVoice) ? 1 : 0;
  if (const Kovan_MusicPlayer* player = Kovan_Music_GetPlayer(0))
    for (int32_t handle : player->m_aiCurrent) starved += Starved(handle) ? 1 : 0;
  return starved;
}

int SoundingPhonons() {
  int sounding = 0;
  for (int i = 0; i < kPhonons; ++i) {
    const Kovan_Phonon* phonon = Kovan_Phonon_Find(100000 + static_cast<uint32_t>(i));
    sounding += phonon != nullptr && phonon->m_iHandle != -1 ? 1 : 0;
  }
  return sounding;
}

void WalkLevel(benchmark::State& state, bool populated) {
  std::vector<Kovan_StreamEntryDesc> streams = {MonoStream("wind", 4, true, 21),
                                                MonoStream("drums", 10, false, 22),
                                                MonoStream("strings", 10, false, 23)};
  for (int i = 0; i < 4; ++i) streams.push_back(MonoStream("ambience" + std::to_string(i), 4, true, 30 + i));
  const std::string root = StartContent(streams);
  Kovan_AudioListener_ResetTable();
  const Kovan_Bytes wave = Kovan_WaveWriter_Pcm(1, kRate, 16, Kovan_WaveWriter_Samples16(Noise(kRate, 7)));
  Kovan_BufferStream stream(wave.data(), wave.size());
  Kovan_Sound_LoadSample(stream, static_cast<uint32_t>(wave.size()), 1, "bench.wav");
  if (populated) {
    const Kovan_Bytes level = PhononLevel();
    FILE* out = std::fopen((root + "/level.kvr").c_str(), "wb");
    std::fwrite(level.data(), 1, level.size(), out);
    std::fclose(out);
    if (!Kovan_Resource_LoadFilePlain("level.kvr") || Kovan_Phonon_Count() != kPhonons ||
        Kovan_AudioStream_GetRegionCount() != kRegions ||
        !Kovan_Music_QueueTrack(Kovan_Hash_NameNoCase("battle"))) {
      state.SkipWithError("the level did not load");
      StopContent();
      return;
    }
  }
  uint64_t underruns = 0;
  int mostSounding = 0;
  int frame = 0;
  auto deadline = std::chrono::steady_clock::now();
  for (auto _ : state) {
    deadline += std::chrono::milliseconds(10);
    std::this_thread::sleep_until(deadline);
    // Back and forth along the row of regions, through the grid of phonons.
    const float x = static_cast<float>(frame % kWalkFrames) * (400.0f / kWalkFrames);
    Kovan_AudioListener_Set(0, {x, 0.0f, 8.0f}, Kovan_Matrix33{});
    const auto begin = std::chrono::steady_clock::now();
    Kovan_Audio_Update(kKovanAudioUpdateAll);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    g_xTimes.realTotal += g_xTimes.realDelta;
    g_xTimes.gameTotal += g_xTimes.gameDelta;
    Kovan_XAudio2Control_Step(kRate / 100);
    benchmark::DoNotOptimize(Kovan_XAudio2Control_TakeCapture());
    ++frame;
    if (!Kovan_SoundStream_AnyBusy()) underruns += static_cast<uint64_t>(StarvedStreams());
    mostSounding = std::max(mostSounding, SoundingPhonons());
  }
  state.counters["phonons"] = static_cast<double>(Kovan_Phonon_Count());
  state.counters["most_phonons_sounding"] = static_cast<double>(mostSounding);
  state.counters["regions"] = static_cast<double>(Kovan_AudioStream_GetRegionCount());
  state.counters["music_playing"] = Kovan_Music_IsPlaying() ? 1.0 : 0.0;
  state.counters["underruns"] = static_cast<double>(underruns);
  state.counters["dropped_refills"] = static_cast<double>(Kovan_SoundStream_GetDroppedRefills());
  StopContent();
}

void LevelUpdateWith200Phonons40RegionsAndTwoMusicLayers(benchmark::State& state) { WalkLevel(state, true); }

// The baseline: the same paced update over a level without phonons, regions or music.
void LevelUpdateOfAnEmptyLevel(benchmark::State& state) { WalkLevel(state, false); }

}  // namespace

// Both mixing figures are the process's CPU time, so a mix that used other threads
// would be charged for them.
BENCHMARK(MixVoices)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(PlainSum)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(AudioUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(LevelUpdateWith200Phonons40RegionsAndTwoMusicLayers)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kWalkFrames)
    ->UseManualTime();
BENCHMARK(LevelUpdateOfAnEmptyLevel)->Unit(benchmark::kMicrosecond)->Iterations(kWalkFrames)->UseManualTime();
BENCHMARK(EightLoopingStreams)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();
BENCHMARK_MAIN();
