/*
 * Checks axis-aligned boxes, the same boxes with an orientation, and the support features of an
 * oriented box. Most expected values are small enough to work out by hand, and the parameterised
 * suites run one check over a list of named cases. Boxes are built through FromMinMax and compared
 * corner by corner with the shared vector helper. Touching counts as contact throughout: shared
 * faces overlap and points on a face are inside.
 */
#include "engine/core/math/Kovan_Bounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

#include "engine/core/math/Kovan_Scalar.h"
#include "tests/core/math/Kovan_MathTestSupport.h"

namespace {

const Kovan_Vector3 kZAxis{0, 0, 1};

Kovan_Bounds Box(Kovan_Vector3 minimum, Kovan_Vector3 maximum) {
  return Kovan_Bounds::FromMinMax(minimum, maximum);
}

void ExpectBoundsNear(const Kovan_Bounds& actual, const Kovan_Bounds& expected, float tolerance) {
  ExpectVectorNear(actual.Min(), expected.Min(), tolerance);
  ExpectVectorNear(actual.Max(), expected.Max(), tolerance);
}

// Pins the memory layout, so reordering or adding a field fails here. Six floats take 24 bytes and
// a four-float orientation brings the oriented form to 40; in the other box, three axes of 16
// bytes follow the first 32 to make 80.
TEST(MathBounds, FieldsAreStoredMinThenMaxPerAxis) {
  EXPECT_EQ(offsetof(Kovan_Bounds, minX), 0u);
  EXPECT_EQ(offsetof(Kovan_Bounds, maxX), 4u);
  EXPECT_EQ(offsetof(Kovan_Bounds, minY), 8u);
  EXPECT_EQ(offsetof(Kovan_Bounds, maxY), 12u);
  EXPECT_EQ(offsetof(Kovan_Bounds, minZ), 16u);
  EXPECT_EQ(offsetof(Kovan_Bounds, maxZ), 20u);
  EXPECT_EQ(offsetof(Kovan_OrientedBounds, orientation), 24u);
  EXPECT_EQ(sizeof(Kovan_OrientedBounds), 40u);
  EXPECT_EQ(offsetof(Kovan_OrientedBox, axes), 32u);
  EXPECT_EQ(sizeof(Kovan_OrientedBox), 80u);
}

// The empty box is inverted, with minimum 1e30 and maximum -1e30, so the first point replaces both
// faces on every axis without a special case.
TEST(MathBounds, EmptyBoxExtendedByOnePointIsThatPoint) {
  Kovan_Bounds b = Kovan_Bounds::Empty();
  EXPECT_EQ(b.minX, 1e30f);
  EXPECT_EQ(b.maxZ, -1e30f);
  const Kovan_Vector3 p{1, -2, 3};
  // Extend hands back a reference to its own argument, not a copy and not the box.
  EXPECT_EQ(&b.Extend(p), &p);
  ExpectBoundsNear(b, Box(p, p), 0.0f);
  EXPECT_EQ(b.GetRadius(), 0.0f);
  b.Extend({3, 0, -1});
  ExpectBoundsNear(b, Box({1, -2, -1}, {3, 0, 3}), 0.0f);
  // The radius is half the diagonal: extents 2, 2 and 4 give half of sqrt(24), about 2.45.
  EXPECT_FLOAT_EQ(b.GetRadius(), 0.5f * std::sqrt(4.0f + 4.0f + 16.0f));
}

TEST(MathBounds, MergeTakesTheOuterFaces) {
  Kovan_Bounds b = Box({0, 0, 0}, {1, 1, 1});
  b.Merge(Box({-1, 0.5f, 0.5f}, {0.5f, 2, 0.5f}));
  ExpectBoundsNear(b, Box({-1, 0, 0}, {1, 2, 1}), 0.0f);
  // A default-constructed box has to act as the empty one, or its initial faces would leak into
  // the merge.
  Kovan_Bounds empty;
  empty.Merge(b);
  ExpectBoundsNear(empty, b, 0.0f);
}

struct PairCase {
  const char* name;
  Kovan_Bounds other;
  bool overlaps;
  float squaredDistance;
};

class MathBoundsPair : public ::testing::TestWithParam<PairCase> {};

// Each query runs in both directions, since neither result may depend on which box is asked.
TEST_P(MathBoundsPair, OverlapAndDistanceAgree) {
  const Kovan_Bounds unit = Box({0, 0, 0}, {1, 1, 1});
  EXPECT_EQ(unit.Overlaps(GetParam().other), GetParam().overlaps);
  EXPECT_EQ(GetParam().other.Overlaps(unit), GetParam().overlaps);
  EXPECT_FLOAT_EQ(unit.SquaredDistanceToBounds(GetParam().other), GetParam().squaredDistance);
  EXPECT_FLOAT_EQ(GetParam().other.SquaredDistanceToBounds(unit), GetParam().squaredDistance);
}

// The squared distance sums the squared gap of each axis, and an axis with overlap adds 0.
// DiagonalGap has gaps of 1 on x and 2 on y, giving 1 + 4 = 5.
INSTANTIATE_TEST_SUITE_P(Cases, MathBoundsPair,
                         ::testing::Values(PairCase{"SharedFace", Box({1, 0, 0}, {2, 1, 1}), true, 0.0f},
                                           PairCase{"Inside", Box({0.2f, 0.2f, 0.2f}, {0.8f, 0.8f, 0.8f}),
                                                    true, 0.0f},
                                           PairCase{"GapOnX", Box({3, 0, 0}, {4, 1, 1}), false, 4.0f},
                                           PairCase{"BelowOnY", Box({0, -3, 0}, {1, -1, 1}), false, 1.0f},
                                           PairCase{"DiagonalGap", Box({2, 3, 0}, {3, 4, 1}), false, 5.0f}),
                         [](const auto& info) { return info.param.name; });

// The offset leads from the point to the nearest point of the box, not the other way. From (5, 1,
// 1) the nearest point is (2, 1, 1), so the offset is (-3, 0, 0) and its squared length 9.
struct PointCase {
  const char* name;
  Kovan_Vector3 p;
  float squaredDistance;
  Kovan_Vector3 offset;
};

class MathBoundsPoint : public ::testing::TestWithParam<PointCase> {};

TEST_P(MathBoundsPoint, DistanceAndOffsetToNearestPoint) {
  const Kovan_Bounds b = Box({0, 0, 0}, {2, 2, 2});
  EXPECT_FLOAT_EQ(b.SquaredDistanceToPoint(GetParam().p), GetParam().squaredDistance);
  Kovan_Vector3 offset;
  b.OffsetToPoint(GetParam().p, &offset);
  ExpectVectorNear(offset, GetParam().offset, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, MathBoundsPoint,
                         ::testing::Values(PointCase{"Inside", {1, 1, 1}, 0.0f, {0, 0, 0}},
                                           PointCase{"OnFace", {2, 1, 0}, 0.0f, {0, 0, 0}},
                                           PointCase{"PastMaxX", {5, 1, 1}, 9.0f, {-3, 0, 0}},
                                           PointCase{"BeforeMinYAndZ", {1, -1, -2}, 5.0f, {0, 1, 2}}),
                         [](const auto& info) { return info.param.name; });

TEST(MathBounds, SetRotatedBoundsTheTurnedBox) {
  const Kovan_Bounds box = Box({0, 0, 0}, {2, 1, 1});
  const Kovan_Matrix33 quarterTurn = AxisRotation(kZAxis, kKovanPi / 2).ToMatrix33();
  Kovan_Bounds kept;
  // With true the centre (1, 0.5, 0.5) stays put and only the half sizes turn, from (1, 0.5, 0.5)
  // to (0.5, 1, 0.5). With false, as below, the centre is rotated about the origin too.
  kept.SetRotated(box, quarterTurn, true);
  ExpectBoundsNear(kept, Box({0.5f, -0.5f, 0}, {1.5f, 1.5f, 1}), 1e-6f);
  Kovan_Bounds moved;
  moved.SetRotated(box, quarterTurn, false);
  // The centre (1, 0.5, 0.5) turns to (-0.5, 1, 0.5).
  ExpectBoundsNear(moved, Box({-1, 0, 0}, {0, 2, 1}), 1e-6f);
}

// The empty braces leave the orientation at its default, which has to mean no rotation.
TEST(MathOrientedBounds, AxisAlignedContainsIsInclusive) {
  const Kovan_OrientedBounds b{Box({0, 0, 0}, {1, 1, 1}), {}};
  EXPECT_TRUE(b.ContainsPoint({1, 0.5f, 0}));
  EXPECT_TRUE(b.ContainsPoint({0, 0, 0}));
  EXPECT_FALSE(b.ContainsPoint({1.0001f, 0.5f, 0.5f}));
}

TEST(MathOrientedBounds, TurnedBoxTestsPointsInItsOwnFrame) {
  // The cube of half size 1 at the origin, turned 45 degrees about z: its corners lie on
  // the axes at distance sqrt(2).
  const Kovan_OrientedBounds b{Box({-1, -1, -1}, {1, 1, 1}), AxisRotation(kZAxis, kKovanPi / 4)};
  EXPECT_TRUE(b.ContainsPoint({1.4f, 0, 0}));
  // This point lies inside the unturned cube, yet along the diagonal it is 0.9 x sqrt(2) = 1.27
  // from the centre, past the half size of 1.
  EXPECT_FALSE(b.ContainsPoint({0.9f, 0.9f, 0}));
  EXPECT_NEAR(b.SquaredDistanceToPoint({0.9f, 0.9f, 0}), std::pow(0.9f * std::sqrt(2.0f) - 1.0f, 2.0f),
              1e-5f);
}

TEST(MathOrientedBounds, OffsetIsRotatedBackToWorld) {
  // x extent 4 about the centre (2, 0, 0), turned a quarter about z: it spans y -2..2.
  const Kovan_OrientedBounds b{Box({0, -1, -1}, {4, 1, 1}), AxisRotation(kZAxis, kKovanPi / 2)};
  Kovan_Vector3 offset;
  // In the box's frame the point is 5 along x from the centre, 3 beyond the half extent of 2. That
  // local offset of -3 on x must be turned back to become -3 on world y.
  b.OffsetToPoint({2, 5, 0}, &offset);
  ExpectVectorNear(offset, {0, -3, 0}, 1e-5f);
  EXPECT_NEAR(b.SquaredDistanceToPoint({2, 5, 0}), 9.0f, 1e-4f);
  const Kovan_OrientedBounds plain{Box({0, -1, -1}, {4, 1, 1}), {}};
  // Unturned, the box ends at y = 1, so the same point is 4 away.
  plain.OffsetToPoint({2, 5, 0}, &offset);
  ExpectVectorNear(offset, {0, -4, 0}, 0.0f);
}

struct OverlapCase {
  const char* name;
  Kovan_Quaternion orientation;
  Kovan_Bounds other;
  bool overlaps;
};

class MathOrientedBoundsOverlap : public ::testing::TestWithParam<OverlapCase> {};

// The orientation turns only the cube, about its own centre; the other box stays aligned with the
// world axes.
TEST_P(MathOrientedBoundsOverlap, SeparatingAxisTest) {
  const Kovan_Bounds cube = Box({-1, -1, -1}, {1, 1, 1});
  EXPECT_EQ(Kovan_OrientedBounds::OverlapsBounds(GetParam().orientation, cube, GetParam().other),
            GetParam().overlaps);
}

const Kovan_Quaternion kEighthTurn = AxisRotation(kZAxis, kKovanPi / 4);

// In SeparatedByOwnAxis the nearest corner (1.1, 1.1) projects to 1.56 on the diagonal, beyond the
// cube's 1, although 1.1 is below the cube's world reach of 1.414. Testing the world axes alone
// would report an overlap.
INSTANTIATE_TEST_SUITE_P(
    Cases, MathOrientedBoundsOverlap,
    ::testing::Values(OverlapCase{"AlignedTouching", {}, Box({1, -1, -1}, {2, 1, 1}), true},
                      OverlapCase{"AlignedApart", {}, Box({1.01f, -1, -1}, {2, 1, 1}), false},
                      // The turned cube's corner reaches x = 1.414 on the x axis.
                      OverlapCase{"CornerReaches", kEighthTurn, Box({1.2f, -0.1f, -1}, {2, 0.1f, 1}), true},
                      OverlapCase{"BeyondCorner", kEighthTurn, Box({1.5f, -0.1f, -1}, {2, 0.1f, 1}), false},
                      // Overlapping on every world axis; only the turned cube's own axis
                      // (the diagonal) separates them.
                      OverlapCase{"SeparatedByOwnAxis", kEighthTurn, Box({1.1f, 1.1f, -1}, {1.3f, 1.3f, 1}),
                                  false},
                      OverlapCase{"FarAboveInZ", kEighthTurn, Box({-1, -1, 3}, {1, 1, 4}), false}),
    [](const auto& info) { return info.param.name; });

// The count is 4 for a face, 2 for an edge and 1 for a vertex; entries of points beyond it are not
// compared.
struct SupportCase {
  const char* name;
  Kovan_Vector4 direction;
  int count;
  Kovan_Vector4 points[4];
};

class MathOrientedBoxSupport : public ::testing::TestWithParam<SupportCase> {};

TEST_P(MathOrientedBoxSupport, FindsFarthestFeatureAgainstDirection) {
  // The box has half sizes 1, 2 and 3 about the origin, with its axes along the world's.
  const Kovan_OrientedBox box{{1, 2, 3, 0}, {0, 0, 0, 0}, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
  Kovan_Vector4 points[4];
  // The count is asserted first because the loop below reads that many points. They are compared
  // index by index, so the order in which corners are returned is part of the contract.
  ASSERT_EQ(box.GetSupportFeature(GetParam().direction, points), GetParam().count);
  for (int i = 0; i < GetParam().count; ++i) ExpectVectorNear(points[i], GetParam().points[i], 1e-6f);
}

// Three components of this size make a unit vector: 3 x 0.57735 squared is 1.
constexpr float kThird = 0.57735026f;

// The feature found faces against the direction: (0, 0, -1) selects the face at z = +3, and signs
// (+, -, +) select the corner (-1, 2, -3). A zero component leaves both signs of that axis in
// play, which turns a vertex into an edge and an edge into a face.
INSTANTIATE_TEST_SUITE_P(
    Cases, MathOrientedBoxSupport,
    ::testing::Values(
        SupportCase{"Face", {0, 0, -1, 0}, 4, {{1, 2, 3, 0}, {1, -2, 3, 0}, {-1, -2, 3, 0}, {-1, 2, 3, 0}}},
        SupportCase{
            "FaceOnY", {0, 1, 0, 0}, 4, {{1, -2, 3, 0}, {1, -2, -3, 0}, {-1, -2, -3, 0}, {-1, -2, 3, 0}}},
        SupportCase{"EdgeAlongZ", {-0.70710677f, -0.70710677f, 0, 0}, 2, {{1, 2, -3, 0}, {1, 2, 3, 0}}},
        SupportCase{"Vertex", {kThird, -kThird, kThird, 0}, 1, {{-1, 2, -3, 0}}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
