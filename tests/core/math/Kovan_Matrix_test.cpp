/*
 * Checks 3x3 matrix products, comparison and construction, then two builders that make a full
 * frame from a single direction. The frame tests share one helper that accepts only proper
 * rotations, and the product is checked both against hand-worked numbers and against quaternion
 * rotation. Vectors are columns, so the right-hand factor of a product acts first.
 */
#include "engine/core/math/Kovan_Matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "tests/core/math/Kovan_MathTestSupport.h"

namespace {

// The triple product of the columns is +1 for a right-handed unit frame and -1 for a mirrored one.
float Determinant(const Kovan_Matrix33& m) {
  return Kovan_Dot(m.GetColumn(0), Kovan_Cross(m.GetColumn(1), m.GetColumn(2)));
}

// Unit columns, perpendicular to each other, right-handed.
void ExpectRotationFrame(const Kovan_Matrix33& m) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(m.GetColumn(c).Length(), 1.0f, 1e-5f) << "column " << c;
  EXPECT_NEAR(Kovan_Dot(m.GetColumn(0), m.GetColumn(1)), 0.0f, 1e-5f);
  EXPECT_NEAR(Kovan_Dot(m.GetColumn(1), m.GetColumn(2)), 0.0f, 1e-5f);
  EXPECT_NEAR(Kovan_Dot(m.GetColumn(0), m.GetColumn(2)), 0.0f, 1e-5f);
  // Lengths and dot products cannot tell a rotation from a reflection; only this sign does.
  EXPECT_NEAR(Determinant(m), 1.0f, 1e-5f);
}

TEST(MathMatrix, MultiplyIsRowByColumn) {
  Kovan_Matrix33 a;
  Kovan_Matrix33 b;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      a.m[i][j] = static_cast<float>(i * 3 + j + 1);
      b.m[i][j] = static_cast<float>((i == j) ? 2 : (j == 0 ? 1 : 0));
    }
  }
  // b = [[2,0,0],[1,2,0],[1,0,2]]; a = [[1,2,3],[4,5,6],[7,8,9]].
  const Kovan_Matrix33 product = a.Multiply(b);
  // The first entry is row (1, 2, 3) times column (2, 1, 1), 2 + 2 + 3 = 7; with the factors
  // swapped it would be 2. Small integers are exact in float, so the comparison can be too.
  const float expected[3][3] = {{7, 4, 6}, {19, 10, 12}, {31, 16, 18}};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_EQ(product.m[i][j], expected[i][j]) << i << "," << j;
  }
}

TEST(MathMatrix, MultiplyComposesRotations) {
  std::mt19937 engine(5);
  const Kovan_Quaternion qa = RandomRotation(engine);
  const Kovan_Quaternion qb = RandomRotation(engine);
  const Kovan_Vector3 v{0.3f, -0.7f, 0.2f};
  const Kovan_Matrix33 product = qa.ToMatrix33().Multiply(qb.ToMatrix33());
  ExpectVectorNear(product.MultiplyVector(v), qa.RotateVector(qb.RotateVector(v)), 1e-5f);
}

// A difference equal to the tolerance fails. The matrix starts as a default-constructed one, which
// must be the identity for the middle check to pass.
TEST(MathMatrix, NearlyEqualsIsStrict) {
  Kovan_Matrix33 other;
  other.m[2][1] = 0.5f;
  EXPECT_FALSE(Kovan_Matrix33::Identity().NearlyEquals(other, 0.5f));
  EXPECT_TRUE(Kovan_Matrix33::Identity().NearlyEquals(other, 0.50001f));
  // The opposite sign catches a comparison that forgets the absolute value.
  other.m[2][1] = -0.5f;
  EXPECT_FALSE(Kovan_Matrix33::Identity().NearlyEquals(other, 0.5f));
}

TEST(MathMatrix, SetFromColumnsReadsValuesColumnByColumn) {
  const float values[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  const Kovan_SimdMatrix33 m = Kovan_Matrix33::SetFromColumns(values);
  // The first three values form column 0, so row 0 picks up every third value, 1, 4 and 7, and the
  // unused fourth lane is 0.
  ExpectVectorNear(m.rows[0], {1, 4, 7, 0}, 0.0f);
  ExpectVectorNear(m.rows[1], {2, 5, 8, 0}, 0.0f);
  ExpectVectorNear(m.rows[2], {3, 6, 9, 0}, 0.0f);
}

class MathMatrixDirection : public ::testing::TestWithParam<Kovan_Vector3> {};

TEST_P(MathMatrixDirection, FromDirectionPutsTheReverseInColumnOne) {
  const Kovan_Matrix33 m = Kovan_Matrix33::FromDirection(GetParam());
  ExpectVectorNear(m.GetColumn(1), -GetParam(), 1e-6f);
  ExpectRotationFrame(m);
}

TEST_P(MathMatrixDirection, OrthonormalBasisPutsTheDirectionInColumnTwo) {
  // The factor of 3 makes the builder normalise its input; column two must still come out with
  // length 1.
  const Kovan_Matrix33 m = Kovan_Math_OrthonormalBasis(GetParam() * 3.0f);
  ExpectVectorNear(m.GetColumn(2), GetParam(), 1e-6f);
  ExpectRotationFrame(m);
}

// Both branches of each builder: near and away from the z axis, and along y, where
// the basis's side vector comes from x and y alone.
INSTANTIATE_TEST_SUITE_P(Directions, MathMatrixDirection,
                         ::testing::Values(Kovan_Vector3{0, 0, 1}, Kovan_Vector3{0, 0, -1},
                                           Kovan_Vector3{1, 0, 0}, Kovan_Vector3{0, 1, 0},
                                           Kovan_Vector3{0, -1, 0}, Kovan_Vector3{0.6f, 0, 0.8f},
                                           Kovan_Vector3{0.48f, 0.6f, 0.64f}));

// Dividing by a zero length would give NaN. The result is all zeros instead, which is finite but
// not a rotation, so callers cannot use it as a frame.
TEST(MathMatrix, OrthonormalBasisOfZeroDirectionStaysFinite) {
  const Kovan_Matrix33 m = Kovan_Math_OrthonormalBasis({0, 0, 0});
  for (const auto& row : m.m) {
    for (float value : row) EXPECT_EQ(value, 0.0f);
  }
}

}  // namespace
