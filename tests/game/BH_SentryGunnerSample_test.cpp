// The sample level through the program's own start-up: once its start event fires (the
// Ready objective, a second in), the level's logic sends soldier 100002 onto the sentry
// gun, and his agent takes up the mount with that gun, as the run prints.
#include <gtest/gtest.h>

#include <string>

#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "tests/game/BH_SampleRunSupport.h"
#include "zell/system/Zell_System.h"

namespace {

constexpr int kGunnerFrames = 60;  // of 0.05 s

bool g_bGunnerLoaded = false;

bool GunnerFrame() {
  if (!BH_SampleRun_Begin()) return false;
  g_bGunnerLoaded = Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc");
  for (int frame = 0; frame < kGunnerFrames; ++frame) {
    BH_SampleRun_AdvanceClock(0.05);
    Kovan_Entity_FrameStep();
    Kovan_Entity_ServerPass(true);
    Zell_System_UpdateAgents();
  }
  Kovan_Level_Reset();
  BH_SampleRun_End();
  return false;
}

TEST(BH_SentryGunnerSample, TheLevelsLogicSendsItsSoldierOntoTheSentryGun) {
  g_bGunnerLoaded = false;
  testing::internal::CaptureStdout();
  BH_RunSampleFrame(GunnerFrame);
  const std::string printed = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(g_bGunnerLoaded);
  EXPECT_NE(printed.find("ai: agent of 100002 is sent to sentry gun 101250"), std::string::npos);
}

}  // namespace
