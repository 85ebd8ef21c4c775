// The sample level heard through the program's own start-up: the voice graph is stepped
// into its capture buffer over the level's first seconds, and the mix is held against the
// waves the sample writer wrote: each of the music's two layers is heard at its own pitch
// at the written amplitude times the mixer's music volume and the track's, the wind of the
// default ambience at its own times the level the ambience sends, and a pitch no wave
// carries stays quiet.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/audio/Kovan_Mixer.h"
#include "engine/audio/Kovan_SoundManager.h"
#include "engine/audio/ambience/Kovan_StreamedAmbience.h"
#include "engine/audio/music/Kovan_Music.h"
#include "engine/audio/streaming/Kovan_StreamingSounds.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/files/Kovan_ResourceGroup.h"
#include "engine/render/Kovan_Texture.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "game/world/BH_LevelCamera.h"
#include "platform/audio/Kovan_XAudio2Control.h"
#include "platform/kernel/Kovan_Thread.h"
#include "tests/game/BH_SampleRunSupport.h"
#include "tools/audio/Kovan_AudioSampleContent.h"

namespace {

constexpr uint32_t kRate = 48000;
constexpr uint32_t kFramesPerStep = kRate / 100;
constexpr int kSteps = 300;        // three seconds
constexpr int kWindowSteps = 100;  // the last second is measured
constexpr uint32_t kWaveRate = 22050;
constexpr size_t kWaveHeader = 44;  // the plain PCM wave the writer makes
constexpr int32_t kPermanentPool = 1;

struct AudioRun {
  bool loaded = false;
  bool musicPlaying = false;
  float musicGain = 0.0f;   // the mixer's music volume times the track's, at the end
  float windFade = 0.0f;    // the default ambience's faded volume, at the end
  float windSent = 0.0f;    // and the level sent to its voice (times its category's)
  std::vector<float> left;  // the left channel of the measured window
};
AudioRun g_xRun;

// One 10 ms frame of the level and its audio; the streams' reads are waited for, so the
// mix never depends on how fast the reading thread ran.
std::vector<float> Step() {
  BH_SampleRun_AdvanceClock(0.01);
  Kovan_Entity_FrameStep();
  Kovan_Net_EndFrame();
  Kovan_Audio_Update(kKovanAudioUpdateAll);
  while (Kovan_SoundStream_AnyBusy()) Kovan_Thread_Yield();
  Kovan_XAudio2Control_Step(kFramesPerStep);
  return Kovan_XAudio2Control_TakeCapture();
}

bool AudioFrame() {
  AudioRun& run = g_xRun;
  if (!BH_SampleRun_Begin()) return false;
  // The global sound bank (the mixer first), as the game loads it at start.
  Kovan_ResourceGroup_Begin(Kovan_Hash_NameNoCase("GlobalSound"), "GlobalSound", kPermanentPool);
  run.loaded = Kovan_ResourceGroup_LoadFile("Sounds\\GmSnd.kvr", kPermanentPool) &&
               Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc");
  BH_LevelCamera_PlaceAtStart();
  for (int step = 0; step < kSteps; ++step) {
    const std::vector<float> block = Step();
    if (step < kSteps - kWindowSteps) continue;
    for (size_t i = 0; i + 1 < block.size(); i += 2) run.left.push_back(block[i]);
  }
  run.musicPlaying = Kovan_Music_IsPlaying();
  const Kovan_MusicPlayer* player = Kovan_Music_GetPlayer(0);
  if (player != nullptr && player->m_pxTrack != nullptr) {
    run.musicGain = Kovan_Mixer_GetCategoryVolume(Kovan_Mixer_FindCategory(Kovan_Hash_NameNoCase("music"))) *
                    player->m_pxTrack->m_fVolume;
  }
  for (int32_t i = 0; i < 2; ++i) {
    const Kovan_AmbienceSlot& slot = Kovan_AudioStream_GetSlot(i);
    if (slot.m_iRegion != -2) continue;
    run.windFade = slot.m_fVolume;
    run.windSent = slot.m_fSent;
  }
  Kovan_Level_Reset();
  BH_SampleRun_End();
  return false;
}

// The amplitude of the sine at the frequency in the samples (Goertzel).
float Amplitude(const std::vector<float>& samples, double frequency, double rate) {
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

// The fundamental's amplitude in the wave the sample writer writes for the tone.
float WrittenAmplitude(int period) {
  const Kovan_Bytes wave = Kovan_AudioSample_ToneWave(kWaveRate, kWaveRate, period);
  std::vector<float> samples;
  for (size_t at = kWaveHeader; at + 1 < wave.size(); at += 2) {
    samples.push_back(static_cast<float>(static_cast<int16_t>(wave[at] | (wave[at + 1] << 8))) / 32768.0f);
  }
  return Amplitude(samples, static_cast<double>(kWaveRate) / period, kWaveRate);
}

TEST(BH_SampleAudio, TheLevelsFirstSecondsMixTheWrittenMusicAtTheMixersVolume) {
  g_xRun = AudioRun{};
  Kovan_XAudio2Control_Reset();
  Kovan_XAudio2Control_SetStepped(true);
  BH_RunSampleFrame(AudioFrame);
  Kovan_XAudio2Control_Reset();
  ASSERT_TRUE(g_xRun.loaded);
  EXPECT_TRUE(g_xRun.musicPlaying);
  ASSERT_EQ(g_xRun.left.size(), size_t{kWindowSteps} * kFramesPerStep);
  ASSERT_GT(g_xRun.musicGain, 0.0f);
  EXPECT_LT(g_xRun.musicGain, 1.0f) << "the mixer lowers the music";
  EXPECT_FLOAT_EQ(g_xRun.windFade, kKovanSampleWindVolume)
      << "faded in at 2 a second within the first second";
  ASSERT_GT(g_xRun.windSent, 0.0f);
  struct Tone {
    const char* name;
    int period;  // in samples of the written wave
    float gain;  // what the mix puts on it
  };
  const Tone tones[] = {{"music_low", 200, g_xRun.musicGain},
                        {"music_high", 50, g_xRun.musicGain},
                        {"ambience_wind", kKovanSampleWindPeriod, g_xRun.windSent}};
  float quietest = 1.0f;
  for (const Tone& layer : tones) {
    SCOPED_TRACE(layer.name);
    const float expected = WrittenAmplitude(layer.period) * layer.gain;
    const float heard = Amplitude(g_xRun.left, static_cast<double>(kWaveRate) / layer.period, kRate);
    EXPECT_NEAR(heard, expected, 0.03f * expected);
    quietest = std::min(quietest, heard);
  }
  // A pitch no written wave carries (nor their odd harmonics) stays quiet.
  EXPECT_LT(Amplitude(g_xRun.left, 250.0, kRate), 0.05f * quietest);
}

}  // namespace
