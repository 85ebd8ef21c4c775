// Voices through the back end and the voice graph, checked on the capture sink.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/audio/Kovan_AudioTestSupport.h"

namespace {

// Creates voices from short PCM samples, steps the graph by a chosen number of frames and compares
// the interleaved capture with values worked out from the samples. Frame updates the engine first
// and renders afterwards, so a change to a voice, the clock or the mute state shows in the next
// call. The clock is shared by the tests, and SetUp puts it back. The other tests cover device
// layouts, samples that cannot be played and calls made without an engine.
class AudioVoices : public Kovan_AudioTest {};

// A device to start on and what the graph should make of it: whether the reverb submixes exist,
// and the speaker total, which follows the mask and not the channel count. Three channels with two
// named speakers give 2.
struct DeviceCase {
  uint32_t channels;
  uint32_t mask;
  uint32_t rate;
  bool reverb;
  int32_t speakers;
};

TEST_F(AudioVoices, GraphFollowsTheDevice) {
  const DeviceCase cases[] = {
      {2, kKovanSpeakerStereo, 48000, true, 2},
      {6, kKovanSpeaker51, 48000, true, 6},
      {2, kKovanSpeakerStereo, 96000, false, 2},
      // Bits 11 and above name no speaker.
      {3, kKovanSpeakerStereo | (1u << 11), 44100, true, 2},
  };
  for (const DeviceCase& c : cases) {
    SCOPED_TRACE(c.rate);
    Start(c.channels, c.mask, c.rate);
    EXPECT_EQ(Kovan_XAudio2_GetReverbSubmix(0) != nullptr, c.reverb);
    EXPECT_EQ(Kovan_XAudio2_GetReverbSubmix(1) != nullptr, c.reverb);
    ASSERT_NE(Kovan_XAudio2_GetEnvironmentSubmix(0), nullptr);
    ASSERT_NE(Kovan_XAudio2_GetEnvironmentSubmix(1), nullptr);
    EXPECT_EQ(Kovan_Audio_GetSpeakerTotal(), c.speakers);
    if (c.reverb) {
      // Reverb A feeds both environment submixes, B the mastering voice.
      const auto outputs = Kovan_XAudio2_GetReverbSubmix(0)->GetOutputVoices();
      // Checked before the outputs are indexed below.
      ASSERT_EQ(outputs.size(), 2u);
      EXPECT_EQ(outputs[0], Kovan_XAudio2_GetEnvironmentSubmix(0));
      EXPECT_EQ(Kovan_XAudio2_GetReverbSubmix(1)->GetOutputVoices()[0], Kovan_XAudio2_GetMasteringVoice());
    }
    // An init while audio is running starts nothing, so without this the next case would still see
    // the previous device's graph.
    Kovan_Audio_Shutdown();
  }
}

TEST_F(AudioVoices, ABrokenOrEmptySampleGetsNoVoice) {
  Start();
  const std::vector<int16_t> samples = {1, 2, 3};
  // Loading does not judge the format: zero channels or a zero rate load without complaint, and
  // the refusal comes when a voice is asked for.
  EXPECT_TRUE(LoadSample("noChannels", samples, 0));
  EXPECT_TRUE(LoadSample("noRate", samples, 1, 0));
  EXPECT_TRUE(LoadSample("fine", samples));
  EXPECT_FALSE(LoadSample("fine", {9, 9}));  // the first data stay
  EXPECT_EQ(Kovan_Sound_CreateVoice(Kovan_Hash_NameNoCase("noChannels"), false, false, 0), -1);
  EXPECT_EQ(Kovan_Sound_CreateVoice(Kovan_Hash_NameNoCase("noRate"), false, false, 0), -1);
  EXPECT_EQ(Kovan_Sound_CreateVoice(Kovan_Hash_NameNoCase("missing"), false, false, 0), -1);
  // Three 16-bit samples are 6 bytes; the refused second load would have left 4.
  EXPECT_EQ(Kovan_Sound_FindSample(Kovan_Hash_NameNoCase("fine"))->m_xBuffer.audioBytes, 6u);
  EXPECT_GE(Kovan_Sound_CreateVoice(Kovan_Hash_NameNoCase("fine"), false, false, 0), 0);
  Kovan_XAudio2Control_ForceFailure(Kovan_XAudio2Fault::CreateSourceVoice, true);
  EXPECT_EQ(Kovan_Sound_CreateVoice(Kovan_Hash_NameNoCase("fine"), false, false, 0), -1);
  // The remaining voice is the one created just before the fault was forced.
  EXPECT_EQ(Kovan_Sound_GetVoiceCount(), 1);  // the failed one gave its handle back
}

// A voice of the named sample, set up by the caller and played.
Kovan_SoundVoice* PlayVoice(const char* name, int32_t* handle, float volume) {
  *handle = Kovan_Sound_CreateVoice(Kovan_Hash_NameNoCase(name), false, false, 0);
  // The handle is written even when creation fails, so the caller then has -1 together with a null
  // return.
  Kovan_SoundVoice* voice = Kovan_Sound_GetVoice(*handle);
  if (voice == nullptr) return nullptr;
  voice->SetVolume(volume);
  voice->Play();
  return voice;
}

TEST_F(AudioVoices, VolumesSumSampleForSample) {
  Start();
  const std::vector<int16_t> a = Kovan_Test_Ramp(600, 37);
  // A negative step gives negative samples, so the sum is tested with both signs. At i = 100 the
  // samples are 3700 and -5300, and the mix is (1850 - 1325) / 32768, about 0.016.
  const std::vector<int16_t> b = Kovan_Test_Ramp(600, -53);
  LoadSample("a", a);
  LoadSample("b", b);
  int32_t ha = -1, hb = -1;
  ASSERT_NE(PlayVoice("a", &ha, 0.5f), nullptr);
  ASSERT_NE(PlayVoice("b", &hb, 0.25f), nullptr);
  const std::vector<float> out = Frame(600);
  for (int i = 0; i < 600; ++i) {
    const float expected = 0.5f * Kovan_Test_Float(a[i]) + 0.25f * Kovan_Test_Float(b[i]);
    ASSERT_FLOAT_EQ(out[2 * i], expected) << i;
    ASSERT_FLOAT_EQ(out[2 * i + 1], expected) << i;
  }
}

TEST_F(AudioVoices, ASourceStraightAheadOnStereo) {
  Start();
  const std::vector<int16_t> samples(480, 16384);
  LoadSample("ahead", samples);
  const int32_t handle = Kovan_Sound_CreateVoice(Kovan_Hash_NameNoCase("ahead"), false, false, 0);
  Kovan_SoundVoice* voice = Kovan_Sound_GetVoice(handle);
  voice->m_bPositional = 1;
  voice->m_ePanningMode = Kovan_PanningMode::kByPosition;
  voice->SetPosition({0.0f, 0.0f, 10.0f});
  voice->Play();
  // A third of pi is 60 degrees and 0.9 pi is 162 degrees, so the gain is 1 - 60 / 162 = 0.6296.
  // The wave is a constant 0.5, which makes each channel about 0.3148.
  const float gain = 1.0f - (std::numbers::pi_v<float> / 3.0f) / (0.9f * std::numbers::pi_v<float>);
  // Read before the first Frame, so the gains have to be up to date without an audio update.
  EXPECT_NEAR(voice->GetSpeakerGain(0), 0.6296f, 1e-4f);
  EXPECT_NEAR(voice->GetSpeakerGain(1), 0.6296f, 1e-4f);
  const std::vector<float> out = Frame();
  EXPECT_NEAR(out[0], 0.5f * gain, 1e-5f);
  EXPECT_NEAR(out[1], 0.5f * gain, 1e-5f);
  // To the right, the left speaker falls silent.
  voice->SetPosition({10.0f, 0.0f, 0.0f});
  Frame();
  EXPECT_GT(voice->GetSpeakerGain(1), voice->GetSpeakerGain(0));
}

TEST_F(AudioVoices, SphereAttenuationEdges) {
  Start();
  LoadSample("s", {1, 2, 3});
  Kovan_SoundVoice* voice = Kovan_Sound_GetVoice(Kovan_Sound_CreateVoice(Kovan_Hash_NameNoCase("s"), false, false, 0));
  // Attenuation is the loss, not the gain: 0 up to 5 units, 1 from 30 units, linear between. At
  // 17.5 it is (17.5 - 5) / 25 = 0.5.
  voice->SetDistanceParams(5.0f, 30.0f);
  const struct {
    float distance;
    float attenuation;
  } cases[] = {{5.0f, 0.0f}, {30.0f, 1.0f}, {17.5f, 0.5f}, {30.5f, 1.0f}, {0.0f, 0.0f}};
  for (const auto& c : cases) {
    voice->SetPosition({0.0f, 0.0f, c.distance});
    EXPECT_NEAR(voice->GetAttenuation(), c.attenuation, 1e-5f) << c.distance;
  }
  // A jump of more than 5 units is no motion.
  voice->SetPosition({0.0f, 0.0f, 20.0f});
  EXPECT_EQ(voice->GetMotion().LengthSquared(), 0.0f);
  voice->SetPosition({0.0f, 0.0f, 18.0f});
  // Motion is the old position minus the new one, 20 - 18 = 2, so it is positive while the source
  // comes nearer.
  EXPECT_FLOAT_EQ(voice->GetMotion().z, 2.0f);
  voice->SetPosition({NAN, 0.0f, 0.0f});
  // A position with a NaN in it is refused whole, and the previous one stays.
  EXPECT_FLOAT_EQ(voice->GetPosition().z, 18.0f);
}

TEST_F(AudioVoices, PitchTwoPlaysEverySecondSample) {
  Start();
  const std::vector<int16_t> samples = Kovan_Test_Ramp(960, 11);
  LoadSample("ramp", samples);
  int32_t handle = -1;
  Kovan_SoundVoice* voice = PlayVoice("ramp", &handle, 1.0f);
  voice->SetPitch(2.0f);
  voice->Play();
  const std::vector<float> out = Frame();
  // The two indices look alike but differ in meaning: out[2 * i] is the left channel of frame i,
  // samples[2 * i] is every second input sample. The 960 samples just fill the 480 frames.
  for (int i = 0; i < 480; ++i) ASSERT_FLOAT_EQ(out[2 * i], Kovan_Test_Float(samples[2 * i])) << i;
}

TEST_F(AudioVoices, ATooLowRatioHoldsTheVoiceUntilItRises) {
  Start();
  const std::vector<int16_t> samples = Kovan_Test_Ramp(2000, 7);
  LoadSample("held", samples);
  int32_t handle = -1;
  Kovan_SoundVoice* voice = PlayVoice("held", &handle, 1.0f);
  std::vector<float> out = Frame(100);
  EXPECT_FLOAT_EQ(out[2 * 99], Kovan_Test_Float(samples[99]));
  // With the game clock at 0 the voice's ratio falls too low to play, so the voice is stopped and
  // marked as held, apart from a pause by the caller.
  Kovan_Test_AudioTimes().timeScale = 0.0f;  // the game clock stands still
  out = Frame(100);
  EXPECT_TRUE(voice->IsClockHeld());
  for (float sample : out) ASSERT_EQ(sample, 0.0f);
  Kovan_Test_AudioTimes().timeScale = 1.0f;
  out = Frame(100);
  EXPECT_FALSE(voice->IsClockHeld());
  // Sample 100 follows directly on sample 99 heard before the hold, so the silent frames used up
  // none of the wave.
  EXPECT_FLOAT_EQ(out[0], Kovan_Test_Float(samples[100]));  // resumes where it was held
  // A caller pause on top of a hold keeps it stopped after the hold ends.
  Kovan_Test_AudioTimes().timeScale = 0.0f;
  Frame(10);
  voice->Pause();
  Kovan_Test_AudioTimes().timeScale = 1.0f;
  out = Frame(10);
  for (float sample : out) ASSERT_EQ(sample, 0.0f);
}

TEST_F(AudioVoices, MutedIsSilence) {
  Start();
  // A constant, long wave: it has no zero samples and outlasts the 970 frames stepped here, so
  // silence can come only from the mute.
  const std::vector<int16_t> samples(4800, 8000);
  LoadSample("loud", samples);
  int32_t handle = -1;
  PlayVoice("loud", &handle, 1.0f);
  EXPECT_NE(Frame()[0], 0.0f);
  Kovan_Sound_MuteAll();
  for (float sample : Frame()) ASSERT_EQ(sample, 0.0f);
  Kovan_Sound_UnmuteAll();
  EXPECT_NE(Frame(10)[0], 0.0f);
}

TEST_F(AudioVoices, StereoToRearFeedsTheBackPair) {
  Start(6, kKovanSpeaker51, 48000);
  std::vector<int16_t> frames;
  for (int i = 0; i < 10; ++i) {
    frames.push_back(8192);
    frames.push_back(-8192);
  }
  LoadSample("stereo", frames, 2);
  const int32_t handle = Kovan_Sound_CreateVoice(Kovan_Hash_NameNoCase("stereo"), false, false, 0);
  Kovan_SoundVoice* voice = Kovan_Sound_GetVoice(handle);
  voice->SetStereoToRear(1);
  voice->Play();
  const std::vector<float> out = Frame(1);
  // 8192 / 32768 is 0.25. Slots 4 and 5 repeat the front pair 0 and 1 at full level, and the two
  // slots between stay silent.
  const float expected[6] = {0.25f, -0.25f, 0.0f, 0.0f, 0.25f, -0.25f};
  for (int c = 0; c < 6; ++c) EXPECT_FLOAT_EQ(out[c], expected[c]) << c;
}

TEST_F(AudioVoices, UpdateAndShutdownBeforeInitDoNothing) {
  Kovan_Audio_Update(kKovanAudioUpdateAll);
  Kovan_Audio_Reset();
  Kovan_Audio_Shutdown();
  EXPECT_FALSE(Kovan_Audio_IsInitialised());
  Start();
  // The engine's address is kept so that the second init can be seen not to have replaced it.
  Kovan_XAudio2Engine* engine = Kovan_XAudio2_GetEngine();
  Kovan_Audio_Init();  // a second init starts nothing
  EXPECT_EQ(Kovan_XAudio2_GetEngine(), engine);
}

TEST_F(AudioVoices, WithoutAnEngineVoicesFailSoftly) {
  // Has to be set before Start, because the init creates the mastering voice.
  Kovan_XAudio2Control_ForceFailure(Kovan_XAudio2Fault::CreateMasteringVoice, true);
  Start();
  // Audio counts as initialised even though there is no engine, so this flag does not tell whether
  // voices can be created.
  EXPECT_TRUE(Kovan_Audio_IsInitialised());
  EXPECT_EQ(Kovan_XAudio2_GetEngine(), nullptr);
  LoadSample("x", {1, 2});
  EXPECT_EQ(Kovan_Sound_CreateVoice(Kovan_Hash_NameNoCase("x"), false, false, 0), -1);
  Kovan_Audio_Update(kKovanAudioUpdateAll);
}

}  // namespace
