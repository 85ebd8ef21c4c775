/*
 * Checks the vector types and scalar helpers against small hand-computed values. The vector tests
 * cover memory layout, normalisation, distance, row transforms, the closest point on a segment and
 * a linear colour evaluation; the scalar tests cover clamping and sign. Tolerances are zero where
 * the inputs are small integers that floats hold exactly, and small where a division or root
 * rounds.
 */
#include "engine/core/math/Kovan_Vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>

#include "engine/core/math/Kovan_Scalar.h"
#include "tests/core/math/Kovan_MathTestSupport.h"

namespace {

TEST(MathVector, LayoutsMatchRecords) {
  EXPECT_EQ(sizeof(Kovan_Vector2), 8u);
  EXPECT_EQ(sizeof(Kovan_Vector3), 12u);
  EXPECT_EQ(sizeof(Kovan_Vector4), 16u);
  EXPECT_EQ(alignof(Kovan_Vector4), 16u);
  EXPECT_EQ(sizeof(Kovan_Vector3A), 16u);
  EXPECT_EQ(offsetof(Kovan_Vector4, w), 12u);
}

struct NormaliseCase {
  Kovan_Vector3 v;
  float length;
  Kovan_Vector3 unit;
};

class MathVectorNormalise : public ::testing::TestWithParam<NormaliseCase> {};

// Normalise works in place and returns the length from before scaling. A zero vector returns 0 and
// stays zero instead of becoming NaN.
TEST_P(MathVectorNormalise, ReturnsLengthAndScales) {
  Kovan_Vector3 v = GetParam().v;
  EXPECT_FLOAT_EQ(v.Normalise(), GetParam().length);
  ExpectVectorNear(v, GetParam().unit, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Cases, MathVectorNormalise,
                         ::testing::Values(NormaliseCase{{0, 0, 0}, 0.0f, {0, 0, 0}},
                                           NormaliseCase{{3, 0, 4}, 5.0f, {0.6f, 0, 0.8f}},
                                           NormaliseCase{{0, -2, 0}, 2.0f, {0, -1, 0}}));

// The length comes from x, y and z alone, but w is divided too: 5 / 5 = 1.
TEST(MathVector, Normalise3DividesAllFourLanes) {
  Kovan_Vector4 v{3, 0, 4, 5};
  EXPECT_FLOAT_EQ(v.Normalise3(), 5.0f);
  ExpectVectorNear(v, {0.6f, 0, 0.8f, 1.0f}, 1e-6f);
}

TEST(MathVector, Normalise3LeavesZeroAndNotANumberAlone) {
  Kovan_Vector4 zero{0, 0, 0, 7};
  EXPECT_EQ(zero.Normalise3(), 0.0f);
  EXPECT_EQ(zero.w, 7.0f);
  Kovan_Vector4 broken{std::numeric_limits<float>::quiet_NaN(), 1, 0, 2};
  // Dividing by a NaN length would spread it to the other lanes, so y and w must keep their
  // values.
  EXPECT_TRUE(std::isnan(broken.Normalise3()));
  EXPECT_EQ(broken.y, 1.0f);
  EXPECT_EQ(broken.w, 2.0f);
}

TEST(MathVector, WithinSquaredDistanceIsStrict) {
  const Kovan_Vector3 a{1, 0, 0};
  const Kovan_Vector3 b{1, 2, 0};
  // The points are 2 apart, so the squared distance equals the limit of 4 and does not count as
  // within.
  EXPECT_FALSE(a.IsWithinSquaredDistance(b, 4.0f));
  EXPECT_TRUE(a.IsWithinSquaredDistance(b, 4.001f));
}

TEST(MathVector, RotateByRowsSumsScaledRows) {
  const Kovan_Vector4 rows[3] = {{1, 2, 3, 4}, {10, 20, 30, 40}, {100, 200, 300, 400}};
  // First lane: 1*1 + 2*10 + 3*100 = 321. The input's w of 9 takes no part, while the w lane of
  // the rows is summed like the others: 4 + 80 + 1200 = 1284.
  ExpectVectorNear(Kovan_Vector4{1, 2, 3, 9}.RotateByRows(rows), {321, 642, 963, 1284}, 0.0f);
}

TEST(MathVector, Vector3AFromVector3ClearsW) {
  const Kovan_Vector3A v = Kovan_Vector3A::FromVector3({3, 4, 12});
  ExpectVectorNear(v, {3, 4, 12, 0}, 0.0f);
  EXPECT_FLOAT_EQ(v.Length(), 13.0f);
}

struct SegmentCase {
  const char* name;
  Kovan_Vector3 a;
  Kovan_Vector3 b;
  Kovan_Vector3 p;
  Kovan_Vector3 closest;
};

class MathVectorSegment : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(MathVectorSegment, ClampsToTheSegmentInBothForms) {
  const SegmentCase& c = GetParam();
  ExpectVectorNear(Kovan_Math_ClosestPointOnSegment(c.a, c.b, c.p), c.closest, 1e-6f);
  const Kovan_Vector4 lanes = Kovan_Math_ClosestPointOnSegment(
      Kovan_Vector3A::FromVector3(c.a), Kovan_Vector3A::FromVector3(c.b), Kovan_Vector3A::FromVector3(c.p));
  ExpectVectorNear(lanes, Kovan_Vector3A::FromVector3(c.closest), 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MathVectorSegment,
    ::testing::Values(SegmentCase{"Middle", {0, 0, 0}, {4, 0, 0}, {1, 3, 0}, {1, 0, 0}},
                      SegmentCase{"BeforeStart", {0, 0, 0}, {4, 0, 0}, {-2, 1, 0}, {0, 0, 0}},
                      SegmentCase{"PastEnd", {0, 0, 0}, {4, 0, 0}, {9, 1, 1}, {4, 0, 0}},
                      SegmentCase{"ZeroLength", {1, 2, 3}, {1, 2, 3}, {5, 5, 5}, {1, 2, 3}}),
    [](const auto& info) { return info.param.name; });

TEST(MathVector, LinearRgbClampsChannelsAtZero) {
  // Each row holds the constant first, then the x, y and z factors. Row 0 gives 0.5 + 1*0.25 =
  // 0.75; row 1 gives 0.1 - 1 = -0.9, clamped to 0; row 2 gives 2*0.5 = 1. The fourth output lane
  // is 1.
  const Kovan_Vector4 coefficients[3] = {{0.5f, 1, 0, 0}, {0.1f, 0, 0, -1}, {0, 0, 2, 0}};
  ExpectVectorNear(Kovan_Math_EvaluateLinearRgb(coefficients, {0.25f, 0.5f, 1.0f}), {0.75f, 0.0f, 1.0f, 1.0f},
                   1e-6f);
}

// With the range 2 to 1, the low bound raises 0.5 to 2 and the high bound then cuts it to 1, so
// swapping the two steps would change the result.
TEST(MathScalar, ClampAppliesLowBoundFirst) {
  EXPECT_EQ(Kovan_Math_Clamp(5.0f, 0.0f, 1.0f), 1.0f);
  EXPECT_EQ(Kovan_Math_Clamp(-5.0f, 0.0f, 1.0f), 0.0f);
  // An inverted range yields the upper bound.
  EXPECT_EQ(Kovan_Math_Clamp(0.5f, 2.0f, 1.0f), 1.0f);
}

TEST(MathScalar, SignOfZeroIsZero) {
  EXPECT_EQ(Kovan_Math_Sign(-0.0f), 0.0f);
  EXPECT_EQ(Kovan_Math_Sign(3.0f), 1.0f);
  // There is no dead zone around zero; even a tiny negative value counts as negative.
  EXPECT_EQ(Kovan_Math_Sign(-1e-30f), -1.0f);
}

TEST(MathScalar, ComponentClampsTouchOnlyTheGivenCount) {
  float values[4] = {-1, 5, 0.5f, -9};
  const float minimums[4] = {0, 0, 0, 0};
  const float maximums[4] = {1, 1, 1, 1};
  Kovan_Math_ClampBelow(values, minimums, 3);
  EXPECT_EQ(values[0], 0.0f);
  // The fourth value is below its minimum of 0 but lies past the count of 3, so it stays.
  EXPECT_EQ(values[3], -9.0f);
  Kovan_Math_ClampAbove(values, maximums, 2);
  EXPECT_EQ(values[1], 1.0f);
  EXPECT_EQ(values[2], 0.5f);
}

}  // namespace
