#pragma once
// For the tests that listen to the sample level's mix: one 10 ms frame of the level and
// its audio at the stepped device, and the amplitude of a sine in captured samples.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/audio/Kovan_SoundManager.h"
#include "engine/audio/streaming/Kovan_StreamingSounds.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "platform/audio/Kovan_XAudio2Control.h"
#include "platform/kernel/Kovan_Thread.h"
#include "tests/game/BH_SampleRunSupport.h"

inline constexpr uint32_t kBHSampleAudioRate = 48000;
inline constexpr uint32_t kBHSampleAudioFramesPerStep = kBHSampleAudioRate / 100;

// One 10 ms frame of the level and its audio, the device's block (both channels
// interleaved) returned; the streams' reads are waited for, so the mix never depends on
// how fast the reading thread ran.
inline std::vector<float> BH_SampleAudio_Step() {
  BH_SampleRun_AdvanceClock(0.01);
  Kovan_Entity_FrameStep();
  Kovan_Net_EndFrame();
  Kovan_Audio_Update(kKovanAudioUpdateAll);
  while (Kovan_SoundStream_AnyBusy()) Kovan_Thread_Yield();
  Kovan_XAudio2Control_Step(kBHSampleAudioFramesPerStep);
  return Kovan_XAudio2Control_TakeCapture();
}

// The amplitude of the sine at the frequency in the samples (Goertzel).
inline float BH_Test_ToneAmplitude(const std::vector<float>& samples, double frequency, double rate) {
  const double w = 2.0 * std::numbers::pi * frequency / rate;
  double s1 = 0.0, s2 = 0.0;
  for (float x : samples) {
    const double s0 = x + 2.0 * std::cos(w) * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double power = s1 * s1 + s2 * s2 - 2.0 * std::cos(w) * s1 * s2;
  return static_cast<float>(2.0 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(samples.size()));
}
