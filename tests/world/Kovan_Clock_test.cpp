/*
 * Checks the clock entity's hour, half past and alarm events, its strokes and its minute hand
 * against a local time that the tests set by hand. The clock reads that time from Now and its
 * hands from Hands, both put in place by the fixture. A test sets Now before making the clock,
 * then changes it and runs frames, so the local time stands still while frame time passes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

#include "engine/world/types/Kovan_ClockEntity.h"
#include "tests/world/Kovan_LevelLogicTestSupport.h"
#include "tools/chunks/Kovan_LogicRecordWriter.h"

namespace {

using Ids = std::vector<uint16_t>;

constexpr uint32_t kClock = 200000;
constexpr uint32_t kMinuteHand = 300001;

// The value carries over from one test to the next, so each test sets it before making a clock.
Kovan_LocalTime& Now() {
  static Kovan_LocalTime now;
  return now;
}

// The hands' orientations by guid, as the physics entities would hold them.
std::map<uint32_t, Kovan_Matrix33>& Hands() {
  static std::map<uint32_t, Kovan_Matrix33> hands;
  return hands;
}

const Kovan_ClockHandLink kHandDouble{
    [](uint32_t guid, Kovan_Matrix33* orientation) {
      const auto found = Hands().find(guid);
      // With no entry the hand counts as missing, which is how the tests that place no hand run.
      if (found == Hands().end()) return false;
      *orientation = found->second;
      return true;
    },
    [](uint32_t guid, const Kovan_Matrix33& orientation) { Hands()[guid] = orientation; }};

class Kovan_ClockTest : public Kovan_LevelLogicTest {
 protected:
  void SetUp() override {
    Kovan_LevelLogicTest::SetUp();
    Hands().clear();
    Kovan_Time_SetLocalSource([] { return Now(); });
    Kovan_Clock_SetHandLink(&kHandDouble);
  }
  void TearDown() override {
    // The links lead to this file's doubles and are removed before the level is torn down.
    Kovan_Clock_SetHandLink(nullptr);
    Kovan_Time_SetLocalSource(nullptr);
    Kovan_LevelLogicTest::TearDown();
  }
  Kovan_ClockEntity* MakeClock(uint32_t flags, Kovan_LocalTime alarm = {}) {
    Kovan_ClockRecordDesc desc;
    desc.m_uFlags = flags;
    desc.m_bStrikeHours = true;
    desc.m_fChimeInterval = 0.5f;
    desc.m_aiAlarm[0] = alarm.m_iHour;
    desc.m_aiAlarm[1] = alarm.m_iMinute;
    desc.m_aiAlarm[2] = alarm.m_iSecond;
    desc.m_uMinuteHand = kMinuteHand;
    // Slot i fires event 990 + i: 991 is half past, 993 the hour, 994 a stroke and 995 the alarm.
    for (uint16_t i = 0; i < 6; ++i) desc.m_auEvents[i] = Event(static_cast<uint16_t>(990 + i));
    return Create<Kovan_ClockEntity>(&Kovan_ClockEntity_Create, kClock, Kovan_ClockRecord_Write(desc));
  }
  // Frames of 0.2 s (the longest step the frame clock gives) for the seconds given.
  static void Run(float seconds) {
    // The 0.001 keeps a rounding remainder from adding a frame: 1.0 gives five frames. Other
    // lengths round up, so 0.5 gives three frames, 0.6 s.
    for (float left = seconds; left > 0.001f; left -= 0.2f) Frame(0.2);
  }
};

TEST_F(Kovan_ClockTest, NewHourFiresOnceThenStrikesTheHourOneIntervalApart) {
  struct Case {
    Kovan_LocalTime before;
    Kovan_LocalTime after;
    int32_t strokes;
  };
  const Case cases[] = {
      {{14, 59, 59}, {15, 0, 0}, 3}, {{23, 59, 59}, {0, 0, 0}, 12}, {{11, 59, 59}, {12, 0, 0}, 12}};
  for (const Case& c : cases) {
    Now() = c.before;
    Kovan_ClockEntity* clock = MakeClock(kKovanClockHour);
    ASSERT_NE(clock, nullptr);
    // One frame at the old time lets the clock see the hour change rather than start in the new
    // hour.
    Frame(0.2);
    EXPECT_EQ(Fired(), Ids{}) << c.after.m_iHour;
    Now() = c.after;
    Run(1.0f);
    EXPECT_EQ(Fired(), Ids{993}) << "the hour event, no stroke yet: " << c.after.m_iHour;
    EXPECT_EQ(clock->GetChimesLeft(), c.strokes) << c.after.m_iHour;
    // Allows 0.5 s a stroke and 1 s to spare: three strokes get 2.5 s, which is thirteen frames.
    // The exact count below also rules out an extra stroke.
    Run(0.5f * static_cast<float>(c.strokes) + 1.0f);
    EXPECT_EQ(Fired(), Ids(static_cast<size_t>(c.strokes), 994)) << c.after.m_iHour;
    // The next case makes its clock under the same guid.
    delete clock;
  }
}

TEST_F(Kovan_ClockTest, QuarterAndAlarmEventsFireOnceOnTheirStep) {
  Now() = {7, 29, 59};
  MakeClock(kKovanClockHalfPast | kKovanClockAlarm, {7, 30, 0});
  Frame(0.2);
  Now() = {7, 30, 0};
  // The time is held at 7:30:00 for fifteen frames, so an event that fired on each frame in that
  // second would show up many times.
  Run(3.0f);
  EXPECT_EQ(Fired(), (Ids{991, 995})) << "half past and the alarm, once while the second lasts";
  Now() = {7, 31, 0};
  Run(1.5f);
  EXPECT_EQ(Fired(), Ids{});
}

TEST_F(Kovan_ClockTest, MinuteHandTurnsAboutItsOwnAxisKeepingItsPlacement) {
  const float pitched[3] = {std::numbers::pi_v<float> / 2.0f, 0.0f, 0.0f};
  Hands()[kMinuteHand] = Kovan_Matrix33::FromEuler(pitched);
  Now() = {12, 14, 59};
  MakeClock(0);
  // Read after creation, which may already have turned the hand to minute 14. The axis is compared
  // with this copy at the end.
  const Kovan_Matrix33 atCreation = Hands()[kMinuteHand];
  Now() = {12, 15, 0};
  Run(1.0f);
  const Kovan_Matrix33 turned = Hands()[kMinuteHand];
  float angles[3] = {};
  turned.ToEuler(angles);
  EXPECT_NEAR(angles[0], std::numbers::pi_v<float> / 2.0f, 1e-4f) << "the pitch stays";
  // Its placement's pitch and yaw with the roll of 15 minutes, not of 14 + 15.
  const float expected[3] = {std::numbers::pi_v<float> / 2.0f, 0.0f,
                             15.0f * std::numbers::pi_v<float> / 30.0f};
  // A minute is 6 degrees, so 15 minutes is a roll of 90. Turning on from the hand's current
  // orientation instead of its first placement would give 84 + 90 = 174.
  const Kovan_Matrix33 wanted = Kovan_Matrix33::FromEuler(expected);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      EXPECT_NEAR(turned.m[row][column], wanted.m[row][column], 1e-5f) << row << "," << column;
    }
  }
  // Turning about its own axis keeps that axis where it was placed.
  for (int row = 0; row < 3; ++row) EXPECT_NEAR(turned.m[row][2], atCreation.m[row][2], 1e-5f) << row;
}

// The clock keeps the local time's pace, whatever the game's clock does.
TEST_F(Kovan_ClockTest, APausedGameStillHearsTheHourStruck) {
  Now() = {2, 59, 59};
  MakeClock(kKovanClockHour);
  Frame(0.2);
  Kovan_Time_SetPaused(true);
  Now() = {3, 0, 0};
  // This is 2.7 s, fourteen frames: time for the hour event and three strokes at 0.5 s apart, all
  // while the game is paused.
  Run(1.0f + 0.5f * 3.0f + 0.2f);
  EXPECT_EQ(Fired(), (Ids{993, 994, 994, 994}));
  // The pause is global state and would carry over into later tests.
  Kovan_Time_SetPaused(false);
}

}  // namespace
