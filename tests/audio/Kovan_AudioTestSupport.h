#pragma once
// The audio fixture: a content root with the chunk dispatcher and a current resource
// group, the voice graph stepped on its capture sink, audio time stepped by the test, a
// fresh listener table and the audio subsystem started.

#include <vector>

#include "engine/audio/Kovan_AudioTime.h"
#include "engine/audio/Kovan_Sound.h"
#include "engine/audio/Kovan_SoundManager.h"
#include "engine/audio/reverb/Kovan_Reverb.h"
#include "engine/audio/voice/Kovan_AudioBackend.h"
#include "engine/audio/voice/Kovan_SoundVoice.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "platform/audio/Kovan_XAudio2Control.h"
#include "platform/kernel/Kovan_Thread.h"
#include "tests/files/chunks/Kovan_ChunkTestSupport.h"
#include "tools/audio/Kovan_WaveWriter.h"

inline Kovan_AudioTimes& Kovan_Test_AudioTimes() {
  static Kovan_AudioTimes times;
  return times;
}

class Kovan_AudioTest : public Kovan_ChunkTest {
 protected:
  // One frame of the tests: 10 ms, 480 frames at 48 kHz.
  static constexpr float kFrameSeconds = 0.01f;

  void SetUp() override {
    Kovan_ChunkTest::SetUp();
    Kovan_XAudio2Control_Reset();
    Kovan_XAudio2Control_SetStepped(true);
    Kovan_Test_AudioTimes() = Kovan_AudioTimes{kFrameSeconds, kFrameSeconds, 0.0f, 1.0f, false};
    Kovan_AudioTime_SetSource([] { return Kovan_Test_AudioTimes(); });
    Kovan_Random_ResetGlobal();
    Kovan_AudioListener_ResetTable();
    Kovan_Sound_UnmuteAll();
  }
  void TearDown() override {
    Kovan_Audio_Shutdown();
    Kovan_AudioModuleTable_Free();  // the engine's lists free it beside the audio shutdown
    Kovan_AudioTime_SetSource(nullptr);
    Kovan_XAudio2Control_Reset();
    Kovan_Sound_UnmuteAll();
    Kovan_ChunkTest::TearDown();
  }
  void Start(uint32_t channels = 2, uint32_t mask = kKovanSpeakerStereo, uint32_t rate = 48000) {
    Kovan_XAudio2Control_SetDevice(channels, mask, rate);
    Kovan_Audio_Init();
  }
  // Loads a 16-bit PCM sample under the name.
  static bool LoadSample(const char* name, const std::vector<int16_t>& samples, uint16_t channels = 1,
                         uint32_t rate = 48000, uint32_t flags = 0) {
    const Kovan_Bytes wave = Kovan_WaveWriter_Pcm(channels, rate, 16, Kovan_WaveWriter_Samples16(samples));
    Kovan_BufferStream stream(wave.data(), wave.size());
    return Kovan_Sound_LoadSample(stream, static_cast<uint32_t>(wave.size()), flags, name);
  }
  // One audio frame: the update, then the frame's samples through the graph.
  static std::vector<float> Frame(uint32_t frames = 480, uint32_t flags = kKovanAudioUpdateAll) {
    Kovan_Audio_Update(flags);
    Kovan_Test_AudioTimes().realTotal += Kovan_Test_AudioTimes().realDelta;
    Kovan_Test_AudioTimes().gameTotal += Kovan_Test_AudioTimes().gameDelta;
    Kovan_XAudio2Control_Step(frames);
    return Kovan_XAudio2Control_TakeCapture();
  }
};

inline std::vector<int16_t> Kovan_Test_Ramp(int count, int step) {
  std::vector<int16_t> samples;
  for (int i = 0; i < count; ++i) samples.push_back(static_cast<int16_t>((i * step) % 30000));
  return samples;
}

inline float Kovan_Test_Float(int16_t sample) { return static_cast<float>(sample) / 32768.0f; }
