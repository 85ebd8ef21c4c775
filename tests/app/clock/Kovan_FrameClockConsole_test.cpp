// "Game.TimeScale" edits the frame clock's time scale through the console, within 0..2.
#include "engine/app/clock/Kovan_FrameClockConsole.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "tests/app/console/Kovan_ConsoleTestSupport.h"

#include <gtest/gtest.h>

namespace {

class FrameClockConsole : public ConsoleTest {
 protected:
  void SetUp() override {
    // The base fixture goes first, since the variable is registered in the console it prepares.
    // The clock reset gives each test a scale of 1.
    ConsoleTest::SetUp();
    Kovan_Time_Reset();
    ASSERT_TRUE(Kovan_FrameClockConsole_Start());
  }
  void TearDown() override {
    Kovan_Time_Reset();
    ConsoleTest::TearDown();
  }
};

TEST_F(FrameClockConsole, SettingTheVariableSetsTheClock) {
  bool taken = false;
  EXPECT_TRUE(Kovan_Console_SetVarFromText(kKovanTimeScaleVarName, u"1.5", &taken));
  EXPECT_TRUE(taken);
  EXPECT_EQ(Kovan_Time_GetClock().timeScale, 1.5f);
  // The other direction: a scale set directly on the clock must show through the variable at once.
  Kovan_Time_SetTimeScale(0.25f);
  EXPECT_EQ(Kovan_Console_GetVarFloatA("Game.TimeScale"), 0.25f);
}

TEST_F(FrameClockConsole, ValuesOutsideZeroToTwoAreRefused) {
  for (const char16_t* text : {u"2.5", u"-1"}) {
    // Starts as true, so the refusal has to write false itself.
    bool taken = true;
    Kovan_Console_SetVarFromText(kKovanTimeScaleVarName, text, &taken);
    EXPECT_FALSE(taken);
    EXPECT_EQ(Kovan_Time_GetClock().timeScale, 1.0f);
  }
}

TEST_F(FrameClockConsole, SurvivesTheLevelReset) {
  // The variable must stay registered through a console reset. Setting 2.0 also shows that the
  // upper limit is allowed.
  Kovan_Console_Reset();
  EXPECT_TRUE(Kovan_Console_SetVarFloat("Game.TimeScale", 2.0f));
  EXPECT_EQ(Kovan_Time_GetClock().timeScale, 2.0f);
}

}  // namespace
