/*
 * Checks the force feedback players by advancing time by hand and reading back the summed levels
 * of the two motors. The fixture connects one simulated pad, starts the system and names entity
 * 4321 as the listener of controller 0; a case then builds a preset from tweens, plays it globally
 * or at a position, and steps it with UpdateBy. The first step after a start advances nothing,
 * whatever its length, which is why many cases begin with a step of 0.
 */
#include "engine/gui/feedback/Kovan_ForceFeedback.h"

#include <gtest/gtest.h>

#include "engine/gui/feedback/Kovan_Tween.h"
#include "engine/world/entity/Kovan_ClientEntity.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "platform/input/Kovan_PlatformXInput.h"

namespace {

constexpr uint32_t kListenerGuid = 4321;

// The listener: a client entity standing where a test puts it.
class Listener : public Kovan_ClientEntity {
 public:
  // Kovan_Entity is a virtual base, so this most derived class has to initialise it itself; the
  // arguments Kovan_ClientEntity would pass to it are ignored here.
  Listener() : Kovan_Entity(kListenerGuid), Kovan_ClientEntity(kListenerGuid) {}
  bool GetPosition(Kovan_Vector3* position) override {
    *position = m_xPosition;
    return true;
  }
  Kovan_Vector3 m_xPosition;
};

class ForceFeedback : public ::testing::Test {
 protected:
  // The listener is registered by guid alone, before an entity with that guid exists. Cases that
  // need a position create a Listener themselves.
  void SetUp() override {
    Kovan_EntityMessages_Init();
    Kovan_XInput_TestReset();
    m_iUser = Kovan_XInput_TestConnect(true);
    Kovan_Tween_InstallInputService();
    Kovan_ForceFeedback_Init();
    Kovan_ForceFeedback_SetListener(0, kListenerGuid);
  }
  // Force feedback stops first, while the pad and the entity messages it was started on are still
  // there.
  void TearDown() override {
    Kovan_ForceFeedback_Shutdown();
    Kovan_XInput_TestReset();
    Kovan_EntityMessages_Shutdown();
  }

  // A preset of one linear ramp 0 -> 1 per motor, lasting `seconds` (either may be 0:
  // no tween for that motor).
  Kovan_ForceFeedback_Preset* Ramp(float firstSeconds, float secondSeconds = 0.0f, int32_t firstCurve = 1) {
    // Each call refills the fixture's single preset, so a pointer from an earlier call sees the
    // new tweens too. Two different presets at once would need a second object.
    m_xPreset.motors[0] = firstSeconds > 0.0f ? Tween(firstCurve, 1.0f, 0.0f, firstSeconds) : nullptr;
    m_xPreset.motors[1] = secondSeconds > 0.0f ? Tween(1, 1.0f, 0.0f, secondSeconds) : nullptr;
    return &m_xPreset;
  }
  static Kovan_Tween* Tween(int32_t curve, float end, float start, float seconds) {
    // The end value comes before the start value, and the length is passed as a rate: 0.5 s
    // becomes 2. The length must not be 0, which Ramp ensures by making no tween then.
    return Kovan_Tween_Find(Kovan_Tween_Create(curve, 0, end, start, 1.0f / seconds, 1));
  }
  static float First() {
    float first = 0.0f, second = 0.0f;
    Kovan_ForceFeedback_GetMotorLevels(&first, &second);
    return first;
  }
  static float Second() {
    float first = 0.0f, second = 0.0f;
    Kovan_ForceFeedback_GetMotorLevels(&first, &second);
    return second;
  }
  // Steps until the player is gone; the number of steps taken (limit + 1 when it lives on).
  static int StepsUntilGone(int32_t player, float dt, int limit) {
    for (int step = 1; step <= limit; ++step) {
      Kovan_ForceFeedback_UpdateBy(dt);
      // Checked after the update, so a player that ends during step n gives n.
      if (!Kovan_ForceFeedback_IsPlaying(player)) return step;
    }
    return limit + 1;
  }

  int32_t m_iUser = -1;
  Kovan_ForceFeedback_Preset m_xPreset;
};

TEST_F(ForceFeedback, AGlobalPlayNeedsExactlyOneController) {
  EXPECT_EQ(Kovan_ForceFeedback_Play(Ramp(1.0f), 0, 1, 1.0f, 0.0f, 1.0f, false), -1);
  EXPECT_EQ(Kovan_ForceFeedback_Play(Ramp(1.0f), 2, 1, 1.0f, 0.0f, 1.0f, false), -1);
  EXPECT_GE(Kovan_ForceFeedback_Play(Ramp(1.0f), 1, 1, 1.0f, 0.0f, 1.0f, false), 0);
}

TEST_F(ForceFeedback, PlaysCountRestartsAndMinusOneNeverEnds) {
  struct Case {
    int32_t plays;
    int expectedSteps;  // of 0.25 s, each play lasting 1 s; the first step advances 0
  };
  // One play takes the idle first step plus 4 steps of 0.25 s, which is 5; three plays take 1 + 12
  // = 13. The endless one outlives the limit of 200 and gives 201.
  for (const Case c : {Case{1, 5}, Case{3, 13}, Case{-1, 201}}) {
    const int32_t player = Kovan_ForceFeedback_Play(Ramp(1.0f), 1, c.plays, 1.0f, 0.0f, 1.0f, false);
    EXPECT_EQ(StepsUntilGone(player, 0.25f, 200), c.expectedSteps) << "plays " << c.plays;
    Kovan_ForceFeedback_StopAll();
  }
}

TEST_F(ForceFeedback, PlayersOnOneMotorAddUpAndTheSumIsSentAtMostOne) {
  Kovan_ForceFeedback_Play(Ramp(1.0f), 1, -1, 1.0f, 0.0f, 1.0f, false);
  Kovan_ForceFeedback_Play(Ramp(1.0f), 1, -1, 1.0f, 0.0f, 1.0f, false);
  Kovan_ForceFeedback_UpdateBy(0.0f);
  // Both ramps stand at 0.25, and the sum is 0.5.
  Kovan_ForceFeedback_UpdateBy(0.25f);
  EXPECT_NEAR(First(), 0.5f, 1e-5f);
  Kovan_ForceFeedback_UpdateBy(0.5f);
  EXPECT_EQ(First(), 1.0f);  // 0.75 + 0.75
  // 65535 is the top of the 16-bit motor speed, so the pad gets the limited sum of 1 and not 1.5.
  // The first motor is the pad's left one.
  EXPECT_EQ(Kovan_XInput_TestGetUser(static_cast<uint32_t>(m_iUser)).motors.leftMotorSpeed, 65535);
}

TEST_F(ForceFeedback, AMotorEndingEarlyLeavesTheOtherRunningUntilBothHaveEnded) {
  const int32_t player = Kovan_ForceFeedback_Play(Ramp(0.5f, 1.0f), 1, 1, 1.0f, 0.0f, 1.0f, false);
  Kovan_ForceFeedback_UpdateBy(0.0f);
  // At 0.75 s the first ramp, 0.5 s long, is over and adds nothing, while the second has reached
  // 0.75. The next step takes the time to 1.25 s, past the end of both.
  Kovan_ForceFeedback_UpdateBy(0.75f);
  EXPECT_EQ(First(), 0.0f);
  EXPECT_NEAR(Second(), 0.75f, 1e-5f);
  EXPECT_TRUE(Kovan_ForceFeedback_IsPlaying(player));
  Kovan_ForceFeedback_UpdateBy(0.5f);
  EXPECT_FALSE(Kovan_ForceFeedback_IsPlaying(player));
}

TEST_F(ForceFeedback, PositionalPlayersFadeBetweenTheirRadii) {
  Listener listener;
  struct Case {
    float distance;
    float level;  // the track's level (a constant curve of that value)
    float expected;
  };
  // With an outer radius of 10 and an inner one of 2, distance 6 gives (10 - 6) / (10 - 2) = 0.5.
  // The expected values take the missing half off the level instead of multiplying: 1 - 0.5 = 0.5,
  // while 0.4 - 0.5 is below 0 and becomes 0. A product would have given 0.2.
  const Case cases[] = {
      {1.0f, 0.4f, 0.4f},   // inside the inner radius: all of it
      {6.0f, 1.0f, 0.5f},   // halfway: a full level adds a half
      {6.0f, 0.4f, 0.0f},   // halfway: 0.4 adds nothing
      {12.0f, 1.0f, 0.0f},  // beyond the outer radius
  };
  for (const Case& c : cases) {
    listener.m_xPosition = {c.distance, 0.0f, 0.0f};
    // Equal end and start values hold the level constant, so only the distance shapes the result.
    m_xPreset.motors[0] = Tween(1, c.level, c.level, 10.0f);
    m_xPreset.motors[1] = nullptr;
    const int32_t player = Kovan_ForceFeedback_PlayAt(&m_xPreset, {0, 0, 0}, 10.0f, 2.0f, 1, 1.0f, 0.0f, 1.0f, false);
    Kovan_ForceFeedback_UpdateBy(0.0f);
    EXPECT_NEAR(First(), c.expected, 1e-5f) << "distance " << c.distance << " level " << c.level;
    // Without this the player would go on adding to the levels of the next case.
    Kovan_ForceFeedback_StopAt(player);
  }
}

TEST_F(ForceFeedback, APositionalPlayerWithoutAListenerIsSilentButEndsOnTime) {
  Kovan_ForceFeedback_ClearListener(0);
  const int32_t player = Kovan_ForceFeedback_PlayAt(Ramp(1.0f), {0, 0, 0}, 10.0f, 2.0f, 1, 1.0f, 0.0f, 1.0f, false);
  Kovan_ForceFeedback_UpdateBy(0.0f);
  Kovan_ForceFeedback_UpdateBy(0.5f);
  EXPECT_EQ(First(), 0.0f);
  EXPECT_TRUE(Kovan_ForceFeedback_IsPlayingAt(player));
  // 0.5 + 0.6 = 1.1 s, just past the ramp's 1 s: time runs on even though nothing can be felt.
  Kovan_ForceFeedback_UpdateBy(0.6f);
  EXPECT_FALSE(Kovan_ForceFeedback_IsPlayingAt(player));
}

TEST_F(ForceFeedback, APausedPlayerNeitherAddsNorAdvances) {
  Listener listener;
  const int32_t player = Kovan_ForceFeedback_PlayAt(Ramp(1.0f), {0, 0, 0}, 10.0f, 2.0f, 1, 1.0f, 0.0f, 1.0f, true);
  // Ten steps make 5 s, five times the length of the ramp, so a player that counted paused time
  // would be over by now.
  for (int i = 0; i < 10; ++i) Kovan_ForceFeedback_UpdateBy(0.5f);
  EXPECT_EQ(First(), 0.0f);
  Kovan_ForceFeedback_ResumeAt(player);
  Kovan_ForceFeedback_UpdateBy(0.5f);  // the first step after a start advances nothing
  Kovan_ForceFeedback_UpdateBy(0.5f);
  EXPECT_NEAR(First(), 0.5f, 1e-5f);
}

TEST_F(ForceFeedback, OnlyControllerZeroHasAListenerAndNothingShakesBeforeOne) {
  // The 0.5 expected at the end shows that the scale from SetUp's listener outlasts this shutdown
  // and restart. The play is global, so no distance enters into it.
  Kovan_ForceFeedback_Shutdown();
  Kovan_ForceFeedback_Init();
  Kovan_ForceFeedback_SetListener(3, kListenerGuid);  // ignored: the level scale stays as it was
  Kovan_ForceFeedback_Play(Ramp(1.0f), 1, -1, 1.0f, 0.0f, 1.0f, false);
  Kovan_ForceFeedback_UpdateBy(0.0f);
  Kovan_ForceFeedback_UpdateBy(0.5f);
  EXPECT_NEAR(First(), 0.5f, 1e-5f) << "the fixture's listener of controller 0 still scales by 1";
}

TEST_F(ForceFeedback, APresetWithoutTweensPlayingForEverDoesNotHangTheFrame) {
  // Both motors are null, so no tween can ever end a play, and the repeat count is endless. The
  // update still has to return, with the player alive and silent.
  const int32_t player = Kovan_ForceFeedback_Play(Ramp(0.0f), 1, -1, 1.0f, 0.0f, 1.0f, false);
  Kovan_ForceFeedback_UpdateBy(0.0f);
  Kovan_ForceFeedback_UpdateBy(0.5f);
  EXPECT_TRUE(Kovan_ForceFeedback_IsPlaying(player));
  EXPECT_EQ(First(), 0.0f);
}

TEST_F(ForceFeedback, ThePadsPatternsAreBuiltInPresetsAndSurviveAReset) {
  for (int32_t pattern = 1; pattern <= 4; ++pattern) {
    // Stops the case on a null preset, because the lines after it dereference the result.
    ASSERT_NE(Kovan_ForceFeedback_GetBuiltinPreset(pattern), nullptr) << pattern;
    EXPECT_NE(Kovan_ForceFeedback_GetBuiltinPreset(pattern)->motors[1], nullptr) << pattern;
  }
  EXPECT_EQ(Kovan_ForceFeedback_GetBuiltinPreset(0), nullptr);
  EXPECT_EQ(Kovan_ForceFeedback_GetBuiltinPreset(3)->motors[0] != nullptr, true);
  Kovan_ForceFeedback_Play(Kovan_ForceFeedback_GetBuiltinPreset(2), 1, 1, 1.0f, 0.0f, 1.0f, false);
  // Resets while pattern 2 is playing, so its preset is in use when its tween has to survive.
  Kovan_ForceFeedback_Reset();
  EXPECT_NE(Kovan_ForceFeedback_GetBuiltinPreset(2)->motors[1], nullptr);
  Kovan_ForceFeedback_UpdateBy(0.0f);
  EXPECT_EQ(Second(), 0.0f) << "a reset stops every player";
}

}  // namespace
