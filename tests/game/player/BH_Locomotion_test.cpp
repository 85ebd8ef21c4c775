// The numbers of the local player's locomotion: the stick's velocity, the sprint and slow
// ramps, the band blend of a speed, and the motion input's rate limits and smoothers.
#include <gtest/gtest.h>

#include <cmath>

#include "game/characters/BH_CharacterLocomotion.h"
#include "game/characters/BH_MotionInput.h"
#include "engine/physics/queries/Kovan_LineRegistry.h"
#include "game/player/BH_HumanController.h"

namespace {

constexpr float kDt = 0.02f;
constexpr float kPi = 3.14159265f;

BH_LocomotionFrame Stick(float x, float z, bool sprint = false, bool slow = false) {
  BH_LocomotionFrame frame;
  frame.m_xMove = {x, 0.0f, z};
  frame.m_bSprint = sprint;
  frame.m_bSlow = slow;
  frame.m_fDt = kDt;
  return frame;
}

TEST(CharacterLocomotion, AFullDiagonalIsFullSpeedOnBothAxes) {
  BH_CharacterLocomotion locomotion;
  const Kovan_Vector3 velocity = locomotion.Step(Stick(0.707f, 0.707f));
  EXPECT_NEAR(velocity.x, 4.5f, 1e-3f);
  EXPECT_FLOAT_EQ(velocity.y, 0.0f);
  EXPECT_NEAR(velocity.z, 4.5f, 1e-3f);
  EXPECT_NEAR(locomotion.GetSpeedRatio(), std::sqrt(2.0f), 1e-3f);
  const Kovan_Vector3 back = locomotion.Step(Stick(-1.0f, 0.0f));
  EXPECT_NEAR(back.x, -4.5f, 1e-5f);
  EXPECT_FLOAT_EQ(back.z, 0.0f);
}

TEST(CharacterLocomotion, SprintAndSlowRampOverTheirTime) {
  BH_CharacterLocomotion locomotion;
  struct Row {
    bool sprint;
    bool slow;
    int frames;
    float forward;
    float slowFactor;
  };
  // 0.2 s of sprint reaches 3.0, 0.2 s after releasing it is back at 1.5; the slow factor
  // halves over the same time.
  const Row rows[] = {{true, false, 5, 2.25f, 1.0f}, {true, false, 5, 3.0f, 1.0f},
                      {true, false, 5, 3.0f, 1.0f},  {false, true, 5, 2.25f, 0.75f},
                      {false, true, 5, 1.5f, 0.5f},  {false, true, 5, 1.5f, 0.5f},
                      {false, false, 10, 1.5f, 1.0f}};
  for (const Row& row : rows) {
    for (int i = 0; i < row.frames; ++i) locomotion.Step(Stick(0.0f, 1.0f, row.sprint, row.slow));
    EXPECT_NEAR(locomotion.GetForwardSpeed(), row.forward, 1e-4f);
    EXPECT_NEAR(locomotion.GetSlowFactor(), row.slowFactor, 1e-4f);
  }
  BH_LocomotionFrame crouched = Stick(0.0f, -1.0f);
  crouched.m_bCrouched = true;
  crouched.m_bZoomed = true;
  EXPECT_NEAR(locomotion.Step(crouched).z, -1.5f, 1e-5f);  // crouch backward 1.0 x zoom 0.5 x 3
}

TEST(LocomotionBands, ASpeedBlendsTwoSetsAndNamesTheDominantBand) {
  struct Row {
    float speed;
    bool crouchOrAim;
    int32_t lower;
    float weight;
    int32_t band;
  };
  const Row rows[] = {{0.0f, false, 0, 0.0f, 0}, {0.25f, false, 0, 0.5f, 1}, {0.75f, false, 1, 0.5f, 2},
                      {1.5f, false, 2, 0.5f, 3}, {2.0f, false, 2, 1.0f, 3},  {3.0f, false, 2, 1.0f, 3},
                      {0.4f, true, 0, 0.4f, 0},  {1.5f, true, 0, 1.0f, 1}};
  for (const Row& row : rows) {
    const BH_LocomotionBands bands = BH_Locomotion_SelectBands(row.speed, row.crouchOrAim);
    EXPECT_EQ(bands.m_iLower, row.lower) << row.speed;
    EXPECT_FLOAT_EQ(bands.m_fWeight, row.weight) << row.speed;
    EXPECT_EQ(bands.m_iBand, row.band) << row.speed;
  }
}

TEST(MotionInput, TheLocalCharacterTakesAHeadingFromRestAndThenTurnsAtTenPiASecond) {
  BH_MotionInput input(true);
  input.SetMotion(1.0f, kPi / 2.0f, kDt, 1.0f);
  EXPECT_FLOAT_EQ(input.GetHeading(1.0f, 1), kPi / 2.0f);
  EXPECT_NEAR(input.GetSpeed(1.0f, 1), 10.0f * kDt, 1e-6f);
  for (int i = 0; i < 10; ++i) input.SetMotion(1.0f, kPi / 2.0f, kDt, 1.0f);
  input.SetMotion(1.0f, 3.0f * kPi / 2.0f, kDt, 1.0f);  // half a turn away
  const float turned = std::fabs(BH_Angle_WrapSigned(input.GetHeading(1.0f, 2) - kPi / 2.0f));
  EXPECT_NEAR(turned, 10.0f * kPi * kDt, 1e-4f);
  // Stopping keeps the facing.
  const float facing = input.GetHeading(1.0f, 3);
  input.SetMotion(0.0f, 0.3f, kDt, 1.0f);
  EXPECT_FLOAT_EQ(input.GetHeading(1.0f, 4), facing);
}

TEST(MotionInput, ARemoteSampleIsPlayedOverOneIntervalUnlessTheOlderIsStale) {
  BH_MotionInput input(false);
  input.SetMotion(0.0f, 0.0f, kDt, 10.0f);
  input.SetMotion(1.0f, 0.0f, kDt, 10.5f);
  EXPECT_FLOAT_EQ(input.GetSpeed(10.5f, 1), 0.0f);
  EXPECT_FLOAT_EQ(input.GetSpeed(10.75f, 1), 0.0f);  // evaluated once a frame
  EXPECT_FLOAT_EQ(input.GetSpeed(10.75f, 2), 0.5f);
  EXPECT_FLOAT_EQ(input.GetSpeed(12.0f, 3), 1.0f);
  input.SetMotion(2.0f, 0.0f, kDt, 20.0f);  // the sample before it is more than 5 s old
  EXPECT_FLOAT_EQ(input.GetSpeed(20.0f, 4), 2.0f);
}

TEST(MotionInput, ARemoteHeadingTurnsTheShortWayRound) {
  BH_MotionInput input(false);
  input.SetMotion(1.0f, 0.1f, kDt, 1.0f);
  input.SetMotion(1.0f, 2.0f * kPi - 0.1f, kDt, 2.0f);
  EXPECT_NEAR(input.GetHeading(2.5f, 1), 0.0f, 1e-5f);
}

// Bound to a path segment (4 m along +x) the velocity keeps its length but turns onto
// the segment the way it points along it; off the segment the character is pulled back by
// its offset, at most 0.3 a second.
TEST(CharacterLocomotion, OnAPathTheVelocityTurnsOntoItAndAnOffsetPullsBack) {
  Kovan_LineSegment segment;
  segment.m_xStart = {0.0f, 0.0f, 0.0f};
  segment.m_xEnd = {4.0f, 0.0f, 0.0f};
  const struct {
    const char* what;
    Kovan_Vector3 velocity, position, expected;
  } rows[] = {
      {"on it, diagonal forward", {3.0f, 0.0f, 4.0f}, {1.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}},
      {"on it, backward", {-1.0f, 0.0f, 1.0f}, {2.0f, 0.0f, 0.0f}, {-std::sqrt(2.0f), 0.0f, 0.0f}},
      {"on it, straight across", {0.0f, 0.0f, 2.0f}, {2.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
      {"0.2 off", {1.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.2f}, {1.0f, 0.0f, -0.2f}},
      {"a metre off", {1.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 1.0f}, {1.0f, 0.0f, -0.3f}},
      {"past its end", {0.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, {-0.3f, 0.0f, 0.0f}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const Kovan_Vector3 v = BH_Locomotion_AlongPath(row.velocity, row.position, segment);
    EXPECT_NEAR(v.x, row.expected.x, 1e-5f);
    EXPECT_NEAR(v.y, row.expected.y, 1e-5f);
    EXPECT_NEAR(v.z, row.expected.z, 1e-5f);
  }
}

// On a path the stick keeps only its share along the path's level direction, taken in the
// character's frame (here turned a quarter to the right, so the path along world +x is
// the character's forward).
TEST(CharacterLocomotion, OnAPathTheStickKeepsItsShareAlongThePath) {
  const float angles[3] = {0.0f, 1.5707964f, 0.0f};
  const Kovan_Matrix33 turned = Kovan_Matrix33::FromEuler(angles);
  const struct {
    const char* what;
    Kovan_Vector3 stick, path;
    Kovan_Matrix33 orientation;
    Kovan_Vector3 expected;
  } rows[] = {
      {"across a path ahead", {0.707f, 0.0f, 0.707f}, {0.0f, 0.0f, 1.0f}, Kovan_Matrix33::Identity(), {0.0f, 0.0f, 0.707f}},
      {"a sloping path", {1.0f, 0.0f, 0.0f}, {0.6f, -0.8f, 0.0f}, Kovan_Matrix33::Identity(), {1.0f, 0.0f, 0.0f}},
      {"turned character", {0.5f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, turned, {0.0f, 0.0f, 1.0f}},
      {"straight down", {1.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, Kovan_Matrix33::Identity(), {0.0f, 0.0f, 0.0f}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const Kovan_Vector3 q = BH_HumanController_AlongPath(row.stick, row.path, row.orientation);
    EXPECT_NEAR(q.x, row.expected.x, 1e-5f);
    EXPECT_NEAR(q.y, row.expected.y, 1e-5f);
    EXPECT_NEAR(q.z, row.expected.z, 1e-5f);
  }
}

}  // namespace
