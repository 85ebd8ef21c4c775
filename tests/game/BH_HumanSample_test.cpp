// The sample level through the engine's own start-up: a human standing at its first
// start point finds the level's ladder within reach.
#include <gtest/gtest.h>

#include "engine/physics/queries/Kovan_Capsule.h"
#include "engine/physics/shapes/Kovan_EnvModuleCollection.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "game/characters/BH_HumanLadders.h"
#include "game/objects/BH_GameHooks.h"
#include "tests/game/BH_SampleRunSupport.h"

namespace {

// Runs the ladder query inside one frame of the sample run and checks its answer afterwards.
// LadderFrame can return only a bool, so it leaves its findings in g_xRun, which the test clears
// before the run and reads once the run is over.
struct LadderRun {
  bool loaded = false;
  int32_t found = 0;
  uint32_t kind = 0;
  uint32_t id = 0;
  float height = 0.0f;
};

LadderRun g_xRun;

bool LadderFrame() {
  BH_Hooks_Install();
  g_xRun.loaded = Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc");
  const Kovan_EnvModuleCollection* level = Kovan_EnvModuleCollection_GetCurrent();
  if (g_xRun.loaded && level != nullptr && !level->m_axStartPoints.empty()) {
    const Kovan_EnvStartPoint& start = level->m_axStartPoints.front();
    // Left uninitialised, so entry 0 may be read only after the returned count shows that the
    // query filled it.
    const Kovan_Capsule* volumes[kBHLadderNearMax];
    g_xRun.found = BH_Ladder_QueryVolumes(start.m_xPosition, start.m_xRotation, volumes);
    if (g_xRun.found > 0) {
      g_xRun.kind = volumes[0]->m_uKind;
      g_xRun.id = volumes[0]->m_uId;
      g_xRun.height = volumes[0]->m_xEndB.y - volumes[0]->m_xEndA.y;
    }
  }
  BH_Hooks_Remove();
  return false;
}

TEST(BH_HumanSample, AHumanAtTheSampleStartPointFindsTheLevelsLadder) {
  g_xRun = LadderRun{};
  BH_RunSampleFrame(LadderFrame);
  // A failed load leaves the other fields at their defaults, so the test stops here instead of
  // reporting a missing ladder.
  ASSERT_TRUE(g_xRun.loaded);
  ASSERT_EQ(g_xRun.found, 1);
  EXPECT_EQ(g_xRun.kind, kBHLadderVolumeKind);
  EXPECT_EQ(g_xRun.id, 203u);
  EXPECT_FLOAT_EQ(g_xRun.height, 4.0f);
}

}  // namespace
