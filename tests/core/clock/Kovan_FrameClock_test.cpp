// The frame clock on a counter that moves only when the test says so.
#include "engine/core/clock/Kovan_FrameClock.h"

#include "platform/gfx/Kovan_GfxPresentSink.h"
#include "platform/kernel/Kovan_Timer.h"
#include "platform/window/Kovan_WindowBackend.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t kTicksPerSecond = kKovanTimerTicksPerSecond;

// The counter, the pacing waits and the yields of the pacing loop.
struct FakeTime {
  // Static, since the clock reaches this state through plain function pointers that carry no
  // object. It outlives each test, so SetUp sets it afresh.
  static inline int64_t ticks = 0;
  static inline int waits = 0;
  static inline int yields = 0;
  static inline bool waitsWork = true;
  static bool ReadCounter(int64_t* out) {
    *out = ticks;
    return true;
  }
  static bool WaitRelative(int64_t units100ns) {
    // Counted before the failure check, so waits holds the attempts, including those that did not
    // move the counter.
    ++waits;
    if (!waitsWork) return false;
    ticks += units100ns;  // 100 ns units are counter ticks at 10 MHz
    return true;
  }
  static void Yield() {
    ++yields;
    // 1000 ticks are 0.1 ms. Without this step a pacing loop that can only yield would never see
    // its target time arrive.
    ticks += 1000;
  }
};

const Kovan_Timer_Source kFakeSource = {FakeTime::ReadCounter, FakeTime::WaitRelative};

class FrameClock : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeTime::ticks = 1000000;
    FakeTime::waits = FakeTime::yields = 0;
    FakeTime::waitsWork = true;
    // The source goes in before Kovan_Time_Init so that the clock starts on the fake counter.
    // Pause and cap are set by hand because a clock reset keeps them, and a value from another
    // test would carry over.
    Kovan_Timer_SetSource(&kFakeSource);
    Kovan_Time_SetYield(FakeTime::Yield);
    Kovan_Time_SetPaused(false);
    Kovan_Time_SetFrameRateCap(0.0f);
    Kovan_Time_Init();
  }
  void TearDown() override {
    // The clock is shut down while its fake source is still installed.
    Kovan_Time_Shutdown();
    Kovan_Time_SetPaused(false);
    Kovan_Time_SetFrameRateCap(0.0f);
    Kovan_Time_SetYield(nullptr);
    Kovan_Timer_SetSource(nullptr);
  }

  // The ticks stand for the work done in the frame. Pacing inside Kovan_Time_UpdateFrame may move
  // the counter further, so the measured frame can be longer than the argument.
  static void Frame(int64_t ticks) {
    FakeTime::ticks += ticks;
    Kovan_Time_UpdateFrame();
  }
  static const Kovan_FrameClock& Clock() { return Kovan_Time_GetClock(); }
};

TEST_F(FrameClock, ResetStartsAtSixtyFramesASecond) {
  EXPECT_EQ(Clock().frameRate, 60.0f);
  EXPECT_FLOAT_EQ(Clock().frameTime, 1.0f / 60.0f);
  EXPECT_EQ(Clock().averageFrameRate, 60.0f);
  EXPECT_EQ(Clock().timeScale, 1.0f);
  EXPECT_EQ(Clock().ticksPerSecond, 1e7f);
  EXPECT_EQ(Clock().frameCount, 0u);
}

struct FrameCase {
  int64_t ticks;
  float timeScale;
  float rate;
  float frameTime;
  float gameDelta;
  float realFrameTime;  // never limited
};

class FrameTimes : public FrameClock, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameTimes, RateTimeAndScaledDelta) {
  const auto& param = GetParam();
  Kovan_Time_SetTimeScale(param.timeScale);
  Frame(param.ticks);
  EXPECT_FLOAT_EQ(Clock().frameRate, param.rate);
  EXPECT_FLOAT_EQ(Clock().frameTime, param.frameTime);
  EXPECT_FLOAT_EQ(Clock().lastFrameTime, param.frameTime);
  EXPECT_FLOAT_EQ(Clock().realFrameTime, param.realFrameTime);
  EXPECT_FLOAT_EQ(Clock().gameDelta, param.gameDelta);
  // The total began at zero, so after one frame it equals that frame's delta. The previous frame
  // time is still the 1/60 s from the reset.
  EXPECT_FLOAT_EQ(Clock().scaledTotal, param.gameDelta);
  EXPECT_FLOAT_EQ(Clock().previousFrameTime, 1.0f / 60.0f);
  EXPECT_EQ(Clock().frameCount, 1u);
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameTimes,
                         ::testing::Values(
                             // Half a second is held at the minimum rate of 5 (the real time is not).
                             FrameCase{kTicksPerSecond / 2, 2.0f, 5.0f, 0.2f, 0.4f, 0.5f},
                             FrameCase{kTicksPerSecond / 100, 0.5f, 100.0f, 0.01f, 0.005f, 0.01f},
                             // No ticks at all: the default rate.
                             FrameCase{0, 1.0f, 60.0f, 1.0f / 60.0f, 1.0f / 60.0f, 0.0f},
                             FrameCase{kTicksPerSecond / 4, 0.0f, 5.0f, 0.2f, 0.0f, 0.25f}));

TEST_F(FrameClock, AverageRateFollowsTheLastTenFrames) {
  Frame(kTicksPerSecond / 30);
  // The ten-frame window starts filled with 60, so a single frame at 30 gives (9 * 60 + 30) / 10 =
  // 57. Nine more push out the last of the starting values.
  EXPECT_NEAR(Clock().averageFrameRate, 0.1f * (9 * 60.0f + 30.0f), 1e-3f);
  for (int i = 0; i < 9; ++i) Frame(kTicksPerSecond / 30);
  EXPECT_NEAR(Clock().averageFrameRate, 30.0f, 1e-3f);
}

TEST_F(FrameClock, TimeScaleSnapsOnlyTinyPositiveValues) {
  // 5e-7 becomes 0 while 1e-6 is already kept. Negative scales pass through unchanged, and 3 shows
  // no upper limit at that size.
  const float cases[][2] = {{5e-7f, 0.0f}, {-1.0f, -1.0f}, {1e-6f, 1e-6f}, {1.5f, 1.5f}, {3.0f, 3.0f}};
  for (const auto& [given, stored] : cases) {
    Kovan_Time_SetTimeScale(given);
    EXPECT_EQ(Clock().timeScale, stored) << given;
  }
  // The storage is the clock's own field and not a copy, so a write through the pointer changes
  // the scale directly.
  EXPECT_EQ(Kovan_Time_GetTimeScaleStorage(), &Clock().timeScale);
}

TEST_F(FrameClock, PauseStopsGameTimeButNotRealTime) {
  Kovan_Time_SyncGameTime(100.0f, true);
  Frame(kTicksPerSecond / 10);
  Kovan_Time_SetPaused(true);
  // The getter reports 0 during a pause, and the scale of 1 returns afterwards without being set
  // again.
  EXPECT_EQ(Kovan_Time_GetTimeScale(), 0.0f);
  Frame(kTicksPerSecond / 10);
  EXPECT_EQ(Clock().gameDelta, 0.0f);
  EXPECT_FLOAT_EQ(Clock().scaledTotal, 0.1f);
  EXPECT_FLOAT_EQ(Clock().unscaledTotal, 0.2f);
  // The synchronised time follows real time: it gains 0.1 s from the paused frame as well, while
  // the scaled total stays at 0.1.
  EXPECT_FLOAT_EQ(Clock().synchronisedTime, 100.2f);
  Kovan_Time_SetPaused(false);
  EXPECT_EQ(Kovan_Time_GetTimeScale(), 1.0f);
}

TEST_F(FrameClock, MillisecondsCarryTheSubMillisecondRest) {
  // 1.0015 ms a frame: 1 ms to the counter and 1 us to the remainder.
  Frame(10015);
  EXPECT_EQ(Clock().milliseconds, 1u);
  EXPECT_EQ(Clock().microsecondRemainder, 1u);
  // Starts at 1 because one frame has already run. A thousand frames last 1001.5 ms, but only
  // whole microseconds are carried, so the half microsecond of each frame is dropped and the
  // counter ends at 1001 with no remainder.
  for (int i = 1; i < 1000; ++i) Frame(10015);
  EXPECT_EQ(Clock().milliseconds, 1001u);
  EXPECT_EQ(Clock().microsecondRemainder, 0u);
  // The reader adds the time since the frame start, rounded to the nearest millisecond.
  FakeTime::ticks += 15000;
  // 1.5 ms rounds to 2, giving 1003. After the next step 1.7 ms still rounds to 2, since both
  // reads measure from the same frame start.
  EXPECT_EQ(Kovan_Time_GetMilliseconds(), 1003u);
  FakeTime::ticks += 2000;
  EXPECT_EQ(Kovan_Time_GetMilliseconds(), 1003u);
}

TEST_F(FrameClock, FrameElapsedIsCappedForTheScheduler) {
  // No frame is closed in this test, so the elapsed time keeps growing from the last frame start:
  // 0.1 s, then 1.1 s, of which the capped reader returns 0.2.
  FakeTime::ticks += kTicksPerSecond / 10;
  EXPECT_FLOAT_EQ(Kovan_Time_GetFrameElapsed(), 0.1f);
  FakeTime::ticks += kTicksPerSecond;
  EXPECT_FLOAT_EQ(Kovan_Time_GetFrameElapsed(), 1.1f);
  EXPECT_EQ(Kovan_Time_GetFrameElapsedCapped(), 0.2f);
}

TEST_F(FrameClock, PacingSleepsUpToTheCapWithoutYielding) {
  Kovan_Time_SetFrameRateCap(30.0f);
  EXPECT_FLOAT_EQ(Kovan_Time_GetTargetFrameTime(), 1.0f / 30.0f);
  // The work takes 5 ms of a 33.3 ms frame. The first wait covers about 27.3 ms and the second the
  // last one.
  Frame(kTicksPerSecond / 200);
  // One timer wait up to 1 ms before the target, then one sleep for the last millisecond.
  EXPECT_EQ(FakeTime::waits, 2);
  EXPECT_EQ(FakeTime::yields, 0);
  EXPECT_NEAR(Clock().frameRate, 30.0f, 0.1f);
}

TEST_F(FrameClock, PacingYieldsOnlyWhenTheSleepCannotBeSet) {
  Kovan_Time_SetFrameRateCap(30.0f);
  FakeTime::waitsWork = false;
  Frame(kTicksPerSecond / 200);
  // No wait moved the counter: the yields (0.1 ms each) cover the rest of the frame.
  EXPECT_EQ(FakeTime::waits, 2);
  // About 28.33 ms remain after the work, which takes 284 yields of 0.1 ms. The range leaves room
  // for rounding.
  EXPECT_GE(FakeTime::yields, 283);
  EXPECT_LE(FakeTime::yields, 285);
  EXPECT_NEAR(Clock().frameRate, 30.0f, 0.1f);
}

TEST_F(FrameClock, NoPacingWithoutATarget) {
  // SetUp left the cap at 0, which means no target, so the 5 ms frame ends at once and measures
  // 200 frames a second.
  Frame(kTicksPerSecond / 200);
  EXPECT_EQ(FakeTime::waits, 0);
  EXPECT_EQ(FakeTime::yields, 0);
  EXPECT_FLOAT_EQ(Clock().frameRate, 200.0f);
}

// The desktop's wait while the picture is idle: the seconds asked for, and when (after
// how many seconds of the wait) the desktop reports something; -1 never.
struct IdleDesktop {
  static inline float asked = 0.0f;
  static inline float reportAfter = -1.0f;
  static bool Wait(float seconds) {
    asked = seconds;
    // A report counts only when it falls inside the wait. Zero is a report at once, which is why
    // the test is >= 0 and -1 means none.
    const bool reported = reportAfter >= 0.0f && reportAfter < seconds;
    FakeTime::ticks += static_cast<int64_t>((reported ? reportAfter : seconds) * kTicksPerSecond);
    return reported;
  }
};

TEST_F(FrameClock, AnUnchangedPictureIsPacedAtTheIdleRateUntilTheDesktopReports) {
  // Thirty unchanged presents start the idle pace, 29 do not. A key after 25 ms ends a frame that
  // began with 5 ms of work, so it lasts 30 ms. A key at once ends the idle wait, but the frame is
  // still paced to the cap of 60.
  const struct {
    const char* name;
    int unchangedPresents;
    bool changedLast;
    float reportAfter;
    float rate;
  } cases[] = {
      {"pictures still changing", 29, false, -1.0f, 60.0f},
      {"half a second unchanged", 30, false, -1.0f, kKovanFrameClockIdleRate},
      {"a key 25 ms into the wait", 40, false, 0.025f, 1.0f / 0.030f},
      {"a key at once: the cap still holds", 40, false, 0.0f, 60.0f},
      {"a changed frame ends the idle", 40, true, -1.0f, 60.0f},
  };
  Kovan_Wnd_Backend desktop;
  desktop.waitEvents = IdleDesktop::Wait;
  Kovan_Wnd_SetBackend(&desktop);
  for (const auto& c : cases) {
    Kovan_Gfx_SetPresentSink(nullptr);
    for (int i = 0; i < c.unchangedPresents; ++i) Kovan_Gfx_NotePresentChanged(false);
    if (c.changedLast) Kovan_Gfx_NotePresentChanged(true);
    // Cleared for each case, so that 0 afterwards proves the desktop's wait was not called.
    IdleDesktop::asked = 0.0f;
    IdleDesktop::reportAfter = c.reportAfter;
    Kovan_Time_SetFrameRateCap(60.0f);
    Frame(kTicksPerSecond / 200);
    EXPECT_NEAR(Clock().frameRate, c.rate, 0.2f) << c.name;
    const bool idle = c.unchangedPresents >= 30 && !c.changedLast;
    // The idle frame lasts 50 ms, and the 5 ms already spent on work are taken off the wait.
    EXPECT_NEAR(IdleDesktop::asked, idle ? 0.045f : 0.0f, 1e-4f) << c.name;
  }
  Kovan_Gfx_SetPresentSink(nullptr);
  // The backend is a local object, so it is unregistered before it goes out of scope.
  Kovan_Wnd_SetBackend(nullptr);
}

TEST_F(FrameClock, PacedRateOverridesTheCapUntilReset) {
  Kovan_Time_SetFrameRateCap(60.0f);
  Kovan_Time_SetPacedFrameRate(20.0f);
  EXPECT_FLOAT_EQ(Kovan_Time_GetTargetFrameTime(), 0.05f);
  // No work at all: the whole 50 ms of this frame comes from pacing.
  Frame(0);
  EXPECT_NEAR(Clock().frameRate, 20.0f, 0.1f);
  Kovan_Time_Reset();
  EXPECT_FLOAT_EQ(Kovan_Time_GetTargetFrameTime(), 1.0f / 60.0f);
  EXPECT_EQ(Clock().frameRateCap, 60.0f);
}

TEST_F(FrameClock, ResetKeepsPauseCapAndCounters) {
  Kovan_Time_SetPaused(true);
  Kovan_Time_SetTimeScale(2.0f);
  Kovan_Time_SyncGameTime(5.0f, false);
  Frame(kTicksPerSecond / 10);
  Kovan_Time_Reset();
  EXPECT_TRUE(Clock().paused);
  EXPECT_EQ(Clock().frameCount, 1u);
  // The millisecond counter runs on real time, so the 0.1 s frame counts although the clock is
  // paused. The reset keeps it but clears the unscaled total.
  EXPECT_EQ(Clock().milliseconds, 100u);
  EXPECT_EQ(Clock().timeScale, 1.0f);
  EXPECT_EQ(Clock().unscaledTotal, 0.0f);
  EXPECT_FALSE(Kovan_Time_IsSynced());
  // Init starts the counters again.
  Kovan_Time_Init();
  EXPECT_EQ(Clock().frameCount, 0u);
  EXPECT_EQ(Clock().milliseconds, 0u);
}

class GameTimeSync : public FrameClock {
 protected:
  // Synchronised at 10 with every sample at 10, then one reference that sets the drift.
  static void SyncWithDrift(float reference) {
    // Taken as is only by a clock that is not synchronised, so a test that needs a second drift
    // calls Kovan_Time_ClearSync first. The drift is the synchronised time minus the mean of the
    // 30 samples.
    Kovan_Time_SyncGameTime(10.0f, false);
    Kovan_Time_SyncGameTime(reference, false);
  }
};

TEST_F(GameTimeSync, FirstOrForcedReferenceIsTakenAsIs) {
  EXPECT_FALSE(Kovan_Time_IsSynced());
  Kovan_Time_SyncGameTime(10.0f, false);
  EXPECT_TRUE(Kovan_Time_IsSynced());
  EXPECT_EQ(Clock().synchronisedTime, 10.0f);
  SyncWithDrift(-5.0f);
  Kovan_Time_SyncGameTime(42.0f, true);
  EXPECT_EQ(Clock().synchronisedTime, 42.0f);
  EXPECT_EQ(Clock().drift, 0.0f);
  // Without this the 7 would be one more sample in the mean and not the new time.
  Kovan_Time_ClearSync();
  Kovan_Time_SyncGameTime(7.0f, false);
  EXPECT_EQ(Clock().synchronisedTime, 7.0f);
}

TEST_F(GameTimeSync, LargeDriftIsWalkedOffByOnePercentOfTheDelta) {
  // The mean of 29 tens and one -5 is 9.5: a drift of 0.5.
  SyncWithDrift(-5.0f);
  EXPECT_NEAR(Clock().drift, 0.5f, 1e-5f);
  Frame(kTicksPerSecond / 60);
  // The correction stays below the frame's own delta, so the synchronised time still advances by
  // one percent of it and does not run backwards.
  const float correction = Clock().gameDelta * 0.99f;
  EXPECT_NEAR(correction, 0.0165f, 1e-5f);
  EXPECT_NEAR(Clock().drift, 0.5f - correction, 1e-5f);
  EXPECT_NEAR(Clock().synchronisedTime, 10.0f + 1.0f / 60.0f - correction, 1e-5f);
  // Every sample aged by the real time of the frame; the next one to be replaced is one
  // of the tens (the position goes on from earlier cases).
  EXPECT_NEAR(Clock().syncSamples[Clock().samplePosition], 10.0f + 1.0f / 60.0f, 1e-5f);
}

TEST_F(GameTimeSync, NegativeDriftSpeedsUpAndSmallDriftIsLeftAlone) {
  SyncWithDrift(25.0f);  // mean 10.5: drift -0.5
  Frame(kTicksPerSecond / 60);
  // With a negative drift 1.01 times the delta is added, about 0.0168 s, which brings it closer to
  // zero.
  EXPECT_NEAR(Clock().drift, -0.5f + Clock().gameDelta * 1.01f, 1e-5f);

  Kovan_Time_ClearSync();
  SyncWithDrift(9.85f);  // mean 9.995: drift 0.005
  const float drift = Clock().drift;
  EXPECT_NEAR(drift, 0.005f, 1e-5f);
  const float before = Clock().synchronisedTime;
  Frame(kTicksPerSecond / 60);
  // A drift of 0.005 is left uncorrected, so the synchronised time moves by the plain 1/60 s.
  EXPECT_EQ(Clock().drift, drift);
  EXPECT_NEAR(Clock().synchronisedTime, before + 1.0f / 60.0f, 1e-5f);
}

}  // namespace
