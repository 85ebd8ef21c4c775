// The sample level's lift through the program's own start-up: the game's path mover is
// made from the level, rides its shaft from the ground past the first floor to the roof,
// passing each node and marker in order, and stops there; its client object follows it.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/objects/BH_GameHooks.h"
#include "game/objects/BH_PathMover.h"
#include "platform/kernel/Kovan_Timer.h"
#include "tests/game/BH_SampleRunSupport.h"
#include "tools/sample/Kovan_SampleNav.h"

namespace {

struct LiftRun {
  bool loaded = false;
  bool made = false;
  bool movingAtStart = false;
  float heightMidway = -1.0f;
  uint32_t pathMidway = 0;
  float heightAtEnd = -1.0f;
  bool movingAtEnd = true;
  bool clientMade = false;
  float clientHeight = -1.0f;
  std::vector<std::pair<Kovan_PathMoverEvent, uint32_t>> events;
};

LiftRun g_xRun;

int64_t g_iTicks = 0;
const Kovan_Timer_Source kSteppedTimer = {[](int64_t* ticks) {
                                            *ticks = g_iTicks;
                                            return true;
                                          },
                                          [](int64_t) { return true; }};

void Step(int frames) {
  for (int frame = 0; frame < frames; ++frame) {
    g_iTicks += static_cast<int64_t>(0.1 * kKovanTimerTicksPerSecond + 0.5);
    Kovan_Time_UpdateFrame();
    Kovan_Entity_FrameStep();
    Kovan_Entity_ServerPass(true);
  }
}

void RecordLift(uint32_t mover, Kovan_PathMoverEvent event, uint32_t guid, uint32_t) {
  if (mover == kKovanSampleLiftGuid) g_xRun.events.emplace_back(event, guid);
}

bool LiftFrame() {
  LiftRun& run = g_xRun;
  BH_Hooks_Install();
  Kovan_PathMover_SetReport(&RecordLift);
  Kovan_Timer_SetSource(&kSteppedTimer);
  Kovan_Time_Init();
  Kovan_NetSessionSettings settings;
  settings.m_pfnServerHandler = [](Kovan_Message*) { return true; };
  settings.m_pfnClientCallback = [](Kovan_Message*) { return true; };
  if (!Kovan_Net_SessionStart(settings)) return false;
  run.loaded = Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc");
  if (BH_PathMover* lift = BH_PathMover_Find(kKovanSampleLiftGuid)) {
    run.made = lift->GetType() == kKovanTypePathMover;
    run.movingAtStart = lift->GetMover().IsMoving();
    // Two seconds a path: midway up the second one after three.
    Step(30);
    run.heightMidway = lift->GetPosition().y;
    run.pathMidway = lift->GetMover().GetPlace().m_uPath;
    Step(20);
    run.heightAtEnd = lift->GetPosition().y;
    run.movingAtEnd = lift->GetMover().IsMoving();
  }
  if (BH_PathMoverClient* client = BH_PathMoverClient_Find(kKovanSampleLiftGuid)) {
    run.clientMade = true;
    run.clientHeight = client->GetPositionRef().y;
  }
  Kovan_Level_Reset();
  Kovan_Net_SessionEnd();
  Kovan_PathMover_SetReport(nullptr);
  BH_Hooks_Remove();
  Kovan_Timer_SetSource(nullptr);
  Kovan_Time_Init();
  return false;
}

TEST(BH_SampleLift, TheLiftRidesItsShaftToTheRoofAndStops) {
  g_xRun = LiftRun{};
  BH_RunSampleFrame(LiftFrame);
  ASSERT_TRUE(g_xRun.loaded);
  ASSERT_TRUE(g_xRun.made);
  EXPECT_TRUE(g_xRun.movingAtStart);
  EXPECT_EQ(g_xRun.pathMidway, kKovanSampleLiftPathGuid + 1);
  // y grows downward: the lift rises, 6 and then 8 above the ground.
  EXPECT_NEAR(g_xRun.heightMidway, -6.0f, 0.3f);
  EXPECT_NEAR(g_xRun.heightAtEnd, -8.0f, 1e-3f);
  EXPECT_FALSE(g_xRun.movingAtEnd);
  using E = Kovan_PathMoverEvent;
  const std::vector<std::pair<Kovan_PathMoverEvent, uint32_t>> expected = {
      {E::kLeft, 100340},
      {E::kMarker, kKovanSampleLiftPathGuid},
      {E::kArrived, 100341},
      {E::kLeft, 100341},
      {E::kMarker, kKovanSampleLiftPathGuid + 1},
      {E::kArrived, 100342},
      {E::kStopped, kKovanSampleLiftPathGuid + 1}};
  EXPECT_EQ(g_xRun.events, expected);
  ASSERT_TRUE(g_xRun.clientMade);
  // Shown at the roof (give or take the step the client extrapolates by the last record's
  // velocity: the frames here run no physics step to settle it).
  EXPECT_NEAR(g_xRun.clientHeight, -8.0f, 0.5f);
}

}  // namespace
