// The shots' kick on the look: a pending kick throws the tilt up at its rate and steps the
// offsets toward their limits; afterwards the look drifts and the offsets come back a step
// a call, the last step only what was left.
#include "game/player/BH_LookKick.h"

#include <gtest/gtest.h>

namespace {

TEST(BH_LookKickTest, AKickThrowsTheLookAndStepsTheOffsetsNoFurtherThanTheirLimits) {
  BH_LookKick kick;
  kick.m_bPending = true;
  kick.m_fRate = 2.0f;
  kick.m_xTurn = {0.1f, 0.25f, 0.3f, true};
  kick.m_xTilt = {0.05f, -0.2f, 0.2f, false};
  float tilt = 1.0f, turn = 1.0f;
  kick.Apply(0.1f, &tilt, &turn);
  EXPECT_FLOAT_EQ(tilt, 0.2f - 0.05f);
  EXPECT_FLOAT_EQ(turn, 0.1f);
  EXPECT_FLOAT_EQ(kick.m_fAccumulated, 0.2f);
  EXPECT_FLOAT_EQ(kick.m_xTurn.m_fOffset, 0.3f);   // held at its limit
  EXPECT_FLOAT_EQ(kick.m_xTilt.m_fOffset, -0.2f);  // likewise, the other way
  EXPECT_FALSE(kick.m_bPending);
  EXPECT_FLOAT_EQ(kick.m_fRate, 0.0f);
}

TEST(BH_LookKickTest, BetweenKicksTheOffsetsComeBackAStepACallAndTheLookDrifts) {
  BH_LookKick kick;
  kick.m_fDrift = 0.01f;
  kick.m_xTurn = {0.1f, 0.25f, 0.3f, true};
  kick.m_xTilt = {0.1f, -0.15f, 0.3f, true};
  const struct {
    float turn, tilt, turnOffset, tiltOffset;
  } calls[] = {
      {-0.1f, 0.1f - 0.01f, 0.15f, -0.05f},
      {-0.1f, 0.05f - 0.01f, 0.05f, 0.0f},
      {-0.05f, -0.01f, 0.0f, 0.0f},
      {0.0f, -0.01f, 0.0f, 0.0f},
  };
  for (const auto& call : calls) {
    float tilt = 0.0f, turn = 0.0f;
    kick.Apply(0.5f, &tilt, &turn);
    EXPECT_NEAR(turn, call.turn, 1e-6f);
    EXPECT_NEAR(tilt, call.tilt, 1e-6f);
    EXPECT_NEAR(kick.m_xTurn.m_fOffset, call.turnOffset, 1e-6f);
    EXPECT_NEAR(kick.m_xTilt.m_fOffset, call.tiltOffset, 1e-6f);
  }
}

}  // namespace
