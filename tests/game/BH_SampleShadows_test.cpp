// The sample level's shadowing lights through the program's own start-up: the point light,
// the spot and the projector come up with shadows of their own (the point light and the
// projector casting the level's geometry too), and the deferred frame step draws both lights in
// the run after the darkening, each through its pass of the light effect, and the projector's view
// of the level into a map, applied with its filter's taps turned by the kernel texture. (The
// crates' casters need the world's render pass, which this start-up does not run; the program's
// run prints them.)
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/render/Kovan_GraphicsOptions.h"
#include "engine/render/deferred/Kovan_Deferred.h"
#include "engine/render/deferred/Kovan_DeferredRuns.h"
#include "engine/render/deferred/Kovan_Projector.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world_types/Kovan_LightEntity.h"
#include "game/objects/BH_GameHooks.h"
#include "tests/game/BH_SampleRunSupport.h"
#include "tools/sample/Kovan_SampleShadows.h"

namespace {

struct ShadowRun {
  bool loaded = false;
  uint32_t pointShadowFlags = 0;
  uint32_t spotShadowFlags = 0;
  uint32_t projectorShadowFlags = 0;
  Kovan_DeferredFrameReport frame;
};

ShadowRun g_xRun;

const Kovan_LightClientEntity* LightEntity(uint32_t guid) {
  return dynamic_cast<const Kovan_LightClientEntity*>(Kovan_Entity_FindClient(guid));
}

uint32_t ShadowFlagsOf(uint32_t guid) {
  const Kovan_LightClientEntity* entity = LightEntity(guid);
  return entity != nullptr && entity->GetLight() != nullptr ? entity->GetLight()->m_xShadow.m_uFlags : 0u;
}

uint32_t ProjectorShadowFlagsOf(uint32_t guid) {
  const Kovan_LightClientEntity* entity = LightEntity(guid);
  return entity != nullptr && entity->GetProjector() != nullptr ? entity->GetProjector()->m_xShadow.m_uFlags : 0u;
}

bool ShadowFrame() {
  ShadowRun& run = g_xRun;
  // The shadows' filtering is the options' default (an options case may have left it off).
  Kovan_GraphicsOptions_Get() = Kovan_GraphicsUserOptions();
  BH_Hooks_Install();
  Kovan_NetSessionSettings settings;
  settings.m_pfnServerHandler = [](Kovan_Message*) { return true; };
  settings.m_pfnClientCallback = [](Kovan_Message*) { return true; };
  if (!Kovan_Net_SessionStart(settings)) return false;
  run.loaded = Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc");
  for (int frame = 0; frame < 3; ++frame) {
    Kovan_Time_UpdateFrame();
    Kovan_Entity_FrameStep();
  }
  run.pointShadowFlags = ShadowFlagsOf(kKovanSampleShadowPointGuid);
  run.spotShadowFlags = ShadowFlagsOf(kKovanSampleShadowSpotGuid);
  run.projectorShadowFlags = ProjectorShadowFlagsOf(kKovanSampleShadowProjectorGuid);
  Kovan_Deferred_FrameStep();
  run.frame = Kovan_Deferred_GetLastFrame();
  Kovan_Level_Reset();
  Kovan_Net_SessionEnd();
  BH_Hooks_Remove();
  return false;
}

TEST(BH_SampleShadows, TheLevelsLightsAndProjectorComeUpWithShadowsOfTheirOwn) {
  g_xRun = ShadowRun{};
  BH_RunSampleFrame(ShadowFrame);
  ASSERT_TRUE(g_xRun.loaded);
  EXPECT_EQ(g_xRun.pointShadowFlags, kKovanShadowIndividual | kKovanShadowEnvironment);
  EXPECT_EQ(g_xRun.spotShadowFlags, kKovanShadowIndividual);
  EXPECT_EQ(g_xRun.projectorShadowFlags, kKovanShadowIndividual | kKovanShadowEnvironment | kKovanShadowNoise);
  // Both lights come after the darkening, with shadows of their own.
  EXPECT_GE(g_xRun.frame.m_iLightsSecond, 2);
  EXPECT_EQ(g_xRun.frame.m_iEnvironmentMaps, 1) << "the projector's view of the level";
  EXPECT_EQ(g_xRun.frame.m_iNoisyApplied, 1) << "the projector's view applied with its taps turned by the kernel";
  // Each light's own casters applied into its mask (the point light's through the cube).
  EXPECT_GE(g_xRun.frame.m_iApplied, 2);
  // Drawn through their effects' passes: the point light's mask (its cube caster's shadow) in pass
  // 0, the point light in pass 1, the spot (a cone) in pass 2; the projector's mask in pass 0 and
  // the projector, a light, in 1.
  const int32_t* light = g_xRun.frame.m_aiLightPasses;
  EXPECT_GE(light[0], 1);
  EXPECT_GE(light[1], 1);
  EXPECT_GE(light[2], 1);
  const int32_t* projector = g_xRun.frame.m_aiProjectorPasses;
  EXPECT_GE(projector[0], 1);
  EXPECT_GE(projector[1], 1);
}

}  // namespace
