#include "engine/core/math/Kovan_Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/core/math/Kovan_Scalar.h"
#include "tests/core/math/Kovan_MathTestSupport.h"

namespace {

constexpr float kHalfRoot = 0.70710677f;

TEST(MathQuaternion, QuarterTurnAboutZTakesXToY) {
  const Kovan_Quaternion q{0.0f, 0.0f, kHalfRoot, kHalfRoot};
  const Kovan_Vector3 x{1.0f, 0.0f, 0.0f};
  ExpectVectorNear(q.ToMatrix33().MultiplyVector(x), {0.0f, 1.0f, 0.0f}, 1e-6f);
  ExpectVectorNear(q.RotateVector(x), {0.0f, 1.0f, 0.0f}, 1e-6f);
}

TEST(MathQuaternion, RotateVectorAgreesWithMatrixAndComposes) {
  std::mt19937 engine(7);
  for (int i = 0; i < 500; ++i) {
    const Kovan_Quaternion a = RandomRotation(engine);
    const Kovan_Quaternion b = RandomRotation(engine);
    const Kovan_Vector3 v = RandomUnitVector(engine);
    ExpectVectorNear(a.RotateVector(v), a.ToMatrix33().MultiplyVector(v), 1e-5f);
    // The Hamilton product applies its right-hand side first.
    ExpectVectorNear(a.Multiply(b).RotateVector(v), a.RotateVector(b.RotateVector(v)), 1e-5f);
  }
}

TEST(MathQuaternion, MultiplyFollowsHamiltonUnits) {
  const Kovan_Quaternion i{1.0f, 0.0f, 0.0f, 0.0f};
  const Kovan_Quaternion j{0.0f, 1.0f, 0.0f, 0.0f};
  ExpectQuaternionNear(i.Multiply(j), {0.0f, 0.0f, 1.0f, 0.0f}, 0.0f);
  ExpectQuaternionNear(j.Multiply(i), {0.0f, 0.0f, -1.0f, 0.0f}, 0.0f);
  ExpectQuaternionNear(i.Multiply(i), {0.0f, 0.0f, 0.0f, -1.0f}, 0.0f);
}

// The matrix round trip up to the sign of the quaternion (q and -q are one rotation).
void ExpectMatrixRoundTrip(const Kovan_Quaternion& q) {
  const Kovan_Quaternion back = Kovan_Quaternion::FromMatrix33(q.ToMatrix33());
  const float sign = (back.x * q.x + back.y * q.y + back.z * q.z + back.w * q.w) < 0.0f ? -1.0f : 1.0f;
  ExpectQuaternionNear({back.x * sign, back.y * sign, back.z * sign, back.w * sign}, q, 2e-5f);
}

TEST(MathQuaternion, FromMatrixInvertsToMatrix) {
  std::mt19937 engine(11);
  for (int i = 0; i < 500; ++i) ExpectMatrixRoundTrip(RandomRotation(engine));
}

// Half-turns have trace -1, so each takes the branch of its own largest diagonal entry.
class MathQuaternionHalfTurn : public ::testing::TestWithParam<Kovan_Vector3> {};

TEST_P(MathQuaternionHalfTurn, SurvivesMatrixRoundTrip) {
  ExpectMatrixRoundTrip(AxisRotation(GetParam(), kKovanPi));
}

INSTANTIATE_TEST_SUITE_P(Axes, MathQuaternionHalfTurn,
                         ::testing::Values(Kovan_Vector3{1.0f, 0.0f, 0.0f}, Kovan_Vector3{0.0f, 1.0f, 0.0f},
                                           Kovan_Vector3{0.0f, 0.0f, 1.0f}, Kovan_Vector3{0.6f, 0.0f, 0.8f}));

struct ShortestArcCase {
  const char* name;
  Kovan_Vector3 from;
  Kovan_Vector3 to;
  Kovan_Quaternion plain;
  Kovan_Quaternion lanes;
};

class MathQuaternionShortestArc : public ::testing::TestWithParam<ShortestArcCase> {};

TEST_P(MathQuaternionShortestArc, GivesTheStatedRotation) {
  const ShortestArcCase& c = GetParam();
  Kovan_Quaternion plain;
  plain.SetShortestArc(c.from, c.to);
  ExpectQuaternionNear(plain, c.plain, 1e-4f);
  Kovan_Quaternion lanes;
  lanes.SetShortestArc(Kovan_Vector3A::FromVector3(c.from), Kovan_Vector3A::FromVector3(c.to));
  ExpectQuaternionNear(lanes, c.lanes, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MathQuaternionShortestArc,
    ::testing::Values(
        ShortestArcCase{"Opposite", {1, 0, 0}, {-1, 0, 0}, {0, 0, -1, 0}, {0, 0, -1, 0}},
        ShortestArcCase{"OppositeAlongY", {0, 1, 0}, {0, -1, 0}, {-1, 0, 0, 0}, {-1, 0, 0, 0}},
        // Nearly opposite: only the plain form takes the opposite-direction branch.
        ShortestArcCase{
            "NearlyOpposite", {1, 0, 0}, {-0.9995f, 0.0316f, 0}, {0, 0, -1, 0}, {0, 0, 0.99987f, 0.015815f}},
        ShortestArcCase{"Same", {0, 0, 1}, {0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}},
        ShortestArcCase{
            "QuarterTurn", {1, 0, 0}, {0, 1, 0}, {0, 0, kHalfRoot, kHalfRoot}, {0, 0, kHalfRoot, kHalfRoot}}),
    [](const auto& info) { return info.param.name; });

TEST(MathQuaternion, ShortestArcTakesFromOntoTo) {
  std::mt19937 engine(3);
  for (int i = 0; i < 500; ++i) {
    const Kovan_Vector3 from = RandomUnitVector(engine);
    const Kovan_Vector3 to = RandomUnitVector(engine);
    Kovan_Quaternion q;
    q.SetShortestArc(from, to);
    ExpectVectorNear(q.RotateVector(from), to, 2e-4f);
  }
}

struct AxisAngleCase {
  const char* name;
  Kovan_Quaternion q;
  Kovan_Vector3 axis;
  float angle;
};

class MathQuaternionAxisAngle : public ::testing::TestWithParam<AxisAngleCase> {};

TEST_P(MathQuaternionAxisAngle, ReturnsAxisAndAngle) {
  Kovan_Vector3 axis;
  EXPECT_NEAR(GetParam().q.ToAxisAngle(&axis), GetParam().angle, 1e-5f);
  ExpectVectorNear(axis, GetParam().axis, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MathQuaternionAxisAngle,
    ::testing::Values(AxisAngleCase{"Identity", {0, 0, 0, 1}, {0, 1, 0}, 0.0f},
                      AxisAngleCase{"QuarterTurnZ", {0, 0, kHalfRoot, kHalfRoot}, {0, 0, 1}, kKovanPi / 2},
                      // w < 0: 2 acos(w) exceeds pi and is brought back into (-pi, pi].
                      AxisAngleCase{
                          "NegatedQuarterTurnZ", {0, 0, -kHalfRoot, -kHalfRoot}, {0, 0, -1}, -kKovanPi / 2},
                      AxisAngleCase{"HalfTurnX", {1, 0, 0, 0}, {1, 0, 0}, kKovanPi}),
    [](const auto& info) { return info.param.name; });

struct CompressCase {
  const char* name;
  Kovan_Quaternion q;
  uint32_t word;
};

class MathQuaternionCompress : public ::testing::TestWithParam<CompressCase> {};

TEST_P(MathQuaternionCompress, GivesStoredWord) { EXPECT_EQ(GetParam().q.Compress(), GetParam().word); }

// Field values: (v + 0.70710677) x 722.66315 rounded; 511 for 0, 945 for 0.6, 77 for -0.6.
INSTANTIATE_TEST_SUITE_P(
    Cases, MathQuaternionCompress,
    ::testing::Values(
        CompressCase{"Identity", {0, 0, 0, 1}, 0x7FDFF7FCu},
        CompressCase{"NegatedIdentity", {0, 0, 0, -1}, 0x7FDFF7FCu},
        // Largest x: c = 1 and the fields hold y, z, w.
        CompressCase{"LargestX", {0.8f, 0.6f, 0, 0}, 1u | 945u << 22 | 511u << 12 | 511u << 2},
        CompressCase{"LargestXNegative", {-0.8f, 0.6f, 0, 0}, 1u | 77u << 22 | 511u << 12 | 511u << 2},
        // Largest z: c = 3, stored w, x, y.
        CompressCase{"LargestZ", {0, 0.6f, 0.8f, 0}, 3u | 511u << 22 | 511u << 12 | 945u << 2},
        // Equal magnitudes: the first of them counts as the largest.
        CompressCase{"TiedComponents", {0.5f, 0.5f, 0.5f, 0.5f}, 1u | 872u << 22 | 872u << 12 | 872u << 2},
        // Not unit length: the fields are held to 1022 rather than spilling over.
        CompressCase{"OverLong", {1.0f, 0.9f, 0, 0}, 1u | 1022u << 22 | 511u << 12 | 511u << 2}),
    [](const auto& info) { return info.param.name; });

TEST(MathQuaternion, DecompressRebuildsDroppedComponent) {
  ExpectQuaternionNear(Kovan_Quaternion::Decompress(0x7FDFF7FCu), {0, 0, 0, 1}, 1e-6f);
  ExpectQuaternionNear(Kovan_Quaternion::Decompress(1u | 945u << 22 | 511u << 12 | 511u << 2),
                       {0.8f, 0.6f, 0, 0}, 2e-3f);
  // Fields whose squares sum past 1 leave the dropped component at 0.
  const Kovan_Quaternion q = Kovan_Quaternion::Decompress(1022u << 22 | 1022u << 12 | 1022u << 2);
  EXPECT_EQ(q.w, 0.0f);
}

// Each stored component is rounded to the nearest step, so it is off by at most half a
// quantum. The rebuilt component w (the largest, so at least 1/2) moves by the sum of
// |x_i / w| times those errors, at most 3 x half a quantum when all four are 1/2.
TEST(MathQuaternion, CompressRoundTripStaysWithinTheBitBudget) {
  constexpr float kQuantum = 2.0f * kHalfRoot / 1022.0f;
  constexpr float kRounding = 1e-6f;
  std::mt19937 engine(1234);
  for (int i = 0; i < 5000; ++i) {
    const Kovan_Quaternion q = RandomRotation(engine);
    const uint32_t word = q.Compress();
    const Kovan_Quaternion back = Kovan_Quaternion::Decompress(word);
    const int dropped = static_cast<int>((word + 3) & 3);
    const float sign = q[dropped] < 0.0f ? -1.0f : 1.0f;
    for (int c = 0; c < 4; ++c) {
      const float budget = (c == dropped ? 1.5f : 0.5f) * kQuantum + kRounding;
      ASSERT_NEAR(back[c], sign * q[c], budget) << "rotation " << i << " lane " << c;
    }
  }
}

TEST(MathQuaternion, TransformIsTwentyEightBytes) {
  EXPECT_EQ(sizeof(Kovan_Transform), 28u);
  const Kovan_Transform t{{1, 2, 3}, {0, 0, kHalfRoot, kHalfRoot}};
  EXPECT_TRUE(t.ToMatrix33().NearlyEquals(t.rotation.ToMatrix33(), 1e-9f));
}

}  // namespace
