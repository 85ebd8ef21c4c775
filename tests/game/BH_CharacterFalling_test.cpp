// When a character counts as falling, frame by frame, and how fast it may turn toward its
// aim: the two rules the character's frame applies to its body and its client.

#include "game/characters/BH_CharacterFalling.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/characters/BH_Character.h"

namespace {

using Change = BH_FallingWatch::Change;

// Feeds a falling watch frame by frame and checks the change each frame reports, then checks the
// turn rate toward an aim as a plain function of direction and time. The watch adds up airborne
// time between calls, so a row's frames have to be fed in order and to a fresh watch. The turn
// rate keeps nothing between calls.
struct Frame {
  bool resting;
  bool downward;
  float dt;
  Change change;
};

TEST(FallingWatchTest, AFallStartsAfterAFifthOfASecondAlongGravityAndEndsOnlyAtRest) {
  struct Case {
    const char* what;
    std::vector<Frame> frames;
    bool fallingAfter;
  };
  // The limit must be passed, not just reached: 0.1 + 0.1 gives no fall, 0.15 + 0.1 starts one. In
  // the row that moves up, the two downward frames would add up to 0.3 and start a fall if the
  // count were not cleared between them.
  const Case cases[] = {
      {"0.2 s exactly is not yet a fall",
       {{false, true, 0.1f, Change::kNone}, {false, true, 0.1f, Change::kNone}},
       false},
      {"past 0.2 s it starts, once",
       {{false, true, 0.15f, Change::kNone},
        {false, true, 0.1f, Change::kStarted},
        {false, true, 0.1f, Change::kNone}},
       true},
      {"moving up starts the count again",
       {{false, true, 0.15f, Change::kNone},
        {false, false, 0.1f, Change::kNone},
        {false, true, 0.15f, Change::kNone}},
       false},
      {"a bounce does not end a fall under way",
       {{false, true, 0.3f, Change::kStarted}, {false, false, 0.1f, Change::kNone}},
       true},
      {"rest ends it: a landing",
       {{false, true, 0.3f, Change::kStarted},
        {true, true, 0.1f, Change::kLanded},
        {true, false, 0.1f, Change::kNone}},
       false},
      {"at rest nothing counts", {{true, true, 1.0f, Change::kNone}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BH_FallingWatch watch;
    for (const Frame& frame : c.frames)
      EXPECT_EQ(watch.Update(frame.resting, frame.downward, frame.dt), frame.change);
    EXPECT_EQ(watch.IsFalling(), c.fallingAfter);
  }
  BH_FallingWatch watch;
  watch.Update(false, true, 0.5f);
  watch.Update(true, false, 0.1f);
  EXPECT_EQ(watch.GetAirborneTime(), 0.0f) << "rest clears the time spent in the air";
}

TEST(TurnToAimTest, TheTurnIsCappedAlsoForFramesShorterThanAMillisecond) {
  struct Case {
    const char* what;
    Kovan_Vector3 aim;
    float dt;
    float rate;
  };
  // The rate is the angle to the aim divided by the time, capped on both sides: atan(0.05) / 0.05
  // gives 0.99917. A frame of 1e-6 s is divided as 0.001 s, which gives about 1 where the real
  // time would give 1000. The same floor keeps a time of 0 from dividing by zero.
  const Case cases[] = {
      {"straight ahead: none", {0.0f, 0.0f, 1.0f}, 0.016f, 0.0f},
      {"a small turn within the cap", {0.05f, 0.0f, 1.0f}, 0.05f, 0.99917f},
      {"a quarter to the side: capped", {1.0f, 0.0f, 0.0f}, 0.016f, kBHCharacterTurnRate},
      {"the other side: capped below", {-1.0f, 0.0f, 0.0f}, 0.016f, -kBHCharacterTurnRate},
      {"a tiny frame counts as a millisecond", {0.001f, 0.0f, 1.0f}, 1e-6f, 0.99999967f},
      {"no time at all", {1.0f, 0.0f, 0.0f}, 0.0f, kBHCharacterTurnRate},
  };
  // The tolerance is fine enough to tell 0.99917 from a plain x / dt, which would give 1.
  for (const Case& c : cases) EXPECT_NEAR(BH_Character_TurnRateToward(c.aim, c.dt), c.rate, 1e-4f) << c.what;
}

}  // namespace
