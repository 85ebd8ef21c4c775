// The sample level's cover through the program's own start-up: its two cover points load
// into the near zone where the squad spawns, and a soldier at either spawn point, fighting
// the player at his start, picks the point before him, never the other's.
#include <gtest/gtest.h>

#include <vector>

#include "engine/world/levelstate/Kovan_LevelState.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/ai/BH_Behaviour_CoverCombat.h"
#include "game/objects/BH_AIZone.h"
#include "game/objects/BH_GameHooks.h"
#include "game/objects/BH_ObjectivePoint.h"
#include "tests/game/BH_SampleRunSupport.h"
#include "tools/sample/Kovan_SampleNav.h"

namespace {

// Where the squad's spawn points and the player's start stand in the sample.
const Kovan_Vector3 kSpawnPoints[] = {{2.0f, 0.0f, 9.0f}, {8.0f, 0.0f, 9.0f}};
const Kovan_Vector3 kPlayerStart{7.0f, 0.0f, 1.9f};

struct CoverRun {
  bool loaded = false;
  std::vector<uint32_t> inNearZone;  // the cover points the near zone holds, in load order
  uint32_t areaKind = 0;
  std::vector<uint32_t> chosen;  // one a spawn point
};

CoverRun g_xRun;

bool CoverFrame() {
  CoverRun& run = g_xRun;
  BH_Hooks_Install();
  Kovan_NetSessionSettings settings;
  settings.m_pfnServerHandler = [](Kovan_Message*) { return true; };
  settings.m_pfnClientCallback = [](Kovan_Message*) { return true; };
  if (!Kovan_Net_SessionStart(settings)) return false;
  run.loaded = Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc");
  if (const BH_AIZone* zone = BH_AIZone_FindContaining(kSpawnPoints[0], kKovanGuidNone)) {
    if (zone->GetGuid() == kKovanSampleNearZoneGuid) run.areaKind = zone->GetAreaKind();
    BH_ObjectivePoint_Table().ForEach([&](BH_ObjectivePoint& point) {
      if (zone->GetGuid() == kKovanSampleNearZoneGuid && zone->ContainsPoint(point.GetPosition()))
        run.inNearZone.push_back(point.GetGuid());
    });
  }
  for (const Kovan_Vector3& spawn : kSpawnPoints) {
    BH_CoverSearch search;
    search.m_xOwner = spawn;
    search.m_xTarget = kPlayerStart;
    search.m_fMinimumDistance = BH_CoverCombat_AreaMinimumDistance(run.areaKind);
    search.m_auCandidates = run.inNearZone;
    run.chosen.push_back(BH_CoverCombat_FindCoverPoint(search));
  }
  Kovan_Level_Reset();
  Kovan_Net_SessionEnd();
  BH_Hooks_Remove();
  return false;
}

TEST(BH_SampleCover, EachSpawnPointsSoldierTakesTheCoverBeforeHim) {
  g_xRun = CoverRun{};
  BH_RunSampleFrame(CoverFrame);
  ASSERT_TRUE(g_xRun.loaded);
  const std::vector<uint32_t> points = {kKovanSampleCoverPointGuid, kKovanSampleCoverPointGuid + 1};
  EXPECT_EQ(g_xRun.inNearZone, points);
  EXPECT_EQ(g_xRun.areaKind, 4u) << "a large room: 8 m from the target at least";
  EXPECT_EQ(g_xRun.chosen, points);
}

}  // namespace
