// The sample level's shadowing lights through the program's own start-up: the point light
// and the spot come up with shadows of their own, and the deferred frame step draws both in
// the run after the darkening. (The crates' casters need the world's render pass, which
// this start-up does not run; the program's run prints them.)
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/render/deferred/Kovan_Deferred.h"
#include "engine/render/deferred/Kovan_DeferredRuns.h"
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
  Kovan_DeferredFrameReport frame;
};

ShadowRun g_xRun;

uint32_t ShadowFlagsOf(uint32_t guid) {
  const auto* entity = dynamic_cast<const Kovan_LightClientEntity*>(Kovan_Entity_FindClient(guid));
  return entity != nullptr && entity->GetLight() != nullptr ? entity->GetLight()->m_xShadow.m_uFlags : 0u;
}

bool ShadowFrame() {
  ShadowRun& run = g_xRun;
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
  Kovan_Deferred_FrameStep();
  run.frame = Kovan_Deferred_GetLastFrame();
  Kovan_Level_Reset();
  Kovan_Net_SessionEnd();
  BH_Hooks_Remove();
  return false;
}

TEST(BH_SampleShadows, TheLevelsPointLightAndSpotComeUpWithShadowsOfTheirOwn) {
  g_xRun = ShadowRun{};
  BH_RunSampleFrame(ShadowFrame);
  ASSERT_TRUE(g_xRun.loaded);
  EXPECT_EQ(g_xRun.pointShadowFlags, kKovanShadowIndividual | kKovanShadowEnvironment);
  EXPECT_EQ(g_xRun.spotShadowFlags, kKovanShadowIndividual);
  // Both lights come after the darkening, with shadows of their own.
  EXPECT_GE(g_xRun.frame.m_iLightsSecond, 2);
}

}  // namespace
