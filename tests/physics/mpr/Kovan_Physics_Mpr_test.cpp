/*
 * Checks narrow-phase collision routines against shapes whose answers can be worked out by hand:
 * overlap and sweep of convex shapes, a box reduced to a row of spheres, face and edge clipping,
 * and a sphere set swept against level triangles. The overlap and sweep tests put a body in the
 * scene, choose its shape mode and initialise a participant from it, whose start and end a test
 * may then overwrite. The clipping tests work on plain points and need no scene. Positive y points
 * down, so a body resting on another has the smaller y.
 */
#include "engine/physics/mpr/Kovan_Physics_Mpr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/physics/mpr/Kovan_Physics_Clipping.h"
#include "engine/physics/mpr/Kovan_Physics_SphereSet.h"
#include "tests/physics/world/Kovan_PhysicsTestLevel.h"

namespace {

class MprTest : public PhysicsSceneTest {
 protected:
  // The shape mode is set before InitFromBody, so that the participant is built from the wanted
  // shape and not from the box that AddBox made. Each call leaves one more body in the scene.
  Kovan_Physics_Participant Participant(const Kovan_Vector3& half, const Kovan_Vector3& position,
                                        int32_t mode) {
    Kovan_Physics_Object* object = AddBox(kKovanMotionDynamic, half, position);
    object->SetShapeMode(mode);
    Kovan_Physics_Participant participant;
    participant.InitFromBody(object->GetBody());
    return participant;
  }
};

// The gap both places the second shape and is the signed distance expected back on a hit, so a
// case that hits needs a negative gap.
struct OverlapCase {
  const char* name;
  int32_t mode;
  float gap;  // centre distance along x minus the sum of the radii
  bool hit;
};

class MprOverlapTest : public MprTest, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(MprOverlapTest, SignedDistanceIsMinusTheDepth) {
  const OverlapCase& c = GetParam();
  const Kovan_Physics_Participant a = Participant({0.5f, 0.5f, 0.5f}, {}, c.mode);
  // Both shapes reach 0.5 along x, so centres 1 + gap apart leave just the gap between them: -0.2
  // puts B at x = 0.8, with 0.2 of overlap.
  const Kovan_Physics_Participant b = Participant({0.5f, 0.5f, 0.5f}, {1.0f + c.gap, 0.0f, 0.0f}, c.mode);
  Kovan_Vector4 normal;
  float distance = 0.0f;
  ASSERT_EQ(Kovan_Physics_MprOverlap(a, b, &normal, &distance, false), c.hit);
  if (c.hit) {
    EXPECT_NEAR(normal.x, -1.0f, 1e-3f);  // from B toward A
  } else {
    // On a miss either sign of the normal is accepted as long as it lies along x, and the distance
    // is not checked.
    EXPECT_NEAR(std::fabs(normal.x), 1.0f, 1e-3f);
  }
  if (c.hit) {
    EXPECT_NEAR(distance, c.gap, 1e-3f);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, MprOverlapTest,
                         ::testing::Values(OverlapCase{"BoxesOverlapping", kKovanShapeBox, -0.2f, true},
                                           OverlapCase{"BoxesApart", kKovanShapeBox, 0.3f, false},
                                           OverlapCase{"SpheresOverlapping", kKovanShapeSphere, -0.1f, true},
                                           OverlapCase{"SpheresApart", kKovanShapeSphere, 0.1f, false}),
                         [](const ::testing::TestParamInfo<OverlapCase>& info) {
                           return std::string(info.param.name);
                         });

// Equal centres give no direction from one shape to the other, and normalising that zero offset
// would produce NaN. The depth expected is the sum of the radii, 0.5 + 0.5 = 1.
TEST_F(MprTest, SameCentresStartFromAFixedInteriorPoint) {
  const Kovan_Physics_Participant a = Participant({0.5f, 0.5f, 0.5f}, {}, kKovanShapeSphere);
  const Kovan_Physics_Participant b = Participant({0.5f, 0.5f, 0.5f}, {}, kKovanShapeSphere);
  Kovan_Vector4 normal;
  float distance = 0.0f;
  EXPECT_TRUE(Kovan_Physics_MprOverlap(a, b, &normal, &distance, false));
  EXPECT_NEAR(distance, -1.0f, 1e-3f);
  EXPECT_FALSE(std::isnan(normal.x));
}

TEST_F(MprTest, SweepTooShortToCloseTheGapMissesAtOnce) {
  Kovan_Physics_Participant a = Participant({0.5f, 0.5f, 0.5f}, {}, kKovanShapeSphere);
  const Kovan_Physics_Participant b = Participant({0.5f, 0.5f, 0.5f}, {2.0f, 0.0f, 0.0f}, kKovanShapeSphere);
  a.start = {-0.5f, 0.0f, 0.0f, 0.0f};  // moved 0.5 toward b, still 1 apart
  Kovan_Vector4 normal;
  // The back-off starts at a value no real answer has, so the last check can tell that a miss
  // leaves it unwritten.
  float backOff = -1.0f, depth = 0.0f;
  EXPECT_FALSE(Kovan_Physics_MprSweep(a, b, &normal, &backOff, &depth));
  EXPECT_EQ(backOff, -1.0f);
}

// The back-off is a fraction of the whole path measured from its end, not from its start: contact
// at x = -0.5 lies 1.5 back from the end at 1, giving 0.375, where a forward fraction would be
// 0.625.
TEST_F(MprTest, SweepThroughAnotherShapeGivesTheBackOffToContact) {
  Kovan_Physics_Participant a = Participant({0.5f, 0.5f, 0.5f}, {}, kKovanShapeSphere);
  const Kovan_Physics_Participant b = Participant({0.5f, 0.5f, 0.5f}, {0.5f, 0.0f, 0.0f}, kKovanShapeSphere);
  a.start = {-3.0f, 0.0f, 0.0f, 0.0f};
  a.end = {1.0f, 0.0f, 0.0f, 0.0f};  // from 3.5 left of b to 0.5 right of it, touching at -0.5
  Kovan_Vector4 normal;
  float backOff = 0.0f, depth = 0.0f;
  ASSERT_TRUE(Kovan_Physics_MprSweep(a, b, &normal, &backOff, &depth));
  EXPECT_NEAR(normal.x, -1.0f, 1e-3f);  // from B toward the mover
  // Moved back by 1.5 of the 4 travelled, it touches b.
  EXPECT_NEAR(backOff, 1.5f / 4.0f, 0.02f);
}

struct SphereSetCase {
  Kovan_Vector3 half;
  uint32_t count;
  float radius;
  float firstOffset;  // along the long axis
  float spacing;
};

class SphereSetTest : public ::testing::TestWithParam<SphereSetCase> {};

TEST_P(SphereSetTest, BoxBecomesEqualSpheresAlongItsLongAxis) {
  const SphereSetCase& c = GetParam();
  Kovan_OrientedBox box;
  box.halfExtents = {c.half.x, c.half.y, c.half.z, 0.0f};
  box.centre = {};
  box.axes[0] = {1.0f, 0.0f, 0.0f, 0.0f};
  box.axes[1] = {0.0f, 1.0f, 0.0f, 0.0f};
  box.axes[2] = {0.0f, 0.0f, 1.0f, 0.0f};
  Kovan_Physics_SphereSet set;
  set.FromBox(box, true);
  ASSERT_EQ(set.count, c.count);
  EXPECT_FLOAT_EQ(set.radius, c.radius);
  // Absolute values let the row start from either end of the box.
  EXPECT_NEAR(std::fabs(set.centres[0].x), c.firstOffset, 1e-5f);
  EXPECT_NEAR(std::fabs(set.centres[1].x - set.centres[0].x), c.spacing, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Boxes, SphereSetTest,
                         ::testing::Values(SphereSetCase{{2.0f, 0.5f, 1.0f}, 3, 1.0f, 1.0f, 1.0f},
                                           SphereSetCase{{1.0f, 1.0f, 1.0f}, 2, 1.0f, 0.0f, 0.0f},
                                           SphereSetCase{{4.0f, 0.5f, 0.5f}, 4, 0.5f, 3.5f, 7.0f / 3.0f}));

// Points of a box face at height y, corners at +-h in x and z.
void Face(float y, float h, Kovan_Vector4 (&face)[4]) {
  // The corners follow one another round the edge of the square; swapping two of them would make
  // the outline cross itself.
  face[0] = {h, y, h, 0.0f};
  face[1] = {h, y, -h, 0.0f};
  face[2] = {-h, y, -h, 0.0f};
  face[3] = {-h, y, h, 0.0f};
}

TEST(ClippingTest, SmallerFaceOnALargerOneGivesItsFourCorners) {
  Kovan_Vector4 upper[4], lower[4];
  Face(-0.01f, 0.5f, upper);
  Face(0.0f, 2.0f, lower);
  // Clipping one four-sided face by another can leave up to eight corners, hence the size of the
  // arrays.
  Kovan_Vector4 onReference[8], onIncident[8];
  const int count = Kovan_Physics_FaceFaceContacts(upper, 4, lower, onReference, onIncident, 4);
  ASSERT_EQ(count, 4);
  for (int i = 0; i < 4; ++i) {
    // The lower face is the reference, so its points lie at y = 0, while the incident points keep
    // the upper face's half width of 0.5.
    EXPECT_FLOAT_EQ(onReference[i].y, 0.0f);
    EXPECT_FLOAT_EQ(std::fabs(onIncident[i].x), 0.5f);
  }
}

TEST(ClippingTest, FacesThatDoNotOverlapGiveNothing) {
  Kovan_Vector4 upper[4], lower[4];
  Face(0.0f, 0.5f, upper);
  // Moved by 5, the upper face spans x from 4.5 to 5.5, clear of the lower face, which ends at 1.
  for (Kovan_Vector4& p : upper) p.x += 5.0f;
  Face(0.0f, 1.0f, lower);
  Kovan_Vector4 onReference[8], onIncident[8];
  EXPECT_EQ(Kovan_Physics_FaceFaceContacts(upper, 4, lower, onReference, onIncident, 4), 0);
}

TEST(ClippingTest, EdgeAcrossAFaceIsCutToTheFace) {
  Kovan_Vector4 face[4];
  Face(0.0f, 1.0f, face);
  // The edge runs past the face on both sides, from x = -3 to 3, and must be cut at -1 and 1. It
  // lies 0.1 above the face, so the partner points have to drop to y = 0.
  const Kovan_Vector4 edge[2] = {{-3.0f, -0.1f, 0.2f, 0.0f}, {3.0f, -0.1f, 0.2f, 0.0f}};
  Kovan_Vector4 onEdge[2], onFace[2];
  ASSERT_EQ(Kovan_Physics_EdgeFaceContacts(edge, 4, face, onEdge, onFace), 2);
  EXPECT_NEAR(std::fabs(onEdge[0].x), 1.0f, 1e-6f);
  EXPECT_NEAR(std::fabs(onEdge[1].x), 1.0f, 1e-6f);
  EXPECT_FLOAT_EQ(onFace[0].y, 0.0f);
}

// The code is the number of triangle corners in the chosen feature: 3 for the whole triangle, 2
// for an edge, 1 for a vertex.
struct FeatureCase {
  Kovan_Vector4 direction;
  int code;
};

class TriangleFeatureTest : public ::testing::TestWithParam<FeatureCase> {};

TEST_P(TriangleFeatureTest, PicksWholeTriangleEdgeOrVertex) {
  const Kovan_Vector4 triangle[3] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}};  // normal (0, -1, 0)
  Kovan_Vector4 out[3];
  Kovan_Vector4 d = GetParam().direction;
  // The threshold on |n.d| holds for unit vectors only. Normalised, an x of 0.01 gives about
  // 0.99995 and keeps the whole triangle, while 0.02 gives about 0.9998 and falls through to the
  // edge.
  d.Normalise3();
  EXPECT_EQ(Kovan_Physics_TriangleFeature(triangle, out, d), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(
    Directions, TriangleFeatureTest,
    ::testing::Values(FeatureCase{{0.0f, -1.0f, 0.0f, 0.0f}, 3},
                      FeatureCase{{0.01f, -1.0f, 0.0f, 0.0f}, 3},  // |n.d| just above 0.9999
                      FeatureCase{{0.02f, -1.0f, 0.0f, 0.0f}, 2},  // edge (2, 0) is perpendicular
                      FeatureCase{{0.3f, -1.0f, 0.2f, 0.0f}, 1}));

TEST_F(PhysicsSceneTest, BoxRestingFlatOnABoxGivesFourPairs) {
  Kovan_Physics_Object* lower = AddBox(kKovanMotionStatic, {2.0f, 0.5f, 2.0f}, {0.0f, 0.5f, 0.0f});
  // The lower box has its top at y = 0 and the upper one its bottom at -0.49 + 0.5 = 0.01, so they
  // overlap by 0.01. The upper box lies well within the lower one's sides, so all four of its
  // bottom corners survive the clipping.
  Kovan_Physics_Object* upper = AddBox(kKovanMotionDynamic, {0.5f, 0.5f, 0.5f}, {0.2f, -0.49f, 0.1f});
  Kovan_Vector4 onA[8], onB[8];
  const Kovan_Vector4 normal = {0.0f, 1.0f, 0.0f, 0.0f};  // from the upper box (B) toward the lower (A)
  ASSERT_EQ(Kovan_Physics_BodyBodyContactPoints(onA, onB, *lower->GetBody(), *upper->GetBody(), normal), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(onA[i].y, 0.0f);
    EXPECT_NEAR(onB[i].y, 0.01f, 1e-5f);
  }
}

}  // namespace

namespace {

struct SphereSweepCase {
  float gapAhead;  // between the sphere and the floor along the sweep
  float freeDistance;
};

class SphereSetSweepTest : public PhysicsLevelTest, public ::testing::WithParamInterface<SphereSweepCase> {};

// The sweep keeps a margin of 0.005 before the floor: a gap of 1 leaves 0.995 free. A gap smaller
// than the margin, or an overlap, gives 0 and not a negative distance.
TEST_P(SphereSetSweepTest, StopsFiveThousandthsShortOfTheFloor) {
  AddFloorQuad();
  LoadLevel();
  Kovan_Physics_Object* ball =
      AddBox(kKovanMotionDynamic, {0.5f, 0.5f, 0.5f}, {0.0f, -0.5f - GetParam().gapAhead, 0.0f});
  ball->SetShapeMode(kKovanShapeSphere);
  Kovan_Physics_RigidBody& body = *ball->GetBody();
  // The sweep takes its triangles from this cache, so it must be filled first, with bounds that
  // hold both the ball and the floor at y = 0.
  body.m_xEnvironmentCache.Update(Kovan_Bounds::FromMinMax({-1, -3, -1}, {1, 1, 1}), 0.1f);
  Kovan_Physics_SphereSet set;
  set.FromBody(body);
  Kovan_Vector4 normal;
  // Starts below zero so that the check for a valid index fails if the sweep leaves it unwritten.
  int32_t triangle = -2;
  bool edge = false;
  const float free = set.SweepEnvironment({0.0f, 1.0f, 0.0f, 0.0f}, 5.0f, body.m_xEnvironmentCache, &normal,
                                          &triangle, &edge);
  EXPECT_NEAR(free, GetParam().freeDistance, 1e-5f);
  EXPECT_GE(triangle, 0);
  EXPECT_FLOAT_EQ(normal.y, -1.0f);
  EXPECT_FALSE(edge);
}

INSTANTIATE_TEST_SUITE_P(Gaps, SphereSetSweepTest,
                         ::testing::Values(SphereSweepCase{1.0f, 0.995f}, SphereSweepCase{0.003f, 0.0f},
                                           SphereSweepCase{-0.1f, 0.0f}));  // already touching

}  // namespace

namespace {

// The boxes share only 0.001 in y, from 0 to 0.001, but 0.6 in x. Either answer is accepted at
// such a depth; a reported hit must be shallow and point along y, not along the sideways offset of
// the centres.
TEST_F(MprTest, TouchingBoxesOffsetSidewaysReportNoDeepOverlap) {
  const Kovan_Physics_Participant post = Participant({0.5f, 0.5f, 0.5f}, {0.0f, 0.5f, 0.0f}, kKovanShapeBox);
  const Kovan_Physics_Participant tall =
      Participant({0.3f, 0.9f, 0.3f}, {0.2f, -0.899f, 0.0f}, kKovanShapeBox);
  Kovan_Vector4 normal;
  float distance = 0.0f;
  if (Kovan_Physics_MprOverlap(post, tall, &normal, &distance, false)) {
    EXPECT_GT(distance, -0.01f);
    EXPECT_NEAR(normal.y, 1.0f, 1e-3f);  // from the tall box down toward the post
  }
}

}  // namespace
