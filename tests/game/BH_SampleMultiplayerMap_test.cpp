// The sample's multiplayer map through the engine's own start-up: its spawn points load
// with the team tags the common file's sets give them, so the match's team sets hold the
// hall's two points for team 1, the store's two for team 2, and the set of all holds four.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world/types/Kovan_SpawnPointEntity.h"
#include "game/flow/BH_SampleLoader.h"
#include "game/multiplayer/BH_SpawnChoice.h"
#include "tests/game/BH_SampleRunSupport.h"
#include "tools/sample/Kovan_SampleMultiplayerMap.h"

namespace {

struct MapRun {
  bool loaded = false;
  int32_t points = 0;
  std::vector<BH_SpawnPoint> sets[3];
};

MapRun g_xMapRun;

bool MapFrame() {
  MapRun& run = g_xMapRun;
  if (BH_SampleRun_Begin()) {
    // The common file first, as the game's init loads it: the points' team tags.
    for (const BH_SampleFile& file : BH_SampleLoader_GetFiles()) {
      if (std::string(file.m_pcPath) == "Misc\\Common.kvr") BH_SampleLoader_LoadFile(file);
    }
    run.loaded = Kovan_Level_ResetAndLoadFile("Envs\\M01_A1.pc");
    BH_SampleRun_AdvanceClock(0.05);
    Kovan_Entity_FrameStep();
    Kovan_Net_EndFrame();
    run.points = Kovan_SpawnPoint_Count();
    BH_SpawnSets_Build();
    for (const BH_SpawnSetIndex set : {kBHSpawnTeam1, kBHSpawnTeam2, kBHSpawnAll})
      run.sets[set] = BH_SpawnSets_Get(set);
    BH_SpawnSets_Clear();
  }
  BH_SampleRun_End();
  return false;
}

class BH_SampleMultiplayerMap : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    g_xMapRun = MapRun{};
    BH_RunSampleFrame(MapFrame);
  }
};

TEST_F(BH_SampleMultiplayerMap, EachTeamsSetHoldsThePointsTaggedForItInItsOwnRoom) {
  const MapRun& run = g_xMapRun;
  ASSERT_TRUE(run.loaded);
  EXPECT_EQ(run.points, 2 * kKovanSampleMapSpawnsPerTeam);
  struct Case {
    BH_SpawnSetIndex m_eSet;
    uint32_t m_uFirstGuid;
    size_t m_uCount;
    float m_fLeastX, m_fMostX;  // the hall spans x 0..10, the store 10..20
  };
  const Case kCases[] = {
      {kBHSpawnTeam1, kKovanSampleMapSpawnGuid, 2, 0.0f, 10.0f},
      {kBHSpawnTeam2, kKovanSampleMapSpawnGuid + 2, 2, 10.0f, 20.0f},
      {kBHSpawnAll, kKovanSampleMapSpawnGuid, 4, 0.0f, 20.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.m_eSet);
    const std::vector<BH_SpawnPoint>& set = run.sets[c.m_eSet];
    ASSERT_EQ(set.size(), c.m_uCount);
    std::vector<uint32_t> guids;
    for (const BH_SpawnPoint& point : set) {
      guids.push_back(point.m_uGuid);
      EXPECT_GT(point.m_xPosition.x, c.m_fLeastX);
      EXPECT_LT(point.m_xPosition.x, c.m_fMostX);
      EXPECT_FLOAT_EQ(point.m_xPosition.y, 0.0f) << "on the floor";
    }
    std::sort(guids.begin(), guids.end());
    for (size_t i = 0; i < guids.size(); ++i) EXPECT_EQ(guids[i], c.m_uFirstGuid + i);
  }
}

}  // namespace
