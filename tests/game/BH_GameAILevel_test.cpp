// The sample level's waypoint block through the engine's own start-up: the level's
// "krvn" chunk is kept with the game's chunks, and the AI's level start reads it against
// the level's route graph, and the score rows from the game's tuning; the level's end
// frees both.
#include "game/ai/BH_GameAILevel.h"

#include <gtest/gtest.h>

#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "game/ai/BH_AIScore.h"
#include "game/ai/BH_WaypointManager.h"
#include "game/flow/BH_SampleLoader.h"
#include "game/objects/BH_GameChunks.h"
#include "game/objects/BH_GameHooks.h"
#include "tests/game/BH_SampleRunSupport.h"
#include "tools/sample/Kovan_SampleRoutes.h"

namespace {

struct WaypointRun {
  bool loaded = false;
  std::string line;
  float hallCornerSight = -1.0f;  // node 0 toward +x along the hall
  bool groupFound = false;
  int32_t attackWeight = 0;  // the attack row's in-front weight
  std::string lineAfterEnd;
};

WaypointRun g_xRun;

bool WaypointFrame() {
  WaypointRun& run = g_xRun;
  BH_Hooks_Install();
  // The game's tuning (with the score rows), as the front end loads it, then the level.
  run.loaded = BH_SampleLoader_LoadFile(BH_SampleLoader_GetFiles()[0]).m_bLoaded &&
               Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc");
  BH_GameAI_StartLevel();
  run.line = BH_GameAI_FormatWaypoints();
  run.hallCornerSight = BH_WaypointManager_GetSightRange(0, {1, 0, 0});
  run.groupFound = BH_WaypointManager_FindGroup(kKovanSampleWaypointGroup) != nullptr;
  if (const BH_AIScoreRow* row = BH_AIScore_FindRow(kKovanSampleScoreAttackRow))
    run.attackWeight = row->Weight(kBHScoreInFront);
  BH_GameAI_EndLevel();
  run.lineAfterEnd = BH_GameAI_FormatWaypoints();
  BH_GameChunks_Reset();
  Kovan_PropertyDatabase_Clear();
  BH_Hooks_Remove();
  return false;
}

TEST(BH_GameAILevel, TheLevelStartReadsTheSampleWaypointsAndScoreRowsAndItsEndFreesThem) {
  g_xRun = WaypointRun{};
  BH_RunSampleFrame(WaypointFrame);
  ASSERT_TRUE(g_xRun.loaded);
  EXPECT_EQ(g_xRun.line, "ai: waypoints version 7, nodes 32, groups 2, ranges 32, score rows 2");
  // Octant 2's centre runs 22.5 degrees below +x: the hall's near wall at z = 0 ends it.
  EXPECT_EQ(g_xRun.hallCornerSight, 3.0f);
  EXPECT_TRUE(g_xRun.groupFound);
  EXPECT_EQ(g_xRun.attackWeight, 7);
  EXPECT_EQ(g_xRun.lineAfterEnd, "ai: no waypoint data, score rows 0");
}

}  // namespace
