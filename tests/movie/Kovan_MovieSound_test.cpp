// A movie's sound on the voice graph's capture sink: the chosen track queued frame by
// frame through the 512 KB ring, following play and pause; emitters spreading it over
// positional voices; a stereo track with emitters left to the movie's own output; and
// what a track can make a movie refuse.

#include <algorithm>
#include <cmath>

#include "engine/audio/Kovan_SoundManager.h"
#include "engine/audio/voice/Kovan_AudioBackend.h"
#include "engine/audio/voice/Kovan_SoundVoice.h"
#include "platform/audio/Kovan_XAudio2Control.h"
#include "tests/movie/Kovan_MovieTestSupport.h"

namespace {

constexpr uint32_t kRate = 48000;
constexpr uint32_t kSamplesPerPass = kRate / 32;

class Kovan_MovieSoundTest : public Kovan_MovieTest {
 protected:
  void SetUp() override {
    Kovan_MovieTest::SetUp();
    Kovan_XAudio2Control_Reset();
    Kovan_XAudio2Control_SetStepped(true);
    Kovan_XAudio2Control_SetDevice(2, kKovanSpeakerStereo, kRate);
    Kovan_Audio_Init();
  }
  void TearDown() override {
    Kovan_Movie_Reset();
    Kovan_Audio_Shutdown();
    Kovan_XAudio2Control_Reset();
    Kovan_MovieTest::TearDown();
  }
  // A 4 x 4 movie at 8 frames a second with the given tracks.
  void WriteSoundMovie(const char* name, uint32_t frames, std::vector<Kovan_MovieTrackDesc> tracks) const {
    Kovan_MovieDesc desc = Kovan_MovieWriter_Sample(4, 4, frames, 8, false);
    desc.m_axTracks = std::move(tracks);
    WriteFile(std::string("FMV/") + name, Kovan_MovieWriter_Write(desc));
  }
  // A 16-bit track whose sample n is a ramp that repeats every 30011 samples (so no two
  // ring laps line up).
  static Kovan_MovieTrackDesc Ramp(uint32_t samples, uint16_t channels = 1) {
    Kovan_MovieTrackDesc track;
    track.m_uSampleRate = kRate;
    track.m_uChannels = channels;
    for (uint32_t n = 0; n < samples * channels; ++n) {
      const int16_t value = static_cast<int16_t>(static_cast<int32_t>(n % 30011) - 15005);
      track.m_xSamples.push_back(static_cast<uint8_t>(value & 0xFF));
      track.m_xSamples.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    }
    return track;
  }
  static float RampSample(uint32_t n) {
    return static_cast<float>(static_cast<int32_t>(n % 30011) - 15005) / 32768.0f;
  }
  static float Loudest() {
    float peak = 0.0f;
    for (float sample : Kovan_XAudio2Control_TakeCapture()) peak = std::max(peak, std::abs(sample));
    return peak;
  }
};

}  // namespace

TEST_F(Kovan_MovieSoundTest, TheTrackPlaysInOrderThroughTheRingAcrossItsWrap) {
  // Six seconds of mono 16-bit sound: 576000 bytes, more than the ring holds.
  const uint32_t samples = kRate * 6;
  WriteSoundMovie("Long", 48, {Ramp(samples)});
  Kovan_Movie* movie = Kovan_Movie_Create();
  ASSERT_TRUE(Kovan_Movie_Open(movie, "Long", 5, 0));
  ASSERT_TRUE(movie->m_xAudio.m_bEngineAudio);
  EXPECT_EQ(movie->m_xAudio.m_uTrackType, kRate | kKovanMovieTrackSixteenBit);
  Kovan_Movie_Play(movie);
  std::vector<float> left;
  uint32_t wraps = 0;
  uint32_t lastRead = 0;
  for (uint32_t pass = 0; pass < 6 * 32 + 8; ++pass) {
    Frame();
    Kovan_XAudio2Control_Step(kSamplesPerPass);
    const std::vector<float> block = Kovan_XAudio2Control_TakeCapture();
    for (size_t i = 0; i < block.size(); i += 2) left.push_back(block[i]);
    EXPECT_LE(movie->m_xAudio.m_uPending, kKovanMovieRingSize);
    if (movie->m_xAudio.m_uReadOffset < lastRead) ++wraps;
    lastRead = movie->m_xAudio.m_uReadOffset;
  }
  EXPECT_EQ(wraps, 1u);
  // The sound starts with the first frame's chunk; before it the voice is silent.
  const auto first = std::find_if(left.begin(), left.end(), [](float s) { return s != 0.0f; });
  ASSERT_NE(first, left.end());
  const size_t start = static_cast<size_t>(first - left.begin());
  ASSERT_GE(left.size() - start, samples);
  uint32_t wrong = 0;
  for (uint32_t n = 0; n < samples; ++n)
    if (std::abs(left[start + n] - RampSample(n) * left[start] / RampSample(0)) > 1e-4f) ++wrong;
  EXPECT_EQ(wrong, 0u);
  EXPECT_FLOAT_EQ(Kovan_Sound_GetVoice(movie->m_iEngineVoice)->GetVolume(), 1.0f);  // the master volume
}

TEST_F(Kovan_MovieSoundTest, ASeekDropsTheSoundQueuedForTheOldPosition) {
  // 8 frames a second: each frame's chunk holds 6000 samples.
  WriteSoundMovie("Seek", 48, {Ramp(kRate * 6)});
  Kovan_Movie* movie = Kovan_Movie_Create();
  ASSERT_TRUE(Kovan_Movie_Open(movie, "Seek", 5, 0));
  Kovan_Movie_Play(movie);
  Frame();
  Kovan_XAudio2Control_Step(kSamplesPerPass);  // the first chunk is being played
  std::vector<float> left;
  const auto take = [&left] {
    const std::vector<float> block = Kovan_XAudio2Control_TakeCapture();
    for (size_t i = 0; i < block.size(); i += 2) left.push_back(block[i]);
  };
  take();
  for (int pass = 0; pass < 8; ++pass) Frame();  // two more chunks wait behind it
  ASSERT_EQ(movie->m_xAudio.m_auQueuedParts.size(), 3u);
  ASSERT_TRUE(Kovan_Movie_Seek(movie, 4.0f));
  EXPECT_EQ(movie->m_xAudio.m_auQueuedParts.size(), 1u);
  EXPECT_EQ(movie->m_xAudio.m_uPending, 12000u);
  Frame();
  Kovan_XAudio2Control_Step(6000);
  take();
  ASSERT_GE(left.size(), 7500u);
  const float gain = left[0] / RampSample(0);
  // The first chunk plays to its end, then the sound goes on at 4 s.
  EXPECT_NEAR(left[5999], RampSample(5999) * gain, 1e-4f);
  EXPECT_NEAR(left[6000], RampSample(4 * kRate) * gain, 1e-4f);
  EXPECT_NEAR(left[7499], RampSample(4 * kRate + 1499) * gain, 1e-4f);
}

TEST_F(Kovan_MovieSoundTest, TheSoundPlaysPausesAndStopsWithThePicture) {
  WriteSoundMovie("Sound", 8, {Ramp(100), Ramp(kRate)});
  const int32_t voices = Kovan_Sound_GetVoiceCount();
  Kovan_Movie* movie = Kovan_Movie_Create();
  ASSERT_TRUE(Kovan_Movie_Open(movie, "Sound", 5, 2));  // no third track: silent
  EXPECT_EQ(movie->m_iEngineVoice, -1);
  Kovan_Movie_Release(movie, true);
  movie = Kovan_Movie_Create();
  ASSERT_TRUE(Kovan_Movie_Open(movie, "Sound", 5, 1));
  EXPECT_EQ(Kovan_Sound_GetVoiceCount(), voices + 1);
  const auto pass = [] {
    Frame();
    Kovan_XAudio2Control_Step(kSamplesPerPass);
    return Loudest();
  };
  EXPECT_EQ(pass(), 0.0f);  // opened, not yet playing
  Kovan_Movie_Play(movie);
  EXPECT_GT(pass(), 0.1f);
  Kovan_Movie_Pause(movie);
  pass();  // the part queued before the pause may finish
  EXPECT_EQ(pass(), 0.0f);
  Kovan_Movie_Play(movie);
  EXPECT_GT(pass(), 0.1f);
  Kovan_Movie_Release(movie, true);
  EXPECT_EQ(Kovan_Sound_GetVoiceCount(), voices);
  EXPECT_EQ(pass(), 0.0f);
}

TEST_F(Kovan_MovieSoundTest, EmittersSpreadAMonoTrackAndAStereoOneFallsBackToTheOwnOutput) {
  WriteSoundMovie("Mono", 8, {Ramp(kRate)});
  WriteSoundMovie("Stereo", 8, {Ramp(kRate, 2)});
  const int32_t voices = Kovan_Sound_GetVoiceCount();
  Kovan_Movie* mono = Kovan_Movie_Create();
  EXPECT_TRUE(Kovan_Movie_AddEmitter(mono, 1.0f, 2.0f, 3.0f, 4.0f, 40.0f));
  EXPECT_TRUE(Kovan_Movie_AddEmitter(mono, -5.0f, 0.0f, 0.0f, 2.0f, 20.0f));
  ASSERT_TRUE(Kovan_Movie_Open(mono, "Mono", 5, 0));
  EXPECT_EQ(Kovan_Sound_GetVoiceCount(), voices + 1);  // the emitters start with the first update
  Kovan_Movie_Play(mono);
  Frame();
  EXPECT_EQ(Kovan_Sound_GetVoiceCount(), voices + 3);
  ASSERT_EQ(mono->m_xAudio.m_aiEmitterVoices.size(), 2u);
  const Kovan_SoundVoice* second = Kovan_Sound_GetVoice(mono->m_xAudio.m_aiEmitterVoices[1]);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->m_bPositional, 1);
  EXPECT_EQ(second->GetPosition().x, -5.0f);
  EXPECT_NE(second->m_pxSubmix, nullptr);
  EXPECT_NE(Kovan_Sound_GetVoice(mono->m_iEngineVoice)->GetFlags() & kKovanVoiceCustomSends, 0);
  Frame();
  Frame();
  Kovan_XAudio2Control_Step(kSamplesPerPass * 2);
  EXPECT_GT(Loudest(), 0.0f);

  Kovan_Movie* stereo = Kovan_Movie_Create();
  Kovan_Movie_AddEmitter(stereo, 0.0f, 0.0f, 0.0f, 1.0f, 10.0f);
  ASSERT_TRUE(Kovan_Movie_Open(stereo, "Stereo", 6, 0));
  EXPECT_TRUE(stereo->m_xAudio.m_bOwnOutput);
  EXPECT_FALSE(stereo->m_xAudio.m_bEngineAudio);
  EXPECT_EQ(stereo->m_iEngineVoice, -1);
  Kovan_Movie_Play(stereo);
  Frame();
  EXPECT_EQ(stereo->m_xAudio.m_fOwnOutputVolume, 32768.0f);
  EXPECT_EQ(Kovan_Sound_GetVoiceCount(), voices + 3);  // nothing of its own on the graph

  Kovan_Movie_Release(mono, true);
  EXPECT_EQ(Kovan_Sound_GetVoiceCount(), voices);
  // Four emitters at most: the voice graph sends a voice to no more.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Kovan_Movie_AddEmitter(stereo, 0, 0, 0, 1, 2));
  EXPECT_FALSE(Kovan_Movie_AddEmitter(stereo, 0, 0, 0, 1, 2));
}

TEST_F(Kovan_MovieSoundTest, BadNamesAndChunksLargerThanTheRingAreRefused) {
  // One frame takes the whole track: 600000 bytes in one chunk.
  WriteSoundMovie("Huge", 1, {Ramp(300000)});
  WriteSoundMovie("Fine", 1, {Ramp(100)});
  const std::string longName(257, 'a');
  struct Case {
    std::string m_sName;
    bool m_bOpens;
  };
  const Case cases[] = {
      {"Fine", true},         {"Huge", false},
      {"../FMV/Fine", false}, {"sub/../../Fine", false},
      {"/FMV/Fine", false},   {"\\FMV\\Fine", false},
      {"C:Fine", false},      {"..", false},
      {longName, false},      {"", false},
  };
  for (const Case& c : cases) {
    Kovan_Movie* movie = Kovan_Movie_Create();
    EXPECT_EQ(Kovan_Movie_Open(movie, c.m_sName.c_str(), 5, 0), c.m_bOpens) << c.m_sName;
    EXPECT_EQ(movie->m_uState, c.m_bOpens ? kKovanMovieReady : kKovanMovieFailed) << c.m_sName;
    Kovan_Movie_Release(movie, true);
  }
  EXPECT_GE(Kovan_Movie_GetReportCount(), 9);
}
