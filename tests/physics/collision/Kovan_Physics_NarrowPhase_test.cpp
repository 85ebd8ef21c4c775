/*
 * Calls the narrow-phase collision functions directly and compares them with answers worked out by
 * hand, with no world, body or time step involved. Boxes from AxisBox and the shared triangle
 * kFloor keep the geometry on the axes, so a depth or a hit time follows from subtracting
 * coordinates. The box-triangle sweep and the sphere-box check run from tables of cases, while the
 * other tests make several calls in a row and reuse the same output variables. Up is -y, so a box
 * above the floor has a negative y and its underside lies at centre plus half extent.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/collision/Kovan_Physics_NarrowPhase.h"

namespace {

Kovan_Vector4 V(float x, float y, float z) { return {x, y, z, 0.0f}; }

// Set takes the half extents first, then the centre and the three axes; unit world axes make the
// box's sides half to either side of the centre.
Kovan_OrientedBox AxisBox(const Kovan_Vector4& centre, float half) {
  Kovan_OrientedBox box;
  box.Set(V(half, half, half), centre, V(1, 0, 0), V(0, 1, 0), V(0, 0, 1));
  return box;
}

// A floor in the plane y = 0 whose normal points to -y (up).
const Kovan_Physics_Triangle kFloor{{V(-2, 0, -2), V(2, 0, -2), V(-2, 0, 2)}};

// One sweep of a box with half extent 0.5 against kFloor. m_fResult is either the fraction of
// m_xMotion covered before contact or one of the kKovanSweep codes, and m_bOffFace is ignored when
// no hit is expected.
struct SweepCase {
  const char* m_pszName;
  Kovan_Vector4 m_xCentre;
  Kovan_Vector4 m_xMotion;
  bool m_bOneSided;
  float m_fResult;
  bool m_bOffFace;
};

class Kovan_SweepBoxTriangleTest : public ::testing::TestWithParam<SweepCase> {};

TEST_P(Kovan_SweepBoxTriangleTest, AnswersItsCode) {
  const SweepCase& c = GetParam();
  int cachedAxis = 0;
  Kovan_Vector4 normal;
  // Starts as true so that the cases expecting false pass only if the sweep writes the flag
  // itself.
  bool offFace = true;
  const float result = Kovan_Physics_SweepBoxTriangle(AxisBox(c.m_xCentre, 0.5f), c.m_xMotion, kFloor,
                                                      cachedAxis, c.m_bOneSided, normal, offFace);
  EXPECT_FLOAT_EQ(result, c.m_fResult);
  if (result != kKovanSweepNoHit) {
    EXPECT_EQ(offFace, c.m_bOffFace);
  }
}

// Worked times: in FaceHitAlongTheNormal the underside starts at -2 + 0.5 = -1.5 and moves 3, so
// it arrives after 1.5 / 3 = 0.5. In EdgeHitSideways the leading side starts at -3.5 and meets the
// triangle's edge at x = -2, again 1.5 / 3. In TooShortToArrive the underside goes from -4.5 to
// -1.5 and stops short of the floor.
INSTANTIATE_TEST_SUITE_P(
    Codes, Kovan_SweepBoxTriangleTest,
    ::testing::Values(
        SweepCase{"FaceHitAlongTheNormal", V(-1, -2, -1), V(0, 3, 0), true, 0.5f, false},
        SweepCase{"MovingAway", V(-1, -2, -1), V(0, -3, 0), false, kKovanSweepNoHit, false},
        SweepCase{"OneSidedFromBehind", V(-1, 2, -1), V(0, -3, 0), true, kKovanSweepNoHit, false},
        SweepCase{"TwoSidedFromBehind", V(-1, 2, -1), V(0, -3, 0), false, 0.5f, false},
        SweepCase{"EdgeHitSideways", V(-4, 0, 0), V(3, 0, 0), false, 0.5f, true},
        SweepCase{"OverlappingAtTheStart", V(-1, 0, -1), V(0, 0.001f, 0), false, kKovanSweepStartsOverlapping,
                  false},
        SweepCase{"TooShortToArrive", V(-1, -5, -1), V(0, 3, 0), false, kKovanSweepNoHit, false}),
    [](const auto& info) { return std::string(info.param.m_pszName); });

// The axis index is both input and output: a miss leaves the separating axis in it, so that a
// later sweep of the same pair can try that axis first.
TEST(Kovan_NarrowPhaseTest, SweepMissKeepsTheSeparatingAxisForTheNextCall) {
  int cachedAxis = 0;
  Kovan_Vector4 normal;
  bool offFace = false;
  EXPECT_EQ(Kovan_Physics_SweepBoxTriangle(AxisBox(V(-1, -5, -1), 0.5f), V(0, -1, 0), kFloor, cachedAxis,
                                           false, normal, offFace),
            kKovanSweepNoHit);
  // Axis 0 (box x across the first edge) is degenerate; axis 1 (box x across the
  // second edge) is the vertical, which separates them.
  EXPECT_EQ(cachedAxis, 1);
  // A search that began at 0 again would stop at axis 1 as above, so ending at 10 shows that it
  // begins at the cached index and goes on from there.
  cachedAxis = 9;  // box x does not separate; box y, next, does
  Kovan_Physics_SweepBoxTriangle(AxisBox(V(-1, -5, -1), 0.5f), V(0, -1, 0), kFloor, cachedAxis, false, normal,
                                 offFace);
  EXPECT_EQ(cachedAxis, 10);
}

// One sphere of radius 0.5 against a box with half extents 2, 1 and 3 at the origin. Depth and
// normal are compared only for a hit, so the miss case fills them with zeros.
struct SphereBoxCase {
  const char* m_pszName;
  Kovan_Vector4 m_xCentre;
  bool m_bHit;
  float m_fDepth;
  Kovan_Vector4 m_xNormal;
};

class Kovan_SphereBoxTest : public ::testing::TestWithParam<SphereBoxCase> {};

TEST_P(Kovan_SphereBoxTest, GivesDepthAndNormal) {
  const SphereBoxCase& c = GetParam();
  Kovan_OrientedBox box;
  box.Set(V(2, 1, 3), V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), V(0, 0, 1));
  float depth = -1.0f;
  Kovan_Vector4 normal;
  ASSERT_EQ(Kovan_Physics_SphereBox(box, c.m_xCentre, 0.5f, depth, normal), c.m_bHit);
  if (!c.m_bHit) return;
  EXPECT_NEAR(depth, c.m_fDepth, 1e-6f);
  EXPECT_NEAR(normal.x, c.m_xNormal.x, 1e-6f);
  EXPECT_NEAR(normal.y, c.m_xNormal.y, 1e-6f);
  EXPECT_NEAR(normal.z, c.m_xNormal.z, 1e-6f);
}

// Outside, the depth is the radius less the distance to the face: 0.5 - (1.25 - 1) = 0.25. With
// the centre inside, the distance to the nearest face is added instead: (1 - 0.75) + 0.5 = 0.75.
// On the face plane both rules give 0.5. The normal points from the sphere toward the box, hence
// -y for a sphere on the +y side.
INSTANTIATE_TEST_SUITE_P(
    Cases, Kovan_SphereBoxTest,
    ::testing::Values(SphereBoxCase{"OutsideNearTheTop", V(0, 1.25f, 0), true, 0.25f, V(0, -1, 0)},
                      SphereBoxCase{"FarOutside", V(0, 3, 0), false, 0, V(0, 0, 0)},
                      SphereBoxCase{"InsideNearestTheYFace", V(0, 0.75f, 0), true, 0.75f, V(0, -1, 0)},
                      SphereBoxCase{"OnTheFacePlaneFromInside", V(0, 1, 0), true, 0.5f, V(0, -1, 0)}),
    [](const auto& info) { return std::string(info.param.m_pszName); });

TEST(Kovan_NarrowPhaseTest, BoxBoxPenetrationTouchingOverlapsAndAGapDoesNot) {
  float depth = -1.0f;
  Kovan_Vector4 normal;
  // Half extents of 1 and centres 2 apart make the faces just meet, which counts as contact with
  // depth 0; the 0.001 gap below does not.
  EXPECT_TRUE(Kovan_Physics_BoxBoxPenetration(AxisBox(V(0, 0, 0), 1), AxisBox(V(2, 0, 0), 1), depth, normal));
  EXPECT_FLOAT_EQ(depth, 0.0f);
  EXPECT_FLOAT_EQ(normal.x, -1.0f);  // from B toward A
  EXPECT_FALSE(
      Kovan_Physics_BoxBoxPenetration(AxisBox(V(0, 0, 0), 1), AxisBox(V(2.001f, 0, 0), 1), depth, normal));
  // With equal centres the overlap is 1 + 1 = 2 along x, y and z alike, so the tie decides which
  // normal comes back.
  EXPECT_TRUE(Kovan_Physics_BoxBoxPenetration(AxisBox(V(0, 0, 0), 1), AxisBox(V(0, 0, 0), 1), depth, normal));
  EXPECT_FLOAT_EQ(depth, 2.0f);
  EXPECT_FLOAT_EQ(normal.x, 1.0f);  // the first of A's axes, not negated
}

// The first box is the one that moves, and the bool before the normal makes the sweep disregard an
// overlap at the start.
TEST(Kovan_NarrowPhaseTest, SweepBoxBoxReportsOverlapAtTheStartUnlessAskedNotTo) {
  float t = 1.0f;
  Kovan_Vector4 normal;
  EXPECT_TRUE(Kovan_Physics_SweepBoxBox(AxisBox(V(0, 0, 0), 1), AxisBox(V(1, 0, 0), 1), V(0, 2, 0), t, false,
                                        normal));
  EXPECT_FLOAT_EQ(t, 0.0f);
  // The normal is the reverse of the motion, not the x axis, although the boxes overlap least
  // along x (1 against 2).
  EXPECT_FLOAT_EQ(normal.y, -1.0f);
  t = 1.0f;
  EXPECT_FALSE(
      Kovan_Physics_SweepBoxBox(AxisBox(V(0, 0, 0), 1), AxisBox(V(1, 0, 0), 1), V(0, 2, 0), t, true, normal));
  // The facing sides are at -4 and -1, so the gap of 3 is covered in half of the motion of 6.
  EXPECT_TRUE(Kovan_Physics_SweepBoxBox(AxisBox(V(-5, 0, 0), 1), AxisBox(V(0, 0, 0), 1), V(6, 0, 0), t, true,
                                        normal));
  EXPECT_FLOAT_EQ(t, 0.5f);
  EXPECT_FLOAT_EQ(normal.x, -1.0f);
}

// Moving parallel to the edge, the sphere keeps its distance from the edge's line, so the side
// test finds no moment of entry. The end at x = 0 is touched when the centre reaches -0.5, after
// 1.5 of the 4 units.
TEST(Kovan_NarrowPhaseTest, SweptSphereAlongAnEdgeMissesItButFindsItsEnds) {
  Kovan_Vector4 contact;
  float t = 1.0f;
  const Kovan_Vector4 start = V(0, 0, 0);
  const Kovan_Vector4 end = V(4, 0, 0);
  EXPECT_FALSE(Kovan_Physics_SweptSphereEdge(0.5f, V(-2, 0, 0), V(4, 0, 0), start, end, contact, t));
  EXPECT_TRUE(Kovan_Physics_SweptSphereEdgeAndEnds(0.5f, V(-2, 0, 0), V(4, 0, 0), start, end, contact, t));
  EXPECT_FLOAT_EQ(t, 1.5f / 4.0f);
  EXPECT_FLOAT_EQ(contact.x, 0.0f);
}

// The centre is exactly one radius from the edge. Moving away must not count as a hit, or a sphere
// that touches an edge could not leave it.
TEST(Kovan_NarrowPhaseTest, SphereTouchingAnEdgeAtTheStartHitsOnlyWhenMovingTowardIt) {
  Kovan_Vector4 contact;
  float t = 1.0f;
  const Kovan_Vector4 start = V(0, 0, -2);
  const Kovan_Vector4 end = V(0, 0, 2);
  EXPECT_FALSE(Kovan_Physics_SweptSphereEdge(1.0f, V(1, 0, 0), V(1, 0, 0), start, end, contact, t));
  EXPECT_TRUE(Kovan_Physics_SweptSphereEdge(1.0f, V(1, 0, 0), V(-1, 0, 0), start, end, contact, t));
  EXPECT_FLOAT_EQ(t, 0.0f);
}

// The ray is treated as a line: a triangle behind the origin still returns true, with a negative
// t, so a caller must check the sign. The front flag follows the direction against the normal and
// not the side on which the origin lies, which is the same in both calls.
TEST(Kovan_NarrowPhaseTest, RayTriangleSidesGrazingAndBehind) {
  bool front = true;
  float t = 0.0f;
  EXPECT_TRUE(Kovan_Physics_RayTriangle(V(-1, 3, -1), V(0, -1, 0), kFloor, front, t));
  EXPECT_FALSE(front);
  EXPECT_FLOAT_EQ(t, 3.0f);
  EXPECT_TRUE(Kovan_Physics_RayTriangle(V(-1, 3, -1), V(0, 1, 0), kFloor, front, t));
  EXPECT_TRUE(front);
  EXPECT_FLOAT_EQ(t, -3.0f);
  // This ray would need 1 / 0.0000001, about ten million units, to reach the plane, far beyond the
  // triangle.
  EXPECT_FALSE(Kovan_Physics_RayTriangle(V(-1, -1, -1), V(1, 0.0000001f, 0), kFloor, front, t));
}

// The three points fall in the region of the corner (-2, 0, -2), of the edge z = -2 and of the
// face, so the answer is in turn the corner, a point on the edge and the straight projection onto
// the plane.
TEST(Kovan_NarrowPhaseTest, ClosestPointsFollowTheVoronoiRegions) {
  Kovan_Vector4 closest;
  Kovan_Physics_ClosestPointOnTriangle(V(-5, -1, -5), kFloor, closest);
  EXPECT_FLOAT_EQ(closest.x, -2.0f);
  EXPECT_FLOAT_EQ(closest.z, -2.0f);
  Kovan_Physics_ClosestPointOnTriangle(V(0, -1, -5), kFloor, closest);
  EXPECT_FLOAT_EQ(closest.x, 0.0f);
  EXPECT_FLOAT_EQ(closest.z, -2.0f);
  Kovan_Physics_ClosestPointOnTriangle(V(-1, -1, -1), kFloor, closest);
  EXPECT_FLOAT_EQ(closest.y, 0.0f);
  Kovan_Vector4 onA;
  Kovan_Vector4 onB;
  Kovan_Physics_ClosestPointsOfSegments(V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), V(1, 1, 0), onA, onB);
  EXPECT_FLOAT_EQ(onA.x, 0.0f);  // parallel: the first segment's start
  EXPECT_FLOAT_EQ(onB.y, 1.0f);
  float s = 0.0f;
  float u = 0.0f;
  EXPECT_TRUE(Kovan_Physics_SegmentsCross(V(-1, 0, 0), V(1, 0, 0), V(0, -1, 0), V(0, 1, 0), s, u));
  // The segments cross at the origin, half-way along the first.
  EXPECT_FLOAT_EQ(s, 0.5f);
  EXPECT_FLOAT_EQ(Kovan_Physics_SegmentSegmentDistanceSq(V(0, 0, 0), V(1, 0, 0), V(0, 2, 0), V(1, 2, 0)),
                  4.0f);
}

// Both centres are 0.5 from the plane and within the radius of 1, so the side alone decides. In
// front, the depth is 1 - 0.5 and the direction points from the floor to the sphere.
TEST(Kovan_NarrowPhaseTest, SphereTriangleOnlyFromTheFront) {
  Kovan_Vector4 direction;
  float depth = 0.0f;
  Kovan_Vector4 contact;
  EXPECT_TRUE(Kovan_Physics_SphereTriangle(kFloor, V(-1, -0.5f, -1), 1.0f, direction, depth, contact));
  EXPECT_FLOAT_EQ(depth, 0.5f);
  EXPECT_FLOAT_EQ(direction.y, -1.0f);
  EXPECT_FALSE(Kovan_Physics_SphereTriangle(kFloor, V(-1, 0.5f, -1), 1.0f, direction, depth, contact));
}

TEST(Kovan_NarrowPhaseTest, BoxTriangleOverlapAndPenetration) {
  EXPECT_TRUE(Kovan_Physics_BoxTriangleOverlap(AxisBox(V(-1, -0.25f, -1), 0.5f), kFloor));
  EXPECT_FALSE(Kovan_Physics_BoxTriangleOverlap(AxisBox(V(-1, -0.75f, -1), 0.5f), kFloor));
  float depth = 0.0f;
  Kovan_Vector4 normal;
  EXPECT_TRUE(Kovan_Physics_BoxTrianglePenetration(AxisBox(V(-1, -0.25f, -1), 0.5f), kFloor, depth, normal));
  EXPECT_FLOAT_EQ(depth, 0.25f);
  EXPECT_FLOAT_EQ(normal.y, -1.0f);
  // This box spans the plane from y = -0.25 to 0.75, yet its centre is behind the face, so no
  // penetration is reported.
  EXPECT_FALSE(Kovan_Physics_BoxTrianglePenetration(AxisBox(V(-1, 0.25f, -1), 0.5f), kFloor, depth, normal));
}

// The radius is the larger of the two remaining half extents (2 out of 1 and 2), and the axis
// keeps the full longest one without taking the radius off.
TEST(Kovan_NarrowPhaseTest, CapsuleAxisRunsAlongTheLongestHalfExtent) {
  Kovan_Vector4 axis;
  float radius = 0.0f;
  Kovan_Physics_ShapeCapsuleAxis(V(1, 3, 2), axis, radius);
  EXPECT_FLOAT_EQ(axis.y, 3.0f);
  EXPECT_FLOAT_EQ(radius, 2.0f);
  Kovan_OrientedBox box;
  // The box's local x axis, which has the longest half extent, points along world y, so the result
  // has to be in world space.
  box.Set(V(4, 1, 2), V(0, 0, 0), V(0, 1, 0), V(1, 0, 0), V(0, 0, 1));
  Kovan_Physics_BoxCapsuleAxis(box, axis, radius);
  EXPECT_FLOAT_EQ(axis.y, 4.0f);
  EXPECT_FLOAT_EQ(radius, 2.0f);
}

}  // namespace
