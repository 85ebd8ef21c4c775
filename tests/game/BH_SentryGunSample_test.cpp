// The sample level through the engine's own start-up: its sentry gun's record (type
// 0x803C, version 3) makes a gun that a human may take, sweeping with its own stance
// graph and blocking the routes it covers.
#include <gtest/gtest.h>

#include "engine/world/levelstate/Kovan_LevelState.h"
#include "game/characters/BH_CoverStanceGraph.h"
#include "game/characters/BH_SentryGun.h"
#include "game/objects/BH_GameHooks.h"
#include "tests/game/BH_SampleRunSupport.h"

namespace {

struct GunRun {
  bool loaded = false;
  bool found = false;
  float range = 0.0f;
  uint32_t flags = 0;
  uint32_t user = 0;
  bool sweeps = false;
  bool blocksRoutes = false;
};

GunRun g_xRun;
constexpr uint32_t kGun = 101250;

bool GunFrame() {
  BH_Hooks_Install();
  g_xRun.loaded = Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc");
  if (const BH_SentryGun* gun = BH_SentryGun_Find(kGun)) {
    g_xRun.found = true;
    g_xRun.range = gun->GetRange();
    g_xRun.flags = gun->GetGunFlags();
    g_xRun.user = gun->GetUser();
    g_xRun.sweeps = dynamic_cast<const BH_SweepStanceGraph*>(gun->GetStanceGraph()) != nullptr;
    g_xRun.blocksRoutes = (gun->GetPhysicsFlags() & kKovanPhysBlocksRoutes) != 0;
  }
  BH_Hooks_Remove();
  return false;
}

TEST(BH_SentryGunSample, TheSampleLevelsSentryGunIsMadeFromItsRecord) {
  g_xRun = GunRun{};
  BH_RunSampleFrame(GunFrame);
  ASSERT_TRUE(g_xRun.loaded);
  ASSERT_TRUE(g_xRun.found);
  EXPECT_EQ(g_xRun.range, 30.0f);
  EXPECT_EQ(g_xRun.flags, kBHSentryFlagOn | kBHSentryFlagTakeable);
  EXPECT_EQ(g_xRun.user, kBHSentryNoUser);
  EXPECT_TRUE(g_xRun.sweeps);
  EXPECT_TRUE(g_xRun.blocksRoutes);
}

}  // namespace
