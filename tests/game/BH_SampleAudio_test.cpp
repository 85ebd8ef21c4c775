// The sample level heard through the program's own start-up: the voice graph is stepped
// into its capture buffer over the level's first seconds, and the mix is held against the
// waves the sample writer wrote: each of the music's two layers is heard at its own pitch
// at the written amplitude times the mixer's music volume and the track's, the wind of the
// default ambience at its own times the level the ambience sends, and a pitch no wave
// carries stays quiet. Then sample by sample: the last second equals the sum of the
// written waves, read from where each voice stood and resampled to the device rate, times
// those volumes; the sample gives these streams no effect chain and the reverb adds no
// signal, so nothing else belongs in it. The phonon's click is heard at its start as the
// written click wave times what its voice sends the left channel, and the ambience region
// around the start sounds its short sting once, before the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/Kovan_AudioReport.h"
#include "engine/audio/Kovan_Mixer.h"
#include "engine/audio/Kovan_SoundManager.h"
#include "engine/audio/ambience/Kovan_StreamedAmbience.h"
#include "engine/audio/music/Kovan_Music.h"
#include "engine/audio/phonons/Kovan_Phonon.h"
#include "engine/audio/events/Kovan_SoundEvent.h"
#include "engine/audio/streaming/Kovan_StreamingSounds.h"
#include "engine/audio/voice/Kovan_AudioBackend.h"
#include "engine/audio/voice/Kovan_SoundVoice.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/files/Kovan_ResourceGroup.h"
#include "engine/render/Kovan_Texture.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "game/world/BH_LevelCamera.h"
#include "platform/audio/Kovan_XAudio2.h"
#include "platform/audio/Kovan_XAudio2Control.h"
#include "platform/kernel/Kovan_Thread.h"
#include "tests/game/BH_SampleAudioSupport.h"
#include "tests/game/BH_SampleRunSupport.h"
#include "tools/audio/Kovan_AudioSampleContent.h"

namespace {

constexpr uint32_t kRate = kBHSampleAudioRate;
constexpr uint32_t kFramesPerStep = kBHSampleAudioFramesPerStep;
constexpr int kSteps = 300;        // three seconds
constexpr int kWindowSteps = 100;  // the last second is measured
constexpr int kWindowStart = kSteps - kWindowSteps;
constexpr int kOpeningSteps = 30;  // the phonon's click sounds in these
constexpr uint32_t kWaveRate = 22050;
constexpr int32_t kPermanentPool = 1;

// A playing stream: which written wave it reads and where it stood when the window began.
struct Playing {
  int period = 0;
  size_t frames = 0;  // of its wave
  bool looping = false;
  uint64_t samplesPlayed = 0;
  float gain = 0.0f;
};

struct AudioRun {
  bool loaded = false;
  bool musicPlaying = false;
  float musicGain = 0.0f;   // the mixer's music volume times the track's, at the end
  float windFade = 0.0f;    // the default ambience's faded volume, at the end
  float windSent = 0.0f;    // and the level sent to its voice (times its category's)
  std::vector<float> left;  // the left channel of the measured window
  std::vector<float> both;  // the window, both channels interleaved
  std::vector<Playing> playing;
  int otherVoicesPlaying = 0;
  // The level's placed sound sources, as loaded.
  bool phononLoaded = false;
  bool phononHasEvent = false;
  bool phononHeld = false;  // a listener in its range keeps a handle, at the end
  Kovan_Vector3 phononAt;
  uint32_t regionStream = 0;
  bool regionHoldsStart = false;
  // The click: the block its voice started in and what it sent the left channel.
  int clickStep = -1;
  float clickGain = 0.0f;
  std::vector<float> opening;  // the left channel of the first blocks
};
AudioRun g_xRun;
std::vector<std::string> g_asReports;

uint64_t SamplesPlayed(int32_t handle) {
  const Kovan_SoundVoice* voice = Kovan_Sound_GetVoice(handle);
  if (voice == nullptr || voice->m_pxSource == nullptr) return 0;
  Kovan_XAudio2VoiceState state;
  voice->m_pxSource->GetState(&state);
  return state.samplesPlayed;
}

// Where the music's layers and the wind stand, and how many other sources have buffers.
void NotePlayingVoices(AudioRun& run) {
  std::vector<const Kovan_XAudio2Voice*> known;
  const auto note = [&](int32_t handle, int period, size_t frames, bool looping) {
    const Kovan_SoundVoice* voice = Kovan_Sound_GetVoice(handle);
    if (voice == nullptr || voice->m_pxSource == nullptr) return;
    known.push_back(voice->m_pxSource);
    run.playing.push_back({period, frames, looping, SamplesPlayed(handle), 0.0f});
  };
  if (const Kovan_MusicPlayer* player = Kovan_Music_GetPlayer(0)) {
    note(player->m_aiCurrent[0], 200, 8 * kWaveRate, false);
    note(player->m_aiCurrent[1], 50, 8 * kWaveRate, false);
  }
  for (int32_t i = 0; i < 2; ++i) {
    const Kovan_AmbienceSlot& slot = Kovan_AudioStream_GetSlot(i);
    if (slot.m_iRegion == -2) note(slot.m_iVoice, kKovanSampleWindPeriod, kWaveRate, true);
  }
  for (Kovan_XAudio2Voice* voice : Kovan_XAudio2Control_GetEngine()->GetVoices()) {
    if (voice->GetKind() != Kovan_XAudio2VoiceKind::Source || std::ranges::count(known, voice) != 0) continue;
    Kovan_XAudio2VoiceState state;
    static_cast<Kovan_XAudio2SourceVoice*>(voice)->GetState(&state);
    if (state.buffersQueued != 0) ++run.otherVoicesPlaying;
  }
}

void NoteSoundSources(AudioRun& run) {
  if (const Kovan_Phonon* phonon = Kovan_Phonon_Find(kKovanSamplePhononGuid)) {
    run.phononLoaded = true;
    run.phononHasEvent = phonon->m_pxEvent != nullptr;
    run.phononAt = phonon->m_xPosition;
  }
  if (const Kovan_AmbienceRegion* region = Kovan_AudioStream_FindRegion(kKovanSampleRegionId)) {
    run.regionStream = region->m_uStreamHash;
    run.regionHoldsStart = region->Contains(run.phononAt);
  }
}

// What one unit on the voice's input channel reaches the device's left channel with, over
// every send but the reverb's (the reverb stand-in adds no signal).
float LeftGain(const Kovan_XAudio2Voice& voice, uint32_t channel) {
  float volume = 1.0f;
  voice.GetVolume(&volume);
  if (voice.GetKind() == Kovan_XAudio2VoiceKind::Mastering) return channel == 0 ? volume : 0.0f;
  Kovan_XAudio2VoiceDetails details;
  voice.GetVoiceDetails(&details);
  float total = 0.0f;
  for (Kovan_XAudio2Voice* out : voice.GetOutputVoices()) {
    if (out == Kovan_XAudio2_GetReverbSubmix(0) || out == Kovan_XAudio2_GetReverbSubmix(1)) continue;
    Kovan_XAudio2VoiceDetails outDetails;
    out->GetVoiceDetails(&outDetails);
    std::vector<float> levels(size_t{details.inputChannels} * outDetails.inputChannels);
    voice.GetOutputMatrix(out, details.inputChannels, outDetails.inputChannels, levels.data());
    for (uint32_t d = 0; d < outDetails.inputChannels; ++d)
      total += levels[d * details.inputChannels + channel] * LeftGain(*out, d);
  }
  return volume * total;
}

// The block the phonon's click started in, and its gain to the left channel then.
void NoteClick(AudioRun& run, int step) {
  const Kovan_Phonon* phonon = Kovan_Phonon_Find(kKovanSamplePhononGuid);
  if (run.clickStep != -1 || phonon == nullptr || phonon->m_iHandle == -1) return;
  const Kovan_SoundVoice* voice = Kovan_Sound_GetVoice(Kovan_SoundEvent_GetFirstVoice(phonon->m_iHandle));
  if (voice == nullptr || voice->m_pxSource == nullptr) return;
  run.clickStep = step;
  run.clickGain = LeftGain(*voice->m_pxSource, 0);
}

bool AudioFrame() {
  AudioRun& run = g_xRun;
  if (!BH_SampleRun_Begin()) return false;
  // The global sound bank (the mixer first), as the game loads it at start.
  Kovan_ResourceGroup_Begin(Kovan_Hash_NameNoCase("GlobalSound"), "GlobalSound", kPermanentPool);
  run.loaded = Kovan_ResourceGroup_LoadFile("Sounds\\GmSnd.kvr", kPermanentPool) &&
               Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc");
  BH_LevelCamera_PlaceAtStart();
  NoteSoundSources(run);
  for (int step = 0; step < kSteps; ++step) {
    if (step == kWindowStart) NotePlayingVoices(run);
    const std::vector<float> block = BH_SampleAudio_Step();
    if (step < kOpeningSteps) {
      NoteClick(run, step);
      for (size_t i = 0; i < block.size(); i += 2) run.opening.push_back(block[i]);
    }
    if (step < kWindowStart) continue;
    for (size_t i = 0; i + 1 < block.size(); i += 2) run.left.push_back(block[i]);
    run.both.insert(run.both.end(), block.begin(), block.end());
  }
  const Kovan_Phonon* phonon = Kovan_Phonon_Find(kKovanSamplePhononGuid);
  run.phononHeld = phonon != nullptr && phonon->m_iHandle != -1;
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
  for (Playing& stream : run.playing)
    stream.gain = stream.period == kKovanSampleWindPeriod ? run.windSent : run.musicGain;
  Kovan_Level_Reset();
  BH_SampleRun_End();
  return false;
}

// The samples of the wave the sample writer writes for the tone, as the voice reads them.
std::vector<float> WrittenSamples(int period, size_t frames, uint32_t rate = kWaveRate) {
  const Kovan_Bytes wave = Kovan_AudioSample_ToneWave(rate, frames, period);
  const size_t data = wave.size() - 2 * frames;  // the samples close the file
  std::vector<float> samples;
  for (size_t at = data; at + 1 < wave.size(); at += 2) {
    samples.push_back(static_cast<float>(static_cast<int16_t>(wave[at] | (wave[at + 1] << 8))) / 32768.0f);
  }
  return samples;
}

// The fundamental's amplitude in the wave the sample writer writes for the tone.
float WrittenAmplitude(int period, size_t frames = kWaveRate, uint32_t rate = kWaveRate) {
  return BH_Test_ToneAmplitude(WrittenSamples(period, frames, rate), static_cast<double>(rate) / period, rate);
}

// The window as it should sound: each stream's written wave read on from the position
// its voice had reached, interpolated linearly at the device rate, times its gain. A
// stream starts at a block's first frame, so its played count names the block it
// started in: whole blocks advance 220.5 frames of the wave.
std::vector<float> ReferenceWindow(const std::vector<Playing>& playing, size_t frames) {
  constexpr double kStep = static_cast<double>(kWaveRate) / kRate;
  constexpr double kWavePerBlock = kStep * kFramesPerStep;
  std::vector<float> mix(frames, 0.0f);
  for (const Playing& stream : playing) {
    const std::vector<float> wave = WrittenSamples(stream.period, stream.frames);
    const auto blocksPlayed =
        static_cast<uint64_t>(std::ceil(static_cast<double>(stream.samplesPlayed) / kWavePerBlock));
    for (size_t j = 0; j < frames; ++j) {
      const double position = static_cast<double>(blocksPlayed * kFramesPerStep + j) * kStep;
      const auto whole = static_cast<size_t>(position);
      const auto fraction = static_cast<float>(position - static_cast<double>(whole));
      const auto at = [&](size_t frame) {
        if (stream.looping) return wave[frame % wave.size()];
        return frame < wave.size() ? wave[frame] : 0.0f;
      };
      const float here = at(whole);
      mix[j] += stream.gain * (here + fraction * (at(whole + 1) - here));
    }
  }
  return mix;
}

void RunTheLevel() {
  g_xRun = AudioRun{};
  g_asReports.clear();
  Kovan_XAudio2Control_Reset();
  Kovan_XAudio2Control_SetStepped(true);
  Kovan_Audio_SetReportSink([](const std::string& line) { g_asReports.push_back(line); });
  BH_RunSampleFrame(AudioFrame);
  Kovan_Audio_SetReportSink(nullptr);
  Kovan_XAudio2Control_Reset();
}

TEST(BH_SampleAudio, TheLevelsFirstSecondsMixTheWrittenMusicAtTheMixersVolume) {
  RunTheLevel();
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
    const float heard = BH_Test_ToneAmplitude(g_xRun.left, static_cast<double>(kWaveRate) / layer.period, kRate);
    EXPECT_NEAR(heard, expected, 0.03f * expected);
    quietest = std::min(quietest, heard);
  }
  // A pitch no written wave carries (nor their odd harmonics) stays quiet.
  EXPECT_LT(BH_Test_ToneAmplitude(g_xRun.left, 250.0, kRate), 0.05f * quietest);
}

TEST(BH_SampleAudio, TheLevelsMixIsTheWrittenWavesSampleBySample) {
  RunTheLevel();
  ASSERT_TRUE(g_xRun.loaded);
  ASSERT_EQ(g_xRun.playing.size(), 3u) << "both music layers and the wind";
  EXPECT_EQ(g_xRun.otherVoicesPlaying, 0) << "nothing else sounds in the window";
  const std::vector<float> expected = ReferenceWindow(g_xRun.playing, size_t{kWindowSteps} * kFramesPerStep);
  ASSERT_EQ(g_xRun.both.size(), 2 * expected.size());
  // The graph mixes in floats, the reference in the same order; rounding stays far below
  // one step of the 16-bit waves (1 / 32768).
  constexpr float kTolerance = 1.0f / 262144.0f;
  float worst = 0.0f;
  size_t worstAt = 0;
  for (size_t i = 0; i < g_xRun.both.size(); ++i) {
    const float error = std::abs(g_xRun.both[i] - expected[i / 2]);
    if (error > worst) {
      worst = error;
      worstAt = i;
    }
  }
  EXPECT_LE(worst, kTolerance) << "at sample " << worstAt << " of the window: heard " << g_xRun.both[worstAt]
                               << ", computed " << expected[worstAt / 2];
}

// The phonon stands at the player's start with its event found among the loaded sounds,
// and the first listener, on the view from the start, is in its range, so the one-shot
// starts once (and is reported); the region around the start holds the listener, so its
// sting starts once (and is reported) and, being short, is over before the window that
// hears only the wind and the music.
TEST(BH_SampleAudio, TheLevelPlacesItsPhononAndItsAmbienceRegionAtTheStart) {
  RunTheLevel();
  ASSERT_TRUE(g_xRun.loaded);
  ASSERT_TRUE(g_xRun.phononLoaded);
  EXPECT_TRUE(g_xRun.phononHasEvent);
  EXPECT_FLOAT_EQ(g_xRun.phononAt.x, kKovanSamplePhononPosition[0]);
  EXPECT_FLOAT_EQ(g_xRun.phononAt.y, kKovanSamplePhononPosition[1]);
  EXPECT_FLOAT_EQ(g_xRun.phononAt.z, kKovanSamplePhononPosition[2]);
  EXPECT_TRUE(g_xRun.phononHeld);
  const std::string started = "audio: phonon " + std::to_string(kKovanSamplePhononGuid) + " starts its event";
  EXPECT_EQ(std::ranges::count(g_asReports, started), 1) << "a one-shot starts once";
  EXPECT_EQ(g_xRun.regionStream, Kovan_Hash_NameNoCase("sting"));
  EXPECT_TRUE(g_xRun.regionHoldsStart);
  const std::string entered = "audio: ambience region " + std::to_string(kKovanSampleRegionId) + " starts \"sting\"";
  EXPECT_EQ(std::ranges::count(g_asReports, entered), 1) << "a short sting sounds once";
}

// The click's tenth of a second, from the block its voice started in, carries the written
// click wave's pitch at the written amplitude times the gain its voice sends the left
// channel; the blocks after it carry none.
TEST(BH_SampleAudio, ThePhononsClickIsTheWrittenClickWave) {
  RunTheLevel();
  ASSERT_TRUE(g_xRun.loaded);
  ASSERT_NE(g_xRun.clickStep, -1) << "the click's voice never started";
  ASSERT_GT(g_xRun.clickGain, 0.0f);
  constexpr int kClickBlocks = static_cast<int>(kKovanSampleClickFrames * kRate / kKovanSampleClickRate / kFramesPerStep);
  ASSERT_LE(g_xRun.clickStep + 2 * kClickBlocks, kOpeningSteps);
  const auto blocks = [](int first) {
    const auto begin = g_xRun.opening.begin() + static_cast<std::ptrdiff_t>(first) * kFramesPerStep;
    return std::vector<float>(begin, begin + static_cast<std::ptrdiff_t>(kClickBlocks) * kFramesPerStep);
  };
  const double pitch = static_cast<double>(kKovanSampleClickRate) / kKovanSampleClickPeriod;
  const float written = WrittenAmplitude(kKovanSampleClickPeriod, kKovanSampleClickFrames, kKovanSampleClickRate);
  const float expected = written * g_xRun.clickGain;
  EXPECT_NEAR(BH_Test_ToneAmplitude(blocks(g_xRun.clickStep), pitch, kRate), expected, 0.03f * expected);
  EXPECT_LT(BH_Test_ToneAmplitude(blocks(g_xRun.clickStep + kClickBlocks), pitch, kRate), 0.05f * expected);
}

}  // namespace
