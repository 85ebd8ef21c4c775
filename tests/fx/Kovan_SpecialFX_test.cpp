// The special-effects manager: the order of its sequences, its switches and its reset.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/anim/Kovan_Animation_UvAnimations.h"
#include "engine/fx/Kovan_Beam.h"
#include "engine/fx/Kovan_Corona.h"
#include "engine/fx/Kovan_DecalRender.h"
#include "engine/fx/Kovan_Shard.h"
#include "engine/fx/Kovan_SpecialFX.h"
#include "tests/fx/Kovan_FxTestSupport.h"

namespace {

using Step = Kovan_SpecialFX_Step;
using Record = std::vector<std::pair<Step, int32_t>>;

// The log shared by the tests of order: Observe appends a pair of step and argument for each step
// the manager reports, and the tests read it back whole or through StepsOnly. It outlives a single
// test, so SetUp clears it, and a test that looks at one sequence clears it again just before
// running that sequence.
Record& Steps() {
  static Record steps;
  return steps;
}

void Observe(Step step, int32_t argument) { Steps().push_back({step, argument}); }

std::vector<Step> StepsOnly() {
  std::vector<Step> steps;
  for (const auto& [step, argument] : Steps()) steps.push_back(step);
  return steps;
}

// Counts draws from the fast and the slow particle path together, so a test need not know which of
// the two its particles take.
int g_iDraws = 0;
void CountFast(Kovan_PFX_EffectBase&, uint32_t, const Kovan_PFX_ParticleTemplate&, const float (&)[4],
               const Kovan_PFX_Instance*) {
  ++g_iDraws;
}
void CountSlow(Kovan_PFX_EffectBase&, const Kovan_PFX_Particle*, uint32_t, const Kovan_PFX_ParticleTemplate&,
               const float (&)[4]) {
  ++g_iDraws;
}

int g_iDecalDraws = 0;
// Counts calls and ignores the arguments, unlike a count of triangles: one observed draw adds 1
// whatever its size.
void CountDecals(int32_t, int32_t) { ++g_iDecalDraws; }

int g_iHookCalls = 0;
void Hook() { ++g_iHookCalls; }

// The callbacks are free functions with no state of their own, so their results live in globals
// that SetUp has to zero for every test.
class SpecialFX : public Kovan_FxTest {
 protected:
  void SetUp() override {
    Kovan_FxTest::SetUp();
    Steps().clear();
    g_iDraws = 0;
    g_iDecalDraws = 0;
    g_iHookCalls = 0;
    Kovan_SpecialFX_Init();
    // Installed after Init, so the start-up steps stay out of the log and a test begins with it
    // empty.
    Kovan_SpecialFX_SetObserver(Observe);
    Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchDecals] = true;
    Kovan_Decal_SetDrawObserver(CountDecals);
  }
  // The observers go first, so the steps of Shutdown are not recorded. The texture animations are
  // cleared here because the set that Load adds to is shared by the whole program.
  void TearDown() override {
    Kovan_SpecialFX_SetObserver(nullptr);
    Kovan_Decal_SetDrawObserver(nullptr);
    Kovan_SpecialFX_SetHook(Step::DrawCutscenes2D, nullptr);
    Kovan_SpecialFX_Shutdown();
    Kovan_Animation_GetUvAnimations().Clear();
    Kovan_FxTest::TearDown();
  }
  // Adds one three-cornered polygon under material 0, the material whose live polygons the reset
  // test counts.
  static void AddDecal() {
    Kovan_DecalPolygon polygon(3);
    polygon[1].m_xPosition = {1.0f, 0.0f, 0.0f};
    polygon[2].m_xPosition = {0.0f, 1.0f, 0.0f};
    Kovan_Decal_AddPolygon(0, polygon, {0.0f, 0.0f, -1.0f}, {1.0f, 1.0f, 1.0f});
  }
};

TEST_F(SpecialFX, EverySequenceRunsItsStepsInTheManagersOrder) {
  // SetUp has already started the manager, so it is shut down unobserved first, and the Init in
  // the list below then starts from a stopped manager.
  Kovan_SpecialFX_SetObserver(nullptr);
  Kovan_SpecialFX_Shutdown();
  Kovan_SpecialFX_SetObserver(Observe);
  // The sequences are listed in the order of a life cycle, since they run one after another on the
  // same manager: Init has to come first and Shutdown last. The lists are compared whole, so a
  // step that is added, dropped or swapped in the manager fails here and needs the same change in
  // the list.
  const std::vector<std::pair<void (*)(), std::vector<Step>>> sequences = {
      {Kovan_SpecialFX_Init,
       {Step::DebugSphere, Step::CreateShardPools, Step::InitDecals, Step::InitCoronas, Step::SkyDefaults,
        Step::WeatherAndGlare, Step::InitParticles, Step::InitNoise, Step::InitBeams, Step::ScreenFadeOff,
        Step::CreateParticleJob, Step::InitFoliageAffectors, Step::ClearEnvFades}},
      {Kovan_SpecialFX_Reset,
       {Step::ResetWorldEnvironment, Step::ClearFoliageAffectors, Step::DiscardParticleUpdates,
        Step::ScreenFadeOff, Step::ClearBeams, Step::ReleaseWeatherCurves, Step::ClearSky, Step::ClearCoronas,
        Step::ClearDynamicDecals, Step::FreeShardSets, Step::ResetParticles, Step::ClearEnvFades}},
      {Kovan_SpecialFX_Update,
       {Step::StepShards, Step::AdvanceBeams, Step::UpdateParticles, Step::AdvanceScreenFade,
        Step::UpdateFullScreenEffects, Step::UpdateFoliageWind, Step::AdvanceGlobalAnimation,
        Step::UpdateEnvFades}},
      {Kovan_SpecialFX_RenderMain,
       {Step::BeginPass, Step::FlushParticleUpdates, Step::StepWorldEnvironment, Step::DrawShards,
        Step::DrawCoronas, Step::DrawBeams, Step::DrawLightShafts, Step::DrawParticleGroup,
        Step::DrawDeferredParticles, Step::DrawWeatherRing, Step::LuminanceAdaptation,
        Step::ClearSceneCaptureSelect, Step::DrawFullScreenEffects, Step::FlushBatches, Step::StencilOff,
        Step::DrawSunGlare, Step::EndPass}},
      {Kovan_SpecialFX_Shutdown,
       {Step::ResetWorldEnvironment, Step::FreeDecalSets, Step::DestroyFoliageAffectors,
        Step::DestroyParticleJob, Step::ScreenFadeOff, Step::ClearBeams, Step::FreeGlareAndCurves,
        Step::ReleaseSky, Step::FreeCoronas, Step::FreeDecals, Step::FreeShardPools, Step::ShutdownParticles,
        Step::FreeEnvFades}},
  };
  for (const auto& [run, expected] : sequences) {
    Steps().clear();
    run();
    EXPECT_EQ(StepsOnly(), expected);
  }
  // The last sequence shut the manager down; starting it again gives TearDown a running manager to
  // shut down.
  Kovan_SpecialFX_Init();
}

TEST_F(SpecialFX, EachPassCarriesItsRenderTypeAndLabel) {
  const std::vector<std::pair<void (*)(), int32_t>> passes = {
      {Kovan_SpecialFX_RenderMain, RT_MAIN},
      {Kovan_SpecialFX_RenderHUDEffects, RT_HUD_EFFECTS},
      {Kovan_SpecialFX_RenderDecals, RT_DECALS},
      {Kovan_SpecialFX_RenderSkyboxEffects, RT_SKYBOX_EFFECTS},
      {Kovan_SpecialFX_RenderProjectEffects, RT_PROJECT_EFFECTS},
      {Kovan_SpecialFX_Render2DEffects, RT_2D_EFFECTS}};
  for (const auto& [pass, type] : passes) {
    Steps().clear();
    pass();
    // Guards the front and back reads below, and makes sure that the begin and end records are two
    // separate entries.
    ASSERT_GE(Steps().size(), 2u);
    // The render type is the argument of both the first and the last step, so the whole pass is
    // bracketed by one matching pair.
    EXPECT_EQ(Steps().front(), std::make_pair(Step::BeginPass, type));
    EXPECT_EQ(Steps().back(), std::make_pair(Step::EndPass, type));
  }
  EXPECT_EQ(std::u16string(Kovan_SpecialFX_PassLabel(RT_DECALS)), u"SpecialFX (RT_DECALS)");
  // Numbers on either side of the labelled types get the fallback text, so the label lookup has to
  // check both ends of its range.
  EXPECT_EQ(std::u16string(Kovan_SpecialFX_PassLabel(6)), u"SpecialFX (Unknown)");
  EXPECT_EQ(std::u16string(Kovan_SpecialFX_PassLabel(-1)), u"SpecialFX (Unknown)");
}

TEST_F(SpecialFX, ParticlePassesDrawTheirGroupsAndOnlyMainFlushesFirst) {
  const std::vector<std::pair<void (*)(), std::vector<std::pair<Step, int32_t>>>> passes = {
      {Kovan_SpecialFX_RenderHUDEffects, {{Step::DrawParticleGroup, 1}, {Step::DrawDeferredParticles, -1}}},
      {Kovan_SpecialFX_RenderSkyboxEffects,
       {{Step::DrawParticleGroup, 2}, {Step::DrawDeferredParticles, -1}}},
      {Kovan_SpecialFX_RenderProjectEffects, {{Step::DrawParticleGroup, 3}}}};
  for (const auto& [pass, expected] : passes) {
    Steps().clear();
    pass();
    // Drops the begin and end records and compares all that lies between, arguments included. A
    // flush of the queued updates in one of these passes would show up as an extra step and fail
    // the test.
    EXPECT_EQ(Record(Steps().begin() + 1, Steps().end() - 1), expected);
  }
}

TEST_F(SpecialFX, WithParticlesSwitchedOffNoGroupDrawsButQueuedUpdatesStillRun) {
  // Both draw paths are replaced by counters, so a draw is seen as a call and no device is needed.
  Kovan_PFX_DrawPaths paths;
  paths.fast = CountFast;
  paths.slow = CountSlow;
  Kovan_PFX_SetDrawPaths(paths);
  Kovan_PFXEmitterDesc emitter;
  emitter.m_afEmissionRate = {50.0f};
  emitter.m_afSpeed = {1.0f};
  ASSERT_TRUE(LoadEffect({}, emitter, {}));
  Kovan_PFX_FindParticleTemplate(Hash("particle"))->m_iTexture = 0;  // something to draw with
  ASSERT_NE(Spawn(), 0u);
  // Three updates of 0.1 give the spawned effect time to emit before the first render; the loop
  // variable only counts them.
  for (uint32_t frame = 2; frame < 5; ++frame) {
    NextFrame(0.1f);
    Kovan_SpecialFX_Update();
  }
  Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchPFX] = false;
  Kovan_SpecialFX_RenderMain();
  EXPECT_EQ(g_iDraws, 0);
  // The log still holds the steps of the three updates, so the position is taken from the end. The
  // main pass reports 17 steps and the flush is its second, which puts it at size - 16. Adding or
  // removing a step in the main pass moves this index.
  EXPECT_EQ(StepsOnly()[StepsOnly().size() - 16], Step::FlushParticleUpdates);
  // The same effect draws once the switch is back on, so the earlier count of 0 came from the
  // switch and not from a lack of particles.
  Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchPFX] = true;
  NextFrame(0.1f);
  Kovan_SpecialFX_Update();
  Kovan_SpecialFX_RenderMain();
  EXPECT_GT(g_iDraws, 0);
  // Takes the counters out of the draw paths again, as TearDown does not do it.
  Kovan_PFX_SetDrawPaths({});
}

TEST_F(SpecialFX, WithDecalsSwitchedOffTheDecalPassesDrawNothing) {
  AddDecal();
  Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchDecals] = false;
  Kovan_SpecialFX_RenderDecals();
  Kovan_StaticDecals_Render();
  EXPECT_EQ(g_iDecalDraws, 0);
  Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchDecals] = true;
  Kovan_SpecialFX_RenderDecals();
  // The polygon added at the start was kept while the switch was off, and it now gives one draw:
  // the switch stops the drawing and leaves the decals in place.
  EXPECT_EQ(g_iDecalDraws, 1);
}

TEST_F(SpecialFX, AResetEmptiesBeamsCoronasDynamicDecalsAndShardSets) {
  // One live item of each kind is made and checked before the reset, since the empty counts
  // afterwards would otherwise prove nothing.
  Kovan_BeamType type;
  type.m_iTile = 0;
  ASSERT_NE(Kovan_Beam_Spawn({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, type), nullptr);
  int32_t corona = Kovan_CoronaPool_Create();
  ASSERT_NE(corona, kKovanNoCorona);
  AddDecal();
  ASSERT_EQ(Kovan_Decal_LivePolygons(0), 1);
  Kovan_Shard_BreakAll(Kovan_GlassPane{}, 1.0f, true);
  ASSERT_FALSE(Kovan_Shard_GetSets().empty());
  Kovan_SpecialFX_Reset();
  EXPECT_TRUE(Kovan_Shard_GetSets().empty());
  EXPECT_EQ(Kovan_Beam_LiveCount(), 0);
  EXPECT_EQ(Kovan_CoronaPool_LiveCount(), 0);
  // The handle taken before the reset must find nothing, so code that kept one gets null and not a
  // cleared corona.
  EXPECT_EQ(Kovan_CoronaPool_Find(corona), nullptr);
  EXPECT_EQ(Kovan_Decal_LivePolygons(0), 0);
}

TEST_F(SpecialFX, StepsOfModulesAboveRunTheirInstalledHooks) {
  // With no hook installed the step is passed over and the pass still completes.
  Kovan_SpecialFX_Render2DEffects();
  EXPECT_EQ(g_iHookCalls, 0);
  Kovan_SpecialFX_SetHook(Step::DrawCutscenes2D, Hook);
  Kovan_SpecialFX_Render2DEffects();
  EXPECT_EQ(g_iHookCalls, 1);
}

// The shard step draws this library's sets, freeing the finished ones, and then what the
// hook above adds (the placed shard objects).
TEST_F(SpecialFX, TheMainPassFreesFinishedShardSetsAndRunsTheShardHook) {
  Kovan_Shard_BreakAll(Kovan_GlassPane{}, 1.0f, true);
  ASSERT_EQ(Kovan_Shard_GetSets().size(), 1u);
  Kovan_SpecialFX_SetHook(Step::DrawShards, Hook);
  Kovan_SpecialFX_RenderMain();
  EXPECT_EQ(Kovan_Shard_GetSets().size(), 1u) << "a live set stays";
  EXPECT_EQ(g_iHookCalls, 1);
  // Bit 0 of the flags marks a finished set. The limit of 200 frames of 0.1, 20 seconds of game
  // time, keeps the test from hanging. The loop reads the first set after every update, so it
  // relies on Update leaving finished sets in the list.
  for (int frame = 0; frame < 200 && (Kovan_Shard_GetSets().front().m_uFlags & 1u) == 0; ++frame) {
    NextFrame(0.1f);
    Kovan_SpecialFX_Update();
  }
  ASSERT_NE(Kovan_Shard_GetSets().front().m_uFlags & 1u, 0u) << "the set never finished";
  // Freeing belongs to the shard step of the main pass: the finished set stays until this render
  // removes it.
  Kovan_SpecialFX_RenderMain();
  EXPECT_TRUE(Kovan_Shard_GetSets().empty());
  // TearDown clears the cutscene hook alone, so this one is removed here.
  Kovan_SpecialFX_SetHook(Step::DrawShards, nullptr);
}

TEST_F(SpecialFX, TheUpdateMovesEveryTextureAnimationsOwnPlaybackByItsSpeedTimesTheGameDelta) {
  Kovan_Animation_UvAnimations& animations = Kovan_Animation_GetUvAnimations();
  // This pointer is still used after the second Load, so loading another animation must not move
  // the ones already there.
  Kovan_Animation_UvAnimation* normal = animations.Load("FxTest.Scroll");
  Kovan_Animation_UvAnimation* fast = animations.Load("FxTest.FastScroll");
  ASSERT_NE(normal, nullptr);
  ASSERT_NE(fast, nullptr);
  // With a delta of 0.2 this animation advances by 0.2 * 2.5 = 0.5, while the other moves by 0.2
  // at its default speed. The paused frame has a delta of 0 and adds nothing to either, so the
  // final times are those of the first update.
  fast->m_xGlobal.m_fSpeed = 2.5f;
  SetTimes(0.2f, 2);
  Kovan_SpecialFX_Update();
  SetTimes(0.0f, 3);  // a paused frame
  Kovan_SpecialFX_Update();
  EXPECT_FLOAT_EQ(normal->m_xGlobal.m_fTime, 0.2f);
  EXPECT_FLOAT_EQ(fast->m_xGlobal.m_fTime, 0.5f);
}

}  // namespace
