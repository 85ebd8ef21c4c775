// The lights particle effects give off: a lone light at the effect that follows the
// template's light curves through the run and goes once its radius curve has nothing
// positive left ahead, one light per live particle at the particle (its age read on the
// curves), none for an effect spawned without lights; every one of them found by the
// nearest-light query around it. An effect that outlives a level reset (which clears the
// light pool) never moves or removes a light another owner made after the reset.
#include <gtest/gtest.h>

#include <vector>

#include "engine/fx/Kovan_PFX_EffectLights.h"
#include "engine/render/lighting/Kovan_Light.h"
#include "tests/fx/Kovan_FxTestSupport.h"

namespace {

constexpr float kRed = 1.0f, kGreen = 0.5f, kBlue = 0.25f;

void ExpectAt(const Kovan_Vector3& actual, const Kovan_Vector3& expected) {
  EXPECT_FLOAT_EQ(actual.x, expected.x);
  EXPECT_FLOAT_EQ(actual.y, expected.y);
  EXPECT_FLOAT_EQ(actual.z, expected.z);
}

class PFXEffectLights : public Kovan_FxTest {
 protected:
  void SetUp() override {
    Kovan_FxTest::SetUp();
    Kovan_Light_SystemInit();
  }
  void TearDown() override {
    Kovan_PFX_ClearEffects();
    Kovan_Light_SystemShutdown();
    Kovan_FxTest::TearDown();
  }
  // An effect of 1 s with lights of the radius samples (the colour constant) and the
  // flags, its one emitter bursting `particles` particles of a 1 s life that stay put.
  Kovan_PFX_Effect* SpawnLit(const std::vector<float>& radius, uint32_t flags, uint32_t particles = 0,
                             uint16_t spawnFlags = 0xF) {
    Kovan_PFXParticleDesc particle;
    particle.m_uFlags = kKovanPFXParticleStatic;
    Kovan_PFXEmitterDesc emitter;
    emitter.m_uFlags = kKovanPFXEmitterBurst;
    emitter.m_uMaximumParticles = particles;
    emitter.m_fDuration = 5.0f;
    Kovan_PFXEffectDesc effect;
    effect.m_uFlags = kKovanPFXEffectLights | flags;
    effect.m_afLightColour = {kRed, kGreen, kBlue, 1.0f};
    effect.m_afLightRadius = radius;
    if (!LoadEffect(particle, emitter, effect)) return nullptr;
    return Live(Spawn(spawnFlags));
  }
  void Frame(float dt) {
    NextFrame(dt);
    Kovan_PFX_Update();
    Kovan_PFX_FlushUpdates();
  }
  // Whether the nearest-light query around the point finds the light.
  static bool Gathered(const Kovan_Light* light, const Kovan_Vector3& point) {
    const Kovan_Vector3 reach{0.5f, 0.5f, 0.5f};
    const Kovan_NearestLightList& list =
        Kovan_Light_GatherNearest(Kovan_Bounds::FromMinMax(point - reach, point + reach), point, false, true,
                                  kKovanMaxNearestLights);
    for (int32_t i = 0; i < list.m_iCount; ++i)
      if (list.m_axEntries[i].m_pxLight == light) return true;
    return false;
  }
};

TEST_F(PFXEffectLights, ALoneLightFollowsTheCurvesAndGoesWhenTheRadiusEndsAtZero) {
  // Radius 4 at 0 and 1/3, 0 from 2/3: at 0.5 it is halfway down.
  Kovan_PFX_Effect* effect = SpawnLit({4.0f, 4.0f, 0.0f, 0.0f}, 0);
  ASSERT_NE(effect, nullptr);
  ASSERT_EQ(effect->GetLights().GetCount(), 1u);
  EXPECT_EQ(Kovan_Light_CountDynamic(), 1);
  for (int32_t frame = 0; frame < 5; ++frame) Frame(0.1f);
  const Kovan_Light* light = effect->GetLights().GetLight(0);
  ASSERT_NE(light, nullptr);
  EXPECT_NEAR(light->m_fRadius, 2.0f, 1e-4f);
  EXPECT_FLOAT_EQ(light->m_xColour.x, kRed);
  EXPECT_FLOAT_EQ(light->m_xColour.y, kGreen);
  EXPECT_FLOAT_EQ(light->m_xColour.z, kBlue);
  ExpectAt(light->m_xPosition, effect->GetPositionRef());
  EXPECT_TRUE(Gathered(light, effect->GetPositionRef()));
  for (int32_t frame = 0; frame < 2; ++frame) Frame(0.1f);  // 0.7: nothing positive ahead
  EXPECT_EQ(effect->GetLights().GetCount(), 0u);
  EXPECT_EQ(Kovan_Light_CountDynamic(), 0);
}

// A lone light whose radius is 0 for a while but not for good stays (an effect that does
// not loop: positive values lie ahead; a looping one: the run starts again); killing the
// effect takes it.
struct KeptLightCase {
  const char* m_szName;
  std::vector<float> m_afRadius;
  uint32_t m_uFlags;
};

class PFXKeptLight : public PFXEffectLights, public ::testing::WithParamInterface<KeptLightCase> {};

TEST_P(PFXKeptLight, TheLightStaysThroughTheZeroRadiusAndGoesWithTheEffect) {
  Kovan_PFX_Effect* effect = SpawnLit(GetParam().m_afRadius, GetParam().m_uFlags);
  ASSERT_NE(effect, nullptr);
  for (int32_t frame = 0; frame < 9; ++frame) {
    Frame(0.1f);
    EXPECT_EQ(effect->GetLights().GetCount(), 1u) << "frame " << frame;
  }
  effect->Kill();
  EXPECT_EQ(effect->GetLights().GetCount(), 0u);
  EXPECT_EQ(Kovan_Light_CountDynamic(), 0);
}

INSTANTIATE_TEST_SUITE_P(Radii, PFXKeptLight,
                         ::testing::Values(KeptLightCase{"ZeroInTheMiddle", {4.0f, 0.0f, 0.0f, 4.0f}, 0},
                                           KeptLightCase{"LoopingEndingAtZero", {4.0f, 0.0f, 0.0f, 0.0f},
                                                         kKovanPFXEffectLooping}),
                         [](const ::testing::TestParamInfo<KeptLightCase>& info) { return info.param.m_szName; });

TEST_F(PFXEffectLights, OneLightPerParticleSitsAtItsParticleWithTheCurvesAtItsAge) {
  Kovan_PFX_Effect* effect = SpawnLit({1.0f, 3.0f}, kKovanPFXEffectLightPerParticle, 3);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->GetLights().GetCount(), 0u);  // no particles yet
  Frame(0.1f);
  const Kovan_PFX_Emitter& emitter = *effect->GetEmitter(0);
  ASSERT_EQ(emitter.GetCount(), 3u);
  // The lights follow the particles as the frame's update finds them, before they move.
  std::vector<Kovan_PFX_Particle> seen(emitter.GetParticles(), emitter.GetParticles() + emitter.GetCount());
  Frame(0.1f);
  ASSERT_EQ(effect->GetLights().GetCount(), 3u);
  EXPECT_EQ(Kovan_Light_CountDynamic(), 3);
  for (uint32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const Kovan_Light* light = effect->GetLights().GetLight(i);
    ASSERT_NE(light, nullptr);
    ExpectAt(light->m_xPosition, seen[i].m_xPosition);
    EXPECT_NEAR(light->m_fRadius, 1.0f + 2.0f * seen[i].m_fAge, 1e-4f);
    EXPECT_TRUE(Gathered(light, seen[i].m_xPosition));
  }
  effect->Stop(true);
  EXPECT_EQ(Kovan_Light_CountDynamic(), 0);
}

// The lone light and the per-particle lights both keep handles across the reset.
struct OutlivedResetCase {
  const char* m_szName;
  uint32_t m_uFlags;
  uint32_t m_uParticles;
};

class PFXLightsOutlivingAReset : public PFXEffectLights,
                                 public ::testing::WithParamInterface<OutlivedResetCase> {};

TEST_P(PFXLightsOutlivingAReset, LeaveALightMadeAfterTheResetAlone) {
  Kovan_PFX_Effect* effect = SpawnLit({4.0f, 4.0f}, GetParam().m_uFlags | kKovanPFXEffectLooping,
                                      GetParam().m_uParticles);
  ASSERT_NE(effect, nullptr);
  Frame(0.1f);
  Frame(0.1f);
  ASSERT_GT(Kovan_Light_CountDynamic(), 0);
  Kovan_Light_LevelReset();
  Kovan_Light* other = Kovan_Light_Create();
  ASSERT_NE(other, nullptr);
  const Kovan_Vector3 otherPlace{50.0f, 60.0f, 70.0f};
  other->m_xPosition = otherPlace;
  other->m_fRadius = 9.0f;
  const int32_t otherHandle = other->m_iHandle;
  Frame(0.1f);
  ExpectAt(other->m_xPosition, otherPlace);
  EXPECT_FLOAT_EQ(other->m_fRadius, 9.0f);
  effect->Kill();
  EXPECT_EQ(Kovan_Light_Find(otherHandle), other);
  EXPECT_EQ(Kovan_Light_CountDynamic(), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PFXLightsOutlivingAReset,
                         ::testing::Values(OutlivedResetCase{"Lone", 0, 0},
                                           OutlivedResetCase{"PerParticle", kKovanPFXEffectLightPerParticle, 3}),
                         [](const ::testing::TestParamInfo<OutlivedResetCase>& info) {
                           return info.param.m_szName;
                         });

TEST_F(PFXEffectLights, AnEffectSpawnedWithoutLightsGivesOffNone) {
  Kovan_PFX_Effect* effect = SpawnLit({4.0f}, 0, 0, 0xF | kKovanPFXNoLights);
  ASSERT_NE(effect, nullptr);
  Frame(0.1f);
  EXPECT_EQ(effect->GetLights().GetCount(), 0u);
  EXPECT_EQ(Kovan_Light_CountDynamic(), 0);
}

}  // namespace
