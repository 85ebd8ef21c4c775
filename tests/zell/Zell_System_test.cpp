/*
 * Runs the system's free functions against a clock that the tests move by hand, so that sound
 * lifetimes and update counts do not depend on real time. The fixture installs the clock before
 * each test and shuts the system down after it; in between, a test calls Init where it needs a
 * system and steps time with Frame. Agents write what happens to them into a Log, and the
 * expectations read that log, the sound registry or the pools' counts.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/zell/Zell_AgentTestSupport.h"
#include "zell/perception/Zell_SoundRegistry.h"
#include "zell/perception/Zell_StimulusPool.h"
#include "zell/route/Zell_RoutePools.h"
#include "zell/system/Zell_System.h"

using namespace zell_test;

namespace {

// The injected clock: frames of 0.25 s, stepped by the test.
float g_fNow = 0.0f;
float Now() { return g_fNow; }
float NoElapsed() { return 0.0f; }
float FrameTime() { return 0.25f; }
constexpr Zell_SystemClock kClock = {{Now, NoElapsed}, FrameTime};

class AISystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_fNow = 0.0f;
    Zell_System_SetClock(&kClock);
  }
  // The system is shut down while the clock is still installed; the clock is taken away last.
  void TearDown() override {
    Zell_System_Shutdown();
    Zell_System_SetClock(nullptr);
  }
  // Time moves before the update, so the first frame after SetUp runs at 0.25 s, not at 0.
  void Frame() {
    g_fNow += FrameTime();
    Zell_System_Update();
  }
};

TEST_F(AISystemTest, EntryPointsBeforeInitDoNothing) {
  Log log;
  TestAgent agent(100000, &log);
  agent.Activate();
  agent.PushBehaviour(1, nullptr);
  // Drops whatever the activation and the push have logged, so that the check below judges the
  // three system calls alone.
  log.clear();
  Zell_System_Update();
  Zell_System_ResetLevel();
  Zell_System_BeginLevel();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(Zell_System_Get(), nullptr);
  agent.Deactivate();
}

TEST_F(AISystemTest, AFrameUpdatesActiveAgentsThenTicksThemAndAnInactiveOneReturnsAtOnce) {
  Zell_System_Init();
  Log log;
  TestAgent active(100000, &log), inactive(100001, &log);
  active.Activate();
  inactive.Activate();
  active.PushBehaviour(1, nullptr);
  inactive.PushBehaviour(2, nullptr);
  const Kovan_Message disable = MessageOf(4);
  inactive.HandleMessage(&disable);
  inactive.StartTimedUpdate();  // its tick still arrives
  log.clear();
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(std::count(log.begin(), log.end(), "update 1"), 3);
  EXPECT_GE(std::count(log.begin(), log.end(), "tick 1"), 1);
  const auto firstUpdate = std::find(log.begin(), log.end(), "update 1");
  // With no tick in the log, find gives the end and this would still pass, which is why the tick
  // count is checked first.
  EXPECT_LT(firstUpdate - log.begin(), std::find(log.begin(), log.end(), "tick 1") - log.begin());
  for (const std::string& line : log) EXPECT_EQ(line.find(" 2"), std::string::npos) << line;
  active.Deactivate();
  inactive.Deactivate();
}

TEST_F(AISystemTest, ASoundIsHeardForTwoSecondsAndGoesOnceItsTimeIsNegative) {
  Zell_System_Init();
  Zell_SoundRecord sound;
  sound.m_uSourceId = 100000;
  sound.m_iKindFlags = 1;
  Zell_SoundRegistry_Add(sound);
  for (int i = 0; i < 8; ++i) Frame();  // 2.0 s: time left exactly 0
  EXPECT_EQ(Zell_SoundRegistry_GetNewestFirst().size(), 1u);
  // 0.25 is exact in binary, so eight steps sum to 2.0 without rounding; the ninth takes the time
  // left to -0.25.
  Frame();
  EXPECT_TRUE(Zell_SoundRegistry_GetNewestFirst().empty());
}

TEST_F(AISystemTest, ResettingALevelEmptiesTheSoundsAndKeepsLiveStimuli) {
  Zell_System_Init();
  Zell_SoundRegistry_Add(Zell_SoundRecord{});
  Zell_Stimulus* alive = Zell_StimulusPool_Take();
  ASSERT_NE(alive, nullptr);
  Zell_System_ResetLevel();
  EXPECT_TRUE(Zell_SoundRegistry_GetNewestFirst().empty());
  EXPECT_EQ(Zell_StimulusPool_GetInUse(), 1);
  Zell_StimulusPool_Give(alive);
  EXPECT_EQ(Zell_StimulusPool_GetInUse(), 0);
  Zell_Stimulus* next = Zell_StimulusPool_Take();  // a block is made again
  EXPECT_NE(next, nullptr);
  Zell_StimulusPool_Give(next);
}

TEST_F(AISystemTest, TheInstalledFactoryMakesTheSystem) {
  // Static, because a member function of a local class cannot use an automatic variable of the
  // function around it. It is set to 0 by hand so that a repeated run in one process counts
  // afresh.
  static int s_iInitialised;
  s_iInitialised = 0;
  struct CountingSystem : Zell_System {
    bool Initialise() override {
      ++s_iInitialised;
      return Zell_System::Initialise();
    }
  };
  Zell_System_SetFactory([]() -> Zell_System* { return new CountingSystem(); });
  Zell_System_Init();
  Zell_System_Init();  // an existing system is initialised again
  Zell_System_SetFactory(nullptr);
  EXPECT_EQ(s_iInitialised, 2);
  EXPECT_NE(dynamic_cast<CountingSystem*>(Zell_System_Get()), nullptr);
}

TEST_F(AISystemTest, InitialisingAgainKeepsThePoolsAndTheRecordsTakenFromThem) {
  Zell_System_Init();
  Zell_Stimulus* alive = Zell_StimulusPool_Take();
  ASSERT_NE(alive, nullptr);
  // Read before the allocation, so that the checks hold whatever the pool's size is.
  const int32_t freeRoutes = Zell_Route_GetFreeBlocks(8);
  uint16_t* route = Zell_Route_AllocNodeBuffer(8);
  ASSERT_NE(route, nullptr);
  Zell_System_Init();
  EXPECT_EQ(Zell_StimulusPool_GetInUse(), 1) << "the live stimulus is still counted";
  EXPECT_EQ(Zell_Route_GetFreeBlocks(8), freeRoutes - 1) << "the route's buffer is still taken";
  Zell_StimulusPool_Give(alive);
  Zell_Route_FreeNodeBuffer(&route);
  EXPECT_EQ(Zell_StimulusPool_GetInUse(), 0);
  EXPECT_EQ(Zell_Route_GetFreeBlocks(8), freeRoutes);
}

}  // namespace
