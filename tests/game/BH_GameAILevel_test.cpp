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
#include "zell/nav/Kovan_RouteGraph.h"
#include "zell/route/Zell_RoutePolicies.h"

namespace {

struct WaypointRun {
  bool loaded = false;
  std::string line;
  float hallCornerSight = -1.0f;  // node 0 toward +x along the hall
  bool groupFound = false;
  int32_t attackWeight = 0;  // the attack row's in-front weight
  std::string lineAfterEnd;
  float concealedCost = 0.0f;  // the link from node 1 into node 0, the threat up the hall's end wall
  float concealedCostAfterEnd = 0.0f;
};

// A threat at the hall's far corner of column 0 (node 24), 7.5 m from node 0: farther than
// the near-threat distance, within the sight range node 0 has toward it.
float ConcealedCostIntoNodeZero() {
  const Kovan_RouteNode* from = Kovan_RouteGraph_GetNode(1);
  const Kovan_RouteNode* threat = Kovan_RouteGraph_GetNode(24);
  if (from == nullptr || threat == nullptr) return 0.0f;
  Zell_RoutePolicy_Concealed concealed(threat->m_xPosition, false);
  for (int32_t link = 0; link < from->m_uLinkCount; ++link) {
    if (from->m_pxLinks[link].m_uTarget == 0) return concealed.LinkCost(1, link, 0);
  }
  return 0.0f;
}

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
  run.concealedCost = ConcealedCostIntoNodeZero();
  BH_GameAI_EndLevel();
  run.lineAfterEnd = BH_GameAI_FormatWaypoints();
  run.concealedCostAfterEnd = ConcealedCostIntoNodeZero();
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
  // The level start gives concealed routes the waypoints' sight ranges: node 0 is seen.
  EXPECT_FLOAT_EQ(g_xRun.concealedCost, 10.0f);
  EXPECT_FLOAT_EQ(g_xRun.concealedCostAfterEnd, 1.0f);
}

}  // namespace
