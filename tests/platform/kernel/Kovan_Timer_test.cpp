/*
 * Checks frame timing and pacing against a fake clock, so that expected waits can be given to the
 * exact tick, and then against the real counter. The fixture installs the fake source and marks
 * the frame start; a test moves the clock by hand, calls a pacing function and compares the list
 * of recorded waits. Since a recorded wait also moves the clock, a loop of capped frames can be
 * played through without any real delay. The tests at the end run without the fixture and check
 * only lower bounds, because a real wait may take longer than asked.
 */
#include "platform/kernel/Kovan_Timer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A clock that moves only when told to, and that records every pacing wait (a wait
// moves the clock by its length, as a real wait would).
struct FakeClock {
  // The timer source is a pair of plain functions with no context argument, so the state they
  // share has to be static. SetUp puts it back for each fixture test.
  static inline int64_t s_iNow = 0;
  static inline bool s_bCounterWorks = true;
  static inline std::vector<int64_t> s_aiWaits;

  // The ticks are written even when the result is false, so a failure shows in the return value
  // alone.
  static bool Read(int64_t* ticks) {
    *ticks = s_iNow;
    return s_bCounterWorks;
  }
  static bool Wait(int64_t units100ns) {
    s_aiWaits.push_back(units100ns);
    s_iNow += units100ns;
    return true;
  }
};

constexpr Kovan_Timer_Source kFakeSource{FakeClock::Read, FakeClock::Wait};

class KovanTimerTest : public testing::Test {
 protected:
  void SetUp() override {
    FakeClock::s_iNow = 1000000;
    FakeClock::s_bCounterWorks = true;
    FakeClock::s_aiWaits.clear();
    // The source must be in place before the frame start is set, or the start would be read from
    // another clock and the tick differences would mean nothing.
    Kovan_Timer_SetSource(&kFakeSource);
    Kovan_Timer_SetFrameStart();
  }
  void TearDown() override { Kovan_Timer_SetSource(nullptr); }
};

TEST_F(KovanTimerTest, StartFrameReturnsTheLowWordOfTheFrameLength) {
  // This is 2^32 + 5 ticks, so the 32-bit result keeps only the low word, 5.
  FakeClock::s_iNow += 0x100000005LL;
  EXPECT_EQ(Kovan_Timer_TicksSinceFrameStart(), 5u);
  EXPECT_EQ(Kovan_Timer_TicksSinceFrameStart(), 5u) << "the frame start does not move";
  EXPECT_EQ(Kovan_Timer_StartFrame(), 5u);
  FakeClock::s_iNow += 40;
  // Gives 40 and not 45 or more: the StartFrame call before it moved the frame start to the time
  // of that call.
  EXPECT_EQ(Kovan_Timer_StartFrame(), 40u);
  EXPECT_EQ(Kovan_Timer_GetTicksSince(FakeClock::s_iNow - 7), 7);
}

TEST_F(KovanTimerTest, ConversionsUseTenMillionTicksASecond) {
  EXPECT_EQ(Kovan_Timer_GetFrequency(), 10000000.0f);
  EXPECT_EQ(Kovan_Timer_DefaultFrameRate(), 60.0f);
  EXPECT_EQ(Kovan_Timer_TicksToSeconds(25000000), 2.5L);
  EXPECT_EQ(Kovan_Timer_SecondsToTicks(0.5f), 5000000);
  // 10000000 / 60 is 166666.67, and the fraction is dropped, not rounded up.
  EXPECT_EQ(Kovan_Timer_SecondsToTicks(1.0f / 60.0f), 166666);
}

struct PaceCase {
  const char* m_pszWhat;
  float m_fTargetSeconds;
  int64_t m_iElapsedTicks;         // since the frame start when pacing is called
  std::vector<int64_t> m_aiWaits;  // the timer waits, in units of 100 ns
};

class KovanTimerPaceTest : public KovanTimerTest, public testing::WithParamInterface<PaceCase> {};

// The expected wait is the target in ticks, less the elapsed ticks, less a margin of 10000 ticks
// (1 ms). An empty list means that the wait function was not called at all, not that it was called
// with 0.
TEST_P(KovanTimerPaceTest, WaitsUntilOneMillisecondBeforeTheTarget) {
  FakeClock::s_iNow += GetParam().m_iElapsedTicks;
  Kovan_Timer_PaceFrame(GetParam().m_fTargetSeconds);
  EXPECT_EQ(FakeClock::s_aiWaits, GetParam().m_aiWaits) << GetParam().m_pszWhat;
}

// At 60 fps the wait is 166666 - 10000 = 156666; at 30 fps after 5 ms it is 333333 - 50000 - 10000
// = 273333. The 0.01 s cases sit around the margin: with 90000 of 100000 ticks gone exactly 10000
// are left and nothing is waited, while 89999 leaves one tick to wait.
INSTANTIATE_TEST_SUITE_P(Targets, KovanTimerPaceTest,
                         testing::Values(PaceCase{"no cap", 0.0f, 0, {}},
                                         PaceCase{"negative cap", -1.0f, 0, {}},
                                         PaceCase{"60 fps from the frame start", 1.0f / 60.0f, 0, {156666}},
                                         PaceCase{"30 fps after 5 ms of work", 1.0f / 30.0f, 50000, {273333}},
                                         PaceCase{"0.9 ms left", 0.01f, 91000, {}},
                                         PaceCase{"exactly 1 ms left", 0.01f, 90000, {}},
                                         PaceCase{"just over 1 ms left", 0.01f, 89999, {1}},
                                         PaceCase{"target reached", 0.01f, 100000, {}},
                                         PaceCase{"target passed", 0.01f, 250000, {}}));

struct SleepCase {
  const char* m_pszWhat;
  float m_fTargetSeconds;
  int64_t m_iElapsedTicks;
  std::vector<int64_t> m_aiWaits;
};

class KovanTimerSleepTest : public KovanTimerTest, public testing::WithParamInterface<SleepCase> {};

// Unlike pacing, this keeps no margin: with 90000 of 100000 ticks gone it waits the whole 10000
// left. The result is true even when there was nothing to wait for.
TEST_P(KovanTimerSleepTest, SleepsExactlyToTheTarget) {
  FakeClock::s_iNow += GetParam().m_iElapsedTicks;
  EXPECT_TRUE(Kovan_Timer_SleepUntilFrameTime(GetParam().m_fTargetSeconds));
  EXPECT_EQ(FakeClock::s_aiWaits, GetParam().m_aiWaits) << GetParam().m_pszWhat;
}

INSTANTIATE_TEST_SUITE_P(Targets, KovanTimerSleepTest,
                         testing::Values(SleepCase{"no cap", 0.0f, 0, {}},
                                         SleepCase{"the last millisecond", 0.01f, 90000, {10000}},
                                         SleepCase{"one tick left", 0.01f, 99999, {1}},
                                         SleepCase{"target reached", 0.01f, 100000, {}},
                                         SleepCase{"target passed", 0.01f, 250000, {}}));

TEST_F(KovanTimerTest, FailingCounterSkipsThePacing) {
  // The counter fails only after SetUp has taken the frame start, so what is tested is a failing
  // read at pacing time. The sleep still reports success, and neither call waits.
  FakeClock::s_bCounterWorks = false;
  Kovan_Timer_PaceFrame(1.0f / 60.0f);
  EXPECT_TRUE(Kovan_Timer_SleepUntilFrameTime(1.0f / 60.0f));
  EXPECT_TRUE(FakeClock::s_aiWaits.empty());
}

TEST_F(KovanTimerTest, CappedFrameLoopWaitsThenSleepsOncePerFrameAndHoldsTheRate) {
  constexpr int kFrames = 10;
  constexpr int64_t kWorkTicks = 40000;  // 4 ms of work in each frame
  // Puts the frame start at the same tick as loopStart, so the first frame is as long as the
  // others.
  Kovan_Timer_StartFrame();
  const int64_t loopStart = FakeClock::s_iNow;
  for (int frame = 0; frame < kFrames; ++frame) {
    FakeClock::s_iNow += kWorkTicks;
    Kovan_Timer_PaceFrame(0.02f);
    // The caller sleeps the last millisecond.
    Kovan_Timer_SleepUntilFrameTime(0.02f);
    Kovan_Timer_StartFrame();
  }
  std::vector<int64_t> expected;
  // Each frame gives two waits, 200000 - 40000 - 10000 = 150000 from the pacing and 10000 from the
  // sleep. With the 40000 ticks of work that makes 200000, so ten frames add up with no drift.
  for (int frame = 0; frame < kFrames; ++frame) expected.insert(expected.end(), {200000 - kWorkTicks - 10000, 10000});
  EXPECT_EQ(FakeClock::s_aiWaits, expected);
  EXPECT_EQ(FakeClock::s_iNow - loopStart, kFrames * 200000);
}

TEST(KovanRealTimerTest, CounterNeverRunsBackwards) {
  const int64_t first = Kovan_Timer_GetTicks();
  const int64_t second = Kovan_Timer_GetTicks();
  EXPECT_GT(first, 0);
  EXPECT_GE(second, first);
  EXPECT_GE(Kovan_Timer_GetTicksSince(first), 0);
  EXPECT_EQ(Kovan_Timer_BeginPeriod(), 0);
  EXPECT_EQ(Kovan_Timer_EndPeriod(), 0);
}

TEST(KovanRealTimerTest, PacingReallyWaits) {
  Kovan_Timer_SetFrameStart();
  // The target is 30000 ticks; less the margin of 10000 that leaves 20000 as the lower bound.
  Kovan_Timer_PaceFrame(0.003f);
  // The wait ends 1 ms before the target, so at least 2 ms have passed.
  EXPECT_GE(Kovan_Timer_TicksSinceFrameStart(), 20000u);
}

TEST(KovanRealTimerTest, TheSleepReallyReachesTheTarget) {
  Kovan_Timer_SetFrameStart();
  EXPECT_TRUE(Kovan_Timer_SleepUntilFrameTime(0.003f));
  EXPECT_GE(Kovan_Timer_TicksSinceFrameStart(), 30000u);
}

}  // namespace
