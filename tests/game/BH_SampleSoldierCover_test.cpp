// The sample level through the program's own start-up: the soldiers come under their
// combat controllers, which choose a squad routine for each, as the run prints.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "tests/game/BH_SampleRunSupport.h"
#include "zell/system/Zell_System.h"

namespace {

constexpr int kSoldierCoverFrames = 300;  // of 0.05 s

bool g_bSoldierCoverLoaded = false;

bool SoldierCoverFrame() {
  if (!BH_SampleRun_Begin()) return false;
  g_bSoldierCoverLoaded = Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc");
  for (int frame = 0; frame < kSoldierCoverFrames; ++frame) {
    BH_SampleRun_AdvanceClock(0.05);
    Kovan_Entity_FrameStep();
    Kovan_Entity_ServerPass(true);
    Zell_System_UpdateAgents();
  }
  Kovan_Level_Reset();
  BH_SampleRun_End();
  return false;
}

TEST(BH_SampleSoldierCover, EachSoldiersControllerChoosesASquadRoutine) {
  g_bSoldierCoverLoaded = false;
  testing::internal::CaptureStderr();
  BH_RunSampleFrame(SoldierCoverFrame);
  const std::string printed = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(g_bSoldierCoverLoaded);
  EXPECT_TRUE(std::regex_search(printed, std::regex("ai: (\\d+) combat 1 -> [34]\\n"))) << printed;
}

}  // namespace
