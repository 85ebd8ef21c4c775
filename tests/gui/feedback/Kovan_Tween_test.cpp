/*
 * Checks tween curves and track playback against exact numbers. The fixture builds the pools
 * before a test and destroys them after it. Between the two, a tween is created by id, may be
 * given further segments, and is played through a track that the test itself holds and advances
 * step by step.
 */
#include "engine/gui/feedback/Kovan_Tween.h"

#include <gtest/gtest.h>

namespace {

class Tweens : public ::testing::Test {
 protected:
  void SetUp() override { Kovan_Tween_CreatePools(); }
  void TearDown() override { Kovan_Tween_DestroyPools(); }

  static Kovan_TweenTrack Start(int32_t tween) {
    Kovan_TweenTrack track;
    Kovan_Tween_RestartTrack(Kovan_Tween_Find(tween), &track);
    return track;
  }
  // The tween must exist, because the result of Find is dereferenced. The default output passes
  // the level through unchanged, so tests can compare it with the curve directly.
  static float Advance(int32_t tween, float dt, Kovan_TweenTrack* track) {
    return Kovan_Tween_AdvanceTrack(*Kovan_Tween_Find(tween), Kovan_TweenOutput{}, dt, track);
  }
};

struct EaseCase {
  float t;
  int32_t curve;
  int32_t flags;
  float expected;
};

TEST_F(Tweens, EaseClampsReversesInvertsAndFallsBackToOne) {
  // t is held to 0..1 first or last with the same outcome: 1.7 counts as 1, which reversed gives
  // 0. Curve 4 peaks in the middle, and the numbers 0 and 5 name no curve, so they give a constant
  // 1, or 0 when inverted.
  const EaseCase cases[] = {
      {1.7f, 1, 0, 1.0f},  {-0.2f, 1, 0, 0.0f}, {1.7f, 1, kKovanTweenCurveReverse, 0.0f},
      {-0.2f, 1, kKovanTweenCurveReverse, 1.0f}, {0.5f, 2, 0, 0.25f}, {1.0f, 3, 0, 1.0f},
      {0.0f, 4, 0, 0.5f},  {0.5f, 4, 0, 1.0f},  {1.0f, 4, 0, 0.5f},
      {0.3f, 0, 0, 1.0f},  {0.3f, 5, 0, 1.0f},  {0.3f, 5, kKovanTweenCurveInvert, 0.0f},
      {0.25f, 1, kKovanTweenCurveInvert, 0.75f},
  };
  for (const EaseCase& c : cases) {
    EXPECT_NEAR(Kovan_Tween_Ease(c.t, c.curve, c.flags), c.expected, 1e-6f)
        << "t " << c.t << " curve " << c.curve << " flags " << c.flags;
  }
}

TEST_F(Tweens, ASegmentThatEndsGivesBackTheTimeItDidNotUse) {
  const int32_t tween = Kovan_Tween_Create(1, 0, 1.0f, 0.0f, 2.0f, 1);
  Kovan_TweenTrack track = Start(tween);
  // At rate 2, 0.6 s is 1.2 passes. The surplus 0.2 of a pass is 0.1 s, returned as a negative
  // number to tell it from a level.
  EXPECT_NEAR(Advance(tween, 0.6f, &track), -0.1f, 1e-5f);
  EXPECT_EQ(track.phase, 1.0f);
}

TEST_F(Tweens, RepeatCountZeroWrapsForEver) {
  const int32_t tween = Kovan_Tween_Create(1, 0, 1.0f, 0.0f, 1.0f, 0);
  Kovan_TweenTrack track = Start(tween);
  for (int i = 0; i < 10; ++i) EXPECT_GE(Advance(tween, 0.75f, &track), 0.0f);
  EXPECT_NEAR(track.phase, 0.5f, 1e-5f);  // 7.5 passes
}

TEST_F(Tweens, PassesCountDownThenTheLeftoverRunsTheNextSegmentAtItsOwnRate) {
  const int32_t tween = Kovan_Tween_Create(1, 0, 1.0f, 0.0f, 1.0f, 3);
  // Linear with a scale of 10, so 0.4 of a pass reads as a level of 4.
  Kovan_Tween_AddSegment(tween, 1, 0, 10.0f, 0.0f, 4.0f, 1);
  Kovan_TweenTrack track = Start(tween);
  EXPECT_EQ(track.passesLeft, 3);
  Advance(tween, 1.0f, &track);
  EXPECT_EQ(track.passesLeft, 2);
  Advance(tween, 1.0f, &track);
  EXPECT_EQ(track.passesLeft, 1);
  // 0.1 s past the first segment's end: 0.4 of a pass of the second at rate 4.
  EXPECT_NEAR(Advance(tween, 1.1f, &track), 4.0f, 1e-4f);
  EXPECT_EQ(track.segment, Kovan_Tween_Find(tween)->firstSegment->next);
}

TEST_F(Tweens, ALevelIsMappedIntoThePlayersRangeAndScaledByItsRate) {
  const int32_t tween = Kovan_Tween_Create(1, 0, 1.0f, 0.0f, 1.0f, 1);
  Kovan_TweenTrack track = Start(tween);
  const Kovan_TweenOutput output{0.2f, 0.6f, 2.0f};
  // The rate stretches time, not the level: 0.25 s at rate 2 is phase 0.5, and 0.2 + 0.5 * (0.6 -
  // 0.2) = 0.4.
  EXPECT_NEAR(Kovan_Tween_AdvanceTrack(*Kovan_Tween_Find(tween), output, 0.25f, &track), 0.4f, 1e-6f);
}

TEST_F(Tweens, NoTweenAndNoPoolGiveNothing) {
  Kovan_Tween_AddSegment(77, 1, 0, 1.0f, 0.0f, 1.0f, 1);  // names no tween: takes no segment
  EXPECT_EQ(Kovan_Tween_Find(77), nullptr);
  EXPECT_EQ(Kovan_Tween_Find(-1), nullptr);
  // TearDown destroys the pools once more, so a second call has to be harmless.
  Kovan_Tween_DestroyPools();
  EXPECT_EQ(Kovan_Tween_Create(1, 0, 1.0f, 0.0f, 1.0f, 1), -1);
}

}  // namespace
