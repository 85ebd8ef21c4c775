// The navigate behaviour's clocks: the stuck watch, which counts the time the soldier's
// pace is off his animation's and trips past 2.5 s or an overrun segment, and the flinch
// guard, which holds hit reactions off for the first 2 s of a walk.
#include "game/ai/BH_AINavigateTimers.h"

#include <gtest/gtest.h>

namespace {

constexpr float kStep = 0.25f;

// Steps of kStep at the paces until the watch trips; the steps taken (-1: never in 40).
int32_t StepsUntilStuck(BH_AINavigateStuckWatch& watch, float expected, float actual) {
  for (int32_t step = 1; step <= 40; ++step) {
    watch.SetBudget(100.0f);
    if (watch.Update(kStep, expected, actual)) return step;
  }
  return -1;
}

TEST(AINavigateTimers, ASoldierOffHisAnimationsPaceFor2point5SecondsIsStuck) {
  struct Case {
    const char* m_pcName;
    float m_fExpected;
    float m_fActual;
    int32_t m_iSteps;
  };
  // 2.5 s is 10 steps: the 11th is past it.
  for (const Case& c : {Case{"walking at the pace", 2.0f, 2.0f, -1}, Case{"a quarter off", 2.0f, 1.5f, -1},
                        Case{"held against a wall", 2.0f, 0.2f, 11}, Case{"faster than the pace", 2.0f, 2.6f, 11},
                        Case{"moving without a pace", 0.0f, 1.0f, 11}, Case{"standing, no pace", 0.0f, 0.0f, -1}}) {
    BH_AINavigateStuckWatch watch;
    EXPECT_EQ(StepsUntilStuck(watch, c.m_fExpected, c.m_fActual), c.m_iSteps) << c.m_pcName;
  }
}

TEST(AINavigateTimers, BackOnPaceTheStuckTimeStartsAgain) {
  BH_AINavigateStuckWatch watch;
  watch.SetBudget(100.0f);
  for (int32_t step = 0; step < 8; ++step) EXPECT_FALSE(watch.Update(kStep, 2.0f, 0.0f));
  EXPECT_FLOAT_EQ(watch.GetStuckTime(), 2.0f);
  EXPECT_FALSE(watch.Update(kStep, 2.0f, 2.0f));
  EXPECT_EQ(watch.GetStuckTime(), 0.0f);
  EXPECT_EQ(StepsUntilStuck(watch, 2.0f, 0.0f), 11) << "the whole 2.5 s again";
}

TEST(AINavigateTimers, TravelBeyondTheSegmentsBudgetIsStuckAtOnce) {
  BH_AINavigateStuckWatch watch;
  watch.SetBudget(1.0f);
  EXPECT_FALSE(watch.Update(kStep, 2.0f, 2.0f)) << "half a unit of one";
  EXPECT_FALSE(watch.Update(kStep, 2.0f, 2.0f)) << "all of it";
  EXPECT_TRUE(watch.Update(kStep, 2.0f, 2.0f)) << "past it";
}

TEST(AINavigateTimers, TheFlinchGuardHoldsHitReactionsOffFor2SecondsOnce) {
  BH_AINavigateFlinchGuard guard;
  EXPECT_FALSE(guard.Update(5.0f)) << "not started";
  EXPECT_TRUE(guard.Start()) << "reactions off";
  EXPECT_FALSE(guard.Start()) << "already running";
  int32_t steps = 0;
  while (!guard.Update(kStep)) ++steps;
  EXPECT_EQ(steps, 8) << "2 s at 0.25 s, on only once below 0";
  EXPECT_FALSE(guard.IsRunning());
  EXPECT_FALSE(guard.Update(kStep)) << "once";
  EXPECT_TRUE(guard.Start()) << "a new walk starts it again";
  guard.End();
  EXPECT_FALSE(guard.Update(5.0f)) << "ended with the walk";
}

}  // namespace
