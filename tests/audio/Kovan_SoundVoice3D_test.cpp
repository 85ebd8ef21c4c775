// The 3D rules of a voice: attenuation shapes, panning modes, near fill and Doppler.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/collision/Kovan_Physics_Environment.h"
#include "engine/world/volume/Kovan_Collision_Ray.h"
#include "tests/audio/Kovan_AudioTestSupport.h"
#include "tools/physics/Kovan_PhysicsLevelLoader.h"

namespace {

class SoundVoice3D : public Kovan_AudioTest {
 protected:
  void SetUp() override {
    Kovan_AudioTest::SetUp();
    Start(6, kKovanSpeaker51, 48000);
    LoadSample("mono", std::vector<int16_t>(4800, 1000));
    handle_ = Kovan_Sound_CreateVoice(Kovan_Hash_NameNoCase("mono"), false, false, 0);
    voice_ = Kovan_Sound_GetVoice(handle_);
    ASSERT_NE(voice_, nullptr);
  }
  int32_t handle_ = -1;
  Kovan_SoundVoice* voice_ = nullptr;
};

TEST_F(SoundVoice3D, BoxAttenuationPerAxis) {
  voice_->SetBox({1.0f, 1.0f, 1.0f}, {3.0f, 5.0f, 3.0f}, Kovan_Quaternion::Identity());
  const struct {
    Kovan_Vector3 position;  // of the voice; the listener stands at the origin
    float attenuation;
  } cases[] = {{{0.0f, 0.0f, 0.0f}, 0.0f}, {{2.0f, 0.0f, 0.0f}, 0.5f}, {{0.0f, 3.0f, 0.0f}, 0.5f},
               {{0.0f, 0.0f, 3.5f}, 1.0f}, {{2.0f, 3.0f, 0.0f}, 0.5f}};
  for (const auto& c : cases) {
    voice_->SetPosition(c.position);
    EXPECT_NEAR(voice_->GetAttenuation(), c.attenuation, 1e-5f) << c.position.x << " " << c.position.y;
  }
}

TEST_F(SoundVoice3D, PanningModes) {
  voice_->m_bPositional = 1;
  voice_->SetDistanceParams(0.0f, 20.0f);
  voice_->SetPosition({-10.0f, 0.0f, 0.0f});  // to the left, half attenuated
  // Front pair: never panned, only attenuated.
  voice_->m_ePanningMode = Kovan_PanningMode::kFrontPair;
  voice_->Update(true);
  EXPECT_FLOAT_EQ(voice_->GetSpeakerGain(0), 0.5f);
  EXPECT_FLOAT_EQ(voice_->GetSpeakerGain(1), 0.5f);
  EXPECT_FLOAT_EQ(voice_->GetSpeakerGain(4), 0.0f);
  // By position on 5.1 (spread pi/2): the left pair hears it, the right pair does not.
  voice_->m_ePanningMode = Kovan_PanningMode::kByPosition;
  voice_->Update(true);
  EXPECT_NEAR(voice_->GetSpeakerGain(0), 0.5f * 0.5f, 1e-4f);
  EXPECT_NEAR(voice_->GetSpeakerGain(4), 0.5f * 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(voice_->GetSpeakerGain(1), 0.0f);
  EXPECT_FLOAT_EQ(voice_->GetSpeakerGain(3), 0.0f);  // low frequency is never panned
  // Near fill at attenuation 0.1: every speaker at least 0.5 before the factor 0.9.
  voice_->m_bNearFill = 1;
  voice_->SetDistanceParams(0.0f, 100.0f);
  voice_->SetPosition({-8.0f, 0.0f, 0.0f});
  voice_->SetPosition({-10.0f, 0.0f, 0.0f});
  voice_->Update(true);
  EXPECT_NEAR(voice_->GetSpeakerGain(1), 0.5f * 0.9f, 1e-4f);
  // Fixed pan to the right, attenuated by the voice's distance.
  voice_->m_ePanningMode = Kovan_PanningMode::kFixedPan;
  voice_->SetPan({1.0f, 0.0f});
  voice_->Update(true);
  EXPECT_GT(voice_->GetSpeakerGain(1), voice_->GetSpeakerGain(0));
  EXPECT_NEAR(voice_->GetSpeakerGain(1), 0.5f * 0.9f, 1e-4f);
}

TEST_F(SoundVoice3D, AFixedPanIsHeardOnAVoiceWithoutAPosition) {
  voice_->m_bPositional = 0;
  voice_->SetDistanceParams(0.0f, 20.0f);
  voice_->SetPosition({-10.0f, 0.0f, 0.0f});  // would attenuate by half, were it positional
  voice_->m_ePanningMode = Kovan_PanningMode::kFixedPan;
  voice_->SetPan({1.0f, 0.0f});
  voice_->Update(true);
  // Straight right lies half the 5.1 spread from the front right speaker: its pan gain is
  // one half, taken whole, not halved again by the distance.
  EXPECT_NEAR(voice_->GetSpeakerGain(1), 0.5f, 1e-4f);
  EXPECT_GT(voice_->GetSpeakerGain(1), voice_->GetSpeakerGain(0));
}

// A voice without a position is heard in every panning mode, unattenuated: to the left it
// stands 45 degrees from the left pair of 5.1, a pan to the right 45 degrees from the right
// pair, a pan ahead 45 degrees from the front pair and square on the centre.
TEST_F(SoundVoice3D, EveryPanningModeIsHeardOnAVoiceWithoutAPosition) {
  const struct {
    const char* name;
    Kovan_PanningMode mode;
    Kovan_Vector2 pan;
    float frontLeft, frontRight, centre, backLeft, backRight;
  } cases[] = {
      {"the front pair", Kovan_PanningMode::kFrontPair, {}, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f},
      {"by where it stands, on the left", Kovan_PanningMode::kByPosition, {}, 0.5f, 0.0f, 0.0f, 0.5f, 0.0f},
      {"a pan to the right", Kovan_PanningMode::kFixedPan, {1.0f, 0.0f}, 0.0f, 0.5f, 0.0f, 0.0f, 0.5f},
      {"a pan ahead", Kovan_PanningMode::kFixedPan, {0.0f, 1.0f}, 0.5f, 0.5f, 1.0f, 0.0f, 0.0f},
  };
  voice_->m_bPositional = 0;
  voice_->SetDistanceParams(0.0f, 20.0f);
  voice_->SetPosition({-10.0f, 0.0f, 0.0f});  // would attenuate by half, were it positional
  for (const auto& c : cases) {
    voice_->m_ePanningMode = c.mode;
    if (c.mode == Kovan_PanningMode::kFixedPan) voice_->SetPan(c.pan);
    voice_->Update(true);
    EXPECT_NEAR(voice_->GetSpeakerGain(0), c.frontLeft, 1e-3f) << c.name;
    EXPECT_NEAR(voice_->GetSpeakerGain(1), c.frontRight, 1e-3f) << c.name;
    EXPECT_NEAR(voice_->GetSpeakerGain(2), c.centre, 1e-3f) << c.name;
    EXPECT_FLOAT_EQ(voice_->GetSpeakerGain(3), 0.0f) << c.name << ": low frequency is never panned";
    EXPECT_NEAR(voice_->GetSpeakerGain(4), c.backLeft, 1e-3f) << c.name;
    EXPECT_NEAR(voice_->GetSpeakerGain(5), c.backRight, 1e-3f) << c.name;
  }
}

TEST_F(SoundVoice3D, DopplerFollowsTheMotions) {
  voice_->m_bPositional = 1;
  voice_->m_ePanningMode = Kovan_PanningMode::kByPosition;
  voice_->SetDoppler(1);
  voice_->SetPosition({0.0f, 0.0f, 20.0f});
  voice_->SetPosition({0.0f, 0.0f, 18.0f});  // coming closer by 2 units a frame
  EXPECT_NEAR(voice_->GetDopplerFactor(), 11.0f / 9.0f, 1e-5f);
  voice_->SetPosition({0.0f, 0.0f, 10.0f});  // a jump: no motion
  EXPECT_FLOAT_EQ(voice_->GetDopplerFactor(), 1.0f);
  voice_->SetPitch(1.5f);
  Kovan_Test_AudioTimes().timeScale = 0.5f;
  EXPECT_FLOAT_EQ(voice_->GetFrequencyRatio(), 0.75f);
  voice_->SetPausable(0);  // real-time voices ignore the game clock
  EXPECT_FLOAT_EQ(voice_->GetFrequencyRatio(), 1.5f);
}

TEST_F(SoundVoice3D, SwitchesChangeOnlyWhileStopped) {
  voice_->SetReverbSend(1);
  EXPECT_TRUE(voice_->GetReverbSend());
  voice_->Play();
  voice_->SetReverbSend(0);
  EXPECT_TRUE(voice_->GetReverbSend());
  // Without reverb submixes the reverb and effect-chain switches stay off.
  Kovan_Audio_Shutdown();
  Start(2, kKovanSpeakerStereo, 96000);
  LoadSample("mono", std::vector<int16_t>(10, 1));
  Kovan_SoundVoice* other = Kovan_Sound_GetVoice(Kovan_Sound_CreateVoice(Kovan_Hash_NameNoCase("mono"), false, false, 0));
  other->SetReverbSend(1);
  other->SetEffectChain(1);
  EXPECT_FALSE(other->GetReverbSend());
  EXPECT_FALSE(other->GetEffectChain());
}

TEST_F(SoundVoice3D, ALoopingSampleLoopsForever) {
  Kovan_Audio_Shutdown();
  Start();
  const std::vector<int16_t> samples = {100, 200, 300};
  LoadSample("looped", samples, 1, 48000, 1);
  EXPECT_EQ(Kovan_Sound_FindSample(Kovan_Hash_NameNoCase("looped"))->m_xBuffer.loopCount, 255u);
  Kovan_SoundVoice* voice = Kovan_Sound_GetVoice(Kovan_Sound_CreateVoice(Kovan_Hash_NameNoCase("looped"), false, false, 0));
  voice->Play();
  const std::vector<float> out = Frame(9);
  for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(out[2 * i], Kovan_Test_Float(samples[i % 3])) << i;
}

}  // namespace

namespace {

float HalfOcclusion(const Kovan_Collision_RayResult&) { return 0.5f; }

class SoundVoiceOcclusion : public Kovan_AudioTest {
 protected:
  void SetUp() override {
    Kovan_AudioTest::SetUp();
    Start();
    // A wall across the line from the listener (origin) to z = 10, at z = 5, wound to
    // face the listener (faces are met from their front).
    Kovan_ToolPhenMesh wall;
    wall.m_axVertices = {{-5.0f, -5.0f, 5.0f}, {5.0f, -5.0f, 5.0f}, {5.0f, 5.0f, 5.0f}, {-5.0f, 5.0f, 5.0f}};
    wall.m_axFaces = {{0, 3, 2, 1}};
    wall.m_auFaceFlags = {0};
    Kovan_ToolPhen level;
    level.m_axMeshes.push_back(wall);
    ASSERT_TRUE(Kovan_PhysicsLevelLoader_Load(level));
    LoadSample("mono", std::vector<int16_t>(4800, 1000));
  }
  void TearDown() override {
    Kovan_SoundVoice_SetOcclusionHooks(nullptr, nullptr);
    Kovan_Physics_GetEnvironment().Free();
    Kovan_AudioTest::TearDown();
  }
  static Kovan_SoundVoice* OccludedVoice(const Kovan_Vector3& position) {
    Kovan_SoundVoice* voice = Kovan_Sound_GetVoice(Kovan_Sound_CreateVoice(Kovan_Hash_NameNoCase("mono"), true, false, 0));
    voice->m_bPositional = 1;
    voice->SetOcclusionFilter(1);
    voice->SetPosition(position);
    voice->Play();  // its forced update computes the occlusion at once
    return voice;
  }
};

TEST_F(SoundVoiceOcclusion, AWallBetweenListenerAndVoiceOccludes) {
  Kovan_SoundVoice_SetOcclusionHooks(nullptr, &HalfOcclusion);
  Kovan_SoundVoice* behind = OccludedVoice({0.0f, 0.0f, 10.0f});
  EXPECT_FLOAT_EQ(behind->GetSameZoneOcclusion(), 0.5f);
  EXPECT_FLOAT_EQ(behind->GetCrossZoneOcclusion(), 0.0f);
  ASSERT_NE(behind->m_pxOcclusionSubmix, nullptr);
  Kovan_XAudio2FilterParameters filter;
  behind->m_pxOcclusionSubmix->GetFilterParameters(&filter);
  EXPECT_NEAR(filter.frequency, (1.0f - std::pow(0.5f, 0.3f)) * 0.95f + 0.05f, 1e-5f);
  Kovan_SoundVoice* beside = OccludedVoice({20.0f, 0.0f, 10.0f});
  EXPECT_FLOAT_EQ(beside->GetSameZoneOcclusion(), 0.0f);
}

TEST_F(SoundVoiceOcclusion, WithoutAHookHitsDoNotOcclude) {
  Kovan_SoundVoice* behind = OccludedVoice({0.0f, 0.0f, 10.0f});
  EXPECT_FLOAT_EQ(behind->GetSameZoneOcclusion(), 0.0f);
}

}  // namespace
