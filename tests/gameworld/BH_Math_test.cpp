/*
 * Checks the game's vector, angle, box, text and approach helpers against values worked out by
 * hand. The inputs favour the places where such code breaks: zero or vertical directions, arcs
 * across the full turn, segments without length, equal times and text that does not fit. These
 * cases need no world; only the one for BH_Math_Approach uses a clock, which it installs and
 * removes itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/math/Kovan_Scalar.h"
#include "game/maths/BH_Math.h"
#include "tests/gameworld/BH_WorldTestSupport.h"

namespace {

constexpr float kTolerance = 1e-5f;

// The triple product of the columns is 1 for a rotation and -1 for a mirrored frame.
float Determinant(const Kovan_Matrix33& m) {
  return Kovan_Dot(m.GetColumn(0), Kovan_Cross(m.GetColumn(1), m.GetColumn(2)));
}

// A mirrored frame also gives the identity when multiplied by its transpose, so the determinant is
// needed to rule it out.
void ExpectRotation(const Kovan_Matrix33& m) {
  EXPECT_NEAR(Determinant(m), 1.0f, kTolerance);
  EXPECT_TRUE(m.Multiply(m.Transposed()).NearlyEquals(Kovan_Matrix33::Identity(), kTolerance));
}

TEST(GameMathTest, MatrixFromDirectionIsARotationWithTheDirectionForward) {
  struct Row {
    Kovan_Vector3 direction;
    bool flatten;
    Kovan_Vector3 forward;
  };
  // Each component of a unit vector halfway between two axes, about 0.7071; (3, 0, 3) and the
  // flattened (1, 5, 1) both normalise to it.
  const float s = std::sqrt(0.5f);
  const Row rows[] = {
      {{0.0f, 0.0f, 2.0f}, false, {0.0f, 0.0f, 1.0f}},
      {{3.0f, 0.0f, 3.0f}, false, {s, 0.0f, s}},
      {{1.0f, 5.0f, 1.0f}, true, {s, 0.0f, s}},
      {{0.0f, 4.0f, 0.0f}, false, {0.0f, 1.0f, 0.0f}},    // along y: a defined frame
      {{0.0f, -1.0f, 0.0f}, false, {0.0f, -1.0f, 0.0f}},
      {{0.0f, 1.0f, 0.0f}, true, {0.0f, 0.0f, 1.0f}},     // nothing left: identity
      {{0.0f, 0.0f, 0.0f}, false, {0.0f, 0.0f, 1.0f}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.direction.x) + " " + std::to_string(row.direction.y) + " " +
                 std::to_string(row.direction.z));
    Kovan_Matrix33 m;
    ASSERT_TRUE(BH_Math_MatrixFromDirection(row.direction, row.flatten, &m));
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) EXPECT_TRUE(std::isfinite(m.m[r][c]));
    }
    ExpectRotation(m);
    Kovan_Vector3 forward;
    ASSERT_TRUE(BH_Math_MatrixForward(m, &forward));
    EXPECT_NEAR(forward.x, row.forward.x, kTolerance);
    EXPECT_NEAR(forward.y, row.forward.y, kTolerance);
    EXPECT_NEAR(forward.z, row.forward.z, kTolerance);
  }
  Kovan_Matrix33 level;
  BH_Math_MatrixFromDirection({0.0f, 0.0f, 1.0f}, false, &level);
  EXPECT_TRUE(level.NearlyEquals(Kovan_Matrix33::Identity(), kTolerance)) << "a level direction keeps +y up";
}

// The angles are pitch, yaw and roll in that order, so only the 0.4 may vanish.
TEST(GameMathTest, RemovePitchKeepsYawAndRoll) {
  const float pitched[3] = {0.4f, 0.7f, 0.2f};
  const float level[3] = {0.0f, 0.7f, 0.2f};
  Kovan_Matrix33 out;
  BH_Math_RemovePitch(Kovan_Matrix33::FromEuler(pitched), &out);
  EXPECT_TRUE(out.NearlyEquals(Kovan_Matrix33::FromEuler(level), kTolerance));
}

TEST(GameMathTest, AnglesHeadingsAndSegments) {
  // The arc runs from 6.0 through the full turn at about 6.283 to 0.5, so 0.1 lies inside although
  // it is smaller than the start. The fraction may be null.
  EXPECT_TRUE(BH_Math_AngleInArc(0.1f, 6.0f, 0.5f, nullptr));
  EXPECT_FALSE(BH_Math_AngleInArc(3.0f, 6.0f, 0.5f, nullptr));
  float fraction = 0.0f;
  // One full turn too many is taken off first: 1.5 lies halfway between 1 and 2.
  EXPECT_TRUE(BH_Math_AngleInArc(1.5f + kKovanTwoPi, 1.0f, 2.0f, &fraction));
  EXPECT_NEAR(fraction, 0.5f, kTolerance);

  // Yaw is measured from +z towards +x and is not negative, so west gives three quarters of a turn
  // instead of minus one quarter. The call also clears y in its argument.
  Kovan_Vector3 east = {1.0f, 5.0f, 0.0f};
  EXPECT_NEAR(BH_Math_FlattenedYaw(&east), kKovanPi / 2.0f, kTolerance);
  EXPECT_EQ(east.y, 0.0f);
  Kovan_Vector3 west = {-1.0f, 0.0f, 0.0f};
  EXPECT_NEAR(BH_Math_FlattenedYaw(&west), 3.0f * kKovanPi / 2.0f, kTolerance);
  // Nothing is left once y is dropped, and the result must be zero, not a division by a zero
  // length.
  Kovan_Vector3 up = {0.0f, 3.0f, 0.0f};
  BH_Math_FlattenNormalise(&up);
  EXPECT_EQ(up.LengthSquared(), 0.0f);

  const Kovan_Vector3 a = {1.0f, 1.0f, 1.0f};
  EXPECT_EQ(BH_Math_SegmentParameter(a, a, {5.0f, 0.0f, 0.0f}), 0.0f);
  // The parameter is not clamped: the point lies at 2 on a segment that ends at 1.
  EXPECT_GT(BH_Math_SegmentParameter({0, 0, 0}, {1, 0, 0}, {2, 3, 0}), 1.0f);
  Kovan_Vector3 offset;
  // The offset points from the point to the line: the nearest point to (2, 5, -1) on the y axis is
  // (0, 5, 0), which gives (-2, 0, 1).
  BH_Math_PerpendicularOffset({0, 0, 0}, {0, 1, 0}, {2, 5, -1}, &offset);
  EXPECT_EQ(offset.x, -2.0f);
  EXPECT_EQ(offset.y, 0.0f);
  EXPECT_EQ(offset.z, 1.0f);
}

TEST(GameMathTest, RayMeetsTheOrientedBoxOnlyWhereItReallyIs) {
  // A thin plank 4 m long along world x, turned by 90 degrees about y so that it lies along z.
  BH_OrientedBox plank = {};
  plank.m_afHalfExtents[0] = 2.0f;
  plank.m_afHalfExtents[1] = 0.1f;
  plank.m_afHalfExtents[2] = 0.1f;
  plank.m_afCentre[2] = 10.0f;
  // The first column is (0, 0, 1), so the long axis lies along z and the plank covers z from 8 to
  // 12, only 0.1 to each side. Its enclosing sphere has a radius of about 2, which is why a ray at
  // x = 1.5 enters the sphere and still misses the plank.
  const float rows[3][3] = {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}};
  for (int r = 0; r < 3; ++r) std::memcpy(plank.m_aafOrientation[r], rows[r], sizeof(rows[r]));
  EXPECT_TRUE(BH_Math_RayHitsOrientedBox({0, 0, 0}, {0, 0, 1}, plank));
  EXPECT_FALSE(BH_Math_RayHitsOrientedBox({1.5f, 0, 0}, {0, 0, 1}, plank)) << "inside the sphere, beside the plank";
  EXPECT_FALSE(BH_Math_RayHitsOrientedBox({0, 0, 0}, {1, 0, 0}, plank)) << "misses the sphere";
}

TEST(GameMathTest, BlendDirectionTurnsByTheTimeFraction) {
  const Kovan_Vector4 s = {1, 0, 0, 0};
  const Kovan_Vector4 g = {0, 0, 1, 0};
  Kovan_Vector4 out;
  // Halfway from +x to +z the result keeps unit length, 0.7071 in each, where a plain average
  // would give 0.5. A late time stops at the goal, and equal times must reach it without dividing
  // by zero.
  BH_Math_BlendDirection(s, g, 0.0f, 1.0f, 1.5f, &out);
  const float half = std::sqrt(0.5f);
  EXPECT_NEAR(out.x, half, kTolerance);
  EXPECT_NEAR(out.z, half, kTolerance);
  BH_Math_BlendDirection(s, g, 0.0f, 1.0f, 9.0f, &out);
  EXPECT_NEAR(out.z, 1.0f, kTolerance);
  BH_Math_BlendDirection(s, g, 1.0f, 1.0f, 1.0f, &out);
  EXPECT_TRUE(std::isfinite(out.x) && std::isfinite(out.z));
  EXPECT_NEAR(out.z, 1.0f, kTolerance);
}

TEST(GameMathTest, FormatStopsAt256Characters) {
  // The buffer is larger than the limit and filled with '#', so a write past byte 255 would show.
  // The 401 characters are cut to 255 and a terminator.
  char buffer[300];
  std::memset(buffer, '#', sizeof(buffer));
  const std::string longText(400, 'a');
  EXPECT_EQ(BH_Text_Format256(buffer, "%s!", longText.c_str()), buffer);
  EXPECT_EQ(std::strlen(buffer), 255u);
  EXPECT_EQ(buffer[256], '#');
  EXPECT_STREQ(BH_Text_Format256(buffer, "%d-%s", 42, "x"), "42-x");
}

TEST(GameMathTest, ApproachMovesByTheGameFrameTime) {
  world_test::FakeClock::Install();
  world_test::FakeClock::Advance(100);
  float value = 0.0f;
  // The first step goes from 0 to about 5. The second would overshoot, so it must stop at exactly
  // 10.
  BH_Math_Approach(&value, 10.0f, 5.0f);
  EXPECT_NEAR(value, 5.0f, 1e-3f);
  BH_Math_Approach(&value, 10.0f, 50.0f);
  EXPECT_EQ(value, 10.0f);
  world_test::FakeClock::Remove();
}

}  // namespace
