#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "engine/render/lighting/Kovan_Fog.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/objects/BH_SenderChecks.h"
#include "game/objects/BH_WorldEnvironment.h"
#include "tests/fx/Kovan_FxTestSupport.h"
#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/fx/Kovan_EnvironmentChunkWriter.h"

namespace {

class WorldEnvironment : public testing::Test {
 protected:
  void TearDown() override {
    BH_WorldEnvironment_Reset();
    Kovan_Fog_SetCurrent(Kovan_FogSettings{});
    Kovan_Fog_SetEnabled(false);
  }
  // Message 0x804A from this machine: every fog value given, near and far as asked.
  bool Send(float blendTime, uint32_t flags, float fogNear, int32_t texture = 0, uint32_t colour = 0xFF204060u) {
    Kovan_ByteWriter payload;
    payload.U32(0).F32(blendTime).I32(texture).U32(0x1234u).U32(flags);
    payload.F32(fogNear).F32(fogNear * 10.0f).U32(colour).F32(0.5f).F32(0.25f);
    m_auBytes = payload.Bytes();
    Kovan_Message message{};
    message.m_uId = kBHMsgWorldEnvironment;
    message.m_uLength = static_cast<uint32_t>(m_auBytes.size());
    message.m_pPayload = m_auBytes.data();
    return BH_WorldEnvironment_HandleMessage(message);
  }
  static constexpr uint32_t kAllFog = kBHEnvFogNear | kBHEnvFogFar | kBHEnvFogColour | kBHEnvFogFactor |
                                      kBHEnvFogDensity;
  std::vector<uint8_t> m_auBytes;
};

TEST_F(WorldEnvironment, ABlendOfNoTimeChangesTheFogAtOnce) {
  ASSERT_TRUE(Send(0.0f, kAllFog | kBHEnvSetFog | kBHEnvFogOn, 30.0f));
  EXPECT_TRUE(Kovan_Fog_IsEnabled());
  EXPECT_FLOAT_EQ(Kovan_Fog_GetCurrent().m_fNear, 30.0f);
  EXPECT_FLOAT_EQ(Kovan_Fog_GetCurrent().m_fFar, 300.0f);
  EXPECT_FLOAT_EQ(Kovan_Fog_GetCurrent().m_fDensity, 0.25f);
}

TEST_F(WorldEnvironment, ATwoSecondBlendReachesItsFogAtTwoSeconds) {
  ASSERT_TRUE(Send(0.0f, kAllFog, 20.0f));
  ASSERT_TRUE(Send(2.0f, kBHEnvFogNear | kBHEnvFogFar | kBHEnvSetWeather | kBHEnvWeatherOn, 60.0f));
  EXPECT_FLOAT_EQ(Kovan_Fog_GetCurrent().m_fNear, 20.0f);
  BH_WorldEnvironment_Update(1.0f);
  EXPECT_FLOAT_EQ(Kovan_Fog_GetCurrent().m_fNear, 40.0f);
  BH_WorldEnvironment_Update(1.0f);
  EXPECT_FLOAT_EQ(Kovan_Fog_GetCurrent().m_fNear, 60.0f);
  EXPECT_FLOAT_EQ(Kovan_Fog_GetCurrent().m_fFar, 600.0f);
  BH_WorldEnvironment_Update(0.5f);
  EXPECT_EQ(BH_WorldEnvironment_Get().m_fBlendTime, 0.0f);
  EXPECT_TRUE(BH_WorldEnvironment_Get().m_bWeatherOn);
  EXPECT_FALSE(BH_WorldEnvironment_Get().m_bWeatherWasOn);
}

TEST_F(WorldEnvironment, TheWeatherTextureAndEffectChangeOnlyWhenFlagged) {
  ASSERT_TRUE(Send(0.0f, kBHEnvNewWeatherTexture, 1.0f, 3));
  ASSERT_TRUE(Send(0.0f, kBHEnvNewWeatherEffect, 1.0f, 1));
  EXPECT_EQ(BH_WorldEnvironment_Get().m_iTexture, 3);
  EXPECT_EQ(BH_WorldEnvironment_Get().m_iPreviousTexture, 0);
  EXPECT_EQ(BH_WorldEnvironment_Get().m_uWeatherTemplate, 0x1234u);
}

TEST_F(WorldEnvironment, ColoursBlendByteByByteAndRound) {
  const BH_EnvironmentSettings black{1.0f, 2.0f, 0xFF000000u, 0.0f, 1.0f};
  const BH_EnvironmentSettings white{3.0f, 2.0f, 0xFFFFFFFFu, 1.0f, 1.0f};
  const BH_EnvironmentSettings half = BH_EnvironmentSettings::Blend(black, white, 0.5f);
  EXPECT_EQ(half.m_uFogColour, 0xFF808080u);
  EXPECT_FLOAT_EQ(half.m_fFogNear, 2.0f);
  EXPECT_FLOAT_EQ(BH_EnvironmentSettings::Blend(black, white, 1.5f).m_fFogNear, 3.0f);
  EXPECT_FLOAT_EQ(BH_EnvironmentSettings::Blend(black, white, -1.0f).m_fFogFactor, 0.0f);
}

TEST_F(WorldEnvironment, OnlyTheHostIsHeardAndAShortPayloadIsRefused) {
  struct Case {
    int32_t m_iMachine;
    bool m_bHost;
    bool m_bAccepted;
  };
  for (const Case& c : {Case{0, true, true}, Case{0, false, true}, Case{1, false, true}, Case{2, true, false}}) {
    EXPECT_EQ(BH_SenderCheck_IsFromHostOrSelf(c.m_iMachine, c.m_bHost), c.m_bAccepted) << c.m_iMachine << c.m_bHost;
  }
  const uint32_t before = BH_WorldEnvironment_RefusedCount();
  uint8_t shortPayload[36] = {};
  Kovan_Message message{};
  message.m_uId = kBHMsgWorldEnvironment;
  message.m_uLength = sizeof(shortPayload);
  message.m_pPayload = shortPayload;
  EXPECT_FALSE(BH_WorldEnvironment_HandleMessage(message));
  EXPECT_EQ(BH_WorldEnvironment_RefusedCount(), before + 1);
}

// The weather effect on the particle system: one per view, above its camera.
class WeatherEffects : public Kovan_FxTest {
 protected:
  void SetUp() override {
    Kovan_FxTest::SetUp();
    Kovan_PFXEmitterDesc emitter;
    emitter.m_afEmissionRate = {10.0f};
    ASSERT_TRUE(LoadEffect({}, emitter, {}));
  }
  void TearDown() override {
    BH_WorldEnvironment_Reset();
    Kovan_FxTest::TearDown();
  }
  void Change(uint32_t flags) {
    Kovan_EnvWorldChange change;
    change.m_uEffect = Hash("fx");
    change.m_uFlags = flags;
    m_auBytes = Kovan_EnvMessage_WorldChange(change);
    Kovan_Message message{};
    message.m_uId = kBHMsgWorldEnvironment;
    message.m_uLength = static_cast<uint32_t>(m_auBytes.size());
    message.m_pPayload = m_auBytes.data();
    ASSERT_TRUE(BH_WorldEnvironment_HandleMessage(message));
  }
  static Kovan_PFX_Effect* Weather() { return Live(BH_WorldEnvironment_Get().m_auWeatherEffects[0]); }
  std::vector<uint8_t> m_auBytes;
};

TEST_F(WeatherEffects, TheEffectFollowsTheCameraAndRestartsAfterANewTemplateStopsIt) {
  BH_WorldEnvironment_Update(0.0f);
  EXPECT_EQ(BH_WorldEnvironment_Get().m_auWeatherEffects[0], 0u) << "no template, no effect";
  Change(kBHEnvNewWeatherEffect);
  BH_WorldEnvironment_Update(0.0f);
  ASSERT_NE(Weather(), nullptr);
  EXPECT_EQ(Weather()->GetFlags() & kKovanPFXViewportBits, 1u) << "view 0 alone";
  Kovan_Vector3 at;
  ASSERT_TRUE(Weather()->GetPosition(&at));
  EXPECT_FLOAT_EQ(at.y, -kBHWeatherEffectOffset);
  Change(kBHEnvNewWeatherEffect);
  EXPECT_NE(Weather()->GetState(), kKovanPFXRunning);
  BH_WorldEnvironment_Update(0.0f);
  EXPECT_EQ(Weather()->GetState(), kKovanPFXRunning);
  BH_WorldEnvironment_Reset();
  EXPECT_EQ(BH_WorldEnvironment_Get().m_auWeatherEffects[0], 0u);
}

}  // namespace
