/*
 * Moves a unit cube through a small level and compares where it ends, how far it moved and which
 * normal it met with distances worked out by hand. The same level then serves overlap queries for
 * boxes and shapes, and a point that bounces off the floor. Sweeps go through one helper that
 * builds the request, performs it and returns the result, so a test states just the start, the
 * motion and what may block. Bodies are matched by category and mask, and can be left out by
 * index, by owner or by kind, depending on the query.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/queries/Kovan_Physics_ShapeSweep.h"
#include "engine/physics/queries/Kovan_Physics_VolumeQueries.h"
#include "tests/physics/world/Kovan_PhysicsTestLevel.h"

namespace {

// Smaller than the 0.005 skin the sweeps keep, so a sweep that stopped right at the surface would
// fail.
constexpr float kTolerance = 1e-3f;

// The box is centred on its own origin with unrotated axes; the sweep's start supplies the
// position. A half of 0.5 gives a cube of side 1.
Kovan_OrientedBox CubeShape(float half) {
  Kovan_OrientedBox box;
  box.Set({half, half, half, 0}, {}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0});
  return box;
}

// The three flags are plain bools, so their order at the call matters: stop at the first contact,
// meet the level, meet dynamic bodies. Other options keep their defaults.
Kovan_Physics_SweepOptions Options(bool singleMove, bool environment, bool dynamicBodies) {
  Kovan_Physics_SweepOptions options;
  options.singleMove = singleMove;
  options.environment = environment;
  options.dynamicBodies = dynamicBodies;
  return options;
}

// The level of these tests: the floor at y = 0 (up is -y) and a wall facing -x at
// x = 5 whose z runs from -10 to 10, so sweeps at z = 20 and beyond meet only bodies.
class WorldQueryTest : public PhysicsLevelTest {
 protected:
  // Both surfaces are added before LoadLevel, so that the loaded level contains them.
  void SetUp() override {
    PhysicsLevelTest::SetUp();
    AddFloorQuad();
    AddWall(5);
    LoadLevel();
  }

  // An ignored body of -1 leaves no body out. The default category of 1 matches the mask given to
  // crates.
  Kovan_Physics_SweepResult Sweep(const Kovan_Vector4& start, const Kovan_Vector4& motion,
                                  const Kovan_Physics_SweepOptions& options, int32_t ignoredBody = -1,
                                  uint32_t category = 1) {
    Kovan_Physics_SweepRequest request;
    request.Init(start, motion, CubeShape(0.5f), kKovanSweepShapeBox, 0, options, category, 1);
    request.SetIgnoredBody(ignoredBody);
    Kovan_Physics_SweepResult result;
    result.Perform(request);
    return result;
  }

  // Category and mask are both 1, so the crate meets a default sweep and is missed by one of
  // category 2, which shares no bit with it.
  Kovan_Physics_RigidBody* AddCrate(const Kovan_Vector3& position) {
    Kovan_Physics_RigidBody* body = AddBox(kKovanMotionDynamic, {0.5f, 0.5f, 0.5f}, position)->GetBody();
    body->m_uCategory = 1;
    body->m_uMask = 1;
    return body;
  }
};

// The wall is at x = 5 and the cube reaches 0.5 ahead of its centre, so the centre could get to
// 4.5; the skin of 0.005 leaves 4.495. Starting at x = 0 makes the distance moved the same number.
TEST_F(WorldQueryTest, SingleMoveStopsTheSkinShortOfTheWall) {
  const Kovan_Physics_SweepResult result = Sweep({0, -1, 0, 0}, {10, 0, 0, 0}, Options(true, true, false));
  EXPECT_NEAR(result.m_xMoved.x, 4.5f - 0.005f, kTolerance);
  EXPECT_NEAR(result.m_xPosition.x, 4.495f, kTolerance);
  EXPECT_NEAR(result.m_xNormal.x, -1.0f, kTolerance);
}

// Compared exactly: a free move must return the motion itself, not one shortened by the skin. The
// normal stays zero when nothing was met.
TEST_F(WorldQueryTest, SingleMoveWithNothingInTheWayMovesExactlyTheMotion) {
  const Kovan_Physics_SweepResult result = Sweep({0, -1, 0, 0}, {-3, 0, 2, 0}, Options(true, true, true));
  EXPECT_EQ(result.m_xMoved.x, -3.0f);
  EXPECT_EQ(result.m_xMoved.z, 2.0f);
  EXPECT_EQ(result.m_xNormal.x, 0.0f);
}

// Sliding is allowed here, so a motion without length must also pass through that path without
// drifting.
TEST_F(WorldQueryTest, ZeroMotionStaysAtTheStart) {
  const Kovan_Physics_SweepResult result = Sweep({1, -1, 2, 0}, {}, Options(false, true, true));
  EXPECT_EQ(result.m_xPosition.x, 1.0f);
  EXPECT_EQ(result.m_xPosition.z, 2.0f);
  EXPECT_EQ(result.m_xMoved.Length3(), 0.0f);
}

// The slide keeps the remaining path length instead of projecting it on the wall. The first piece
// is 6.364 - 0.005 = 6.359 long, leaving 3.641, so z ends near 4.496 + 3.641 = 8.137. A projected
// remainder would end near 7.07.
TEST_F(WorldQueryTest, FortyFiveDegreeSlideKeepsItsLengthAlongTheWall) {
  const float length = 10.0f;
  const float diagonal = length / std::sqrt(2.0f);
  const Kovan_Physics_SweepResult result =
      Sweep({0, -1, 0, 0}, {diagonal, 0, diagonal, 0}, Options(false, true, false));
  // First piece to the wall, then the rest of the length almost straight along +z.
  const float firstPiece = 4.5f * std::sqrt(2.0f) - 0.005f;
  const float rest = length - firstPiece;
  EXPECT_NEAR(result.m_xPosition.z, firstPiece / std::sqrt(2.0f) + rest, 0.01f);
  // The upper bound keeps the centre off the contact plane; the lower one limits how far the slide
  // may carry it away from the wall.
  EXPECT_LT(result.m_xPosition.x, 4.5f);
  EXPECT_GT(result.m_xPosition.x, 4.4f);
}

TEST_F(WorldQueryTest, SlantedMoveOntoTheFloorSlidesAlongIt) {
  const Kovan_Physics_SweepResult result = Sweep({0, -2, 0, 0}, {-4, 4, 0, 0}, Options(false, true, false));
  const float firstPiece = 1.5f * std::sqrt(2.0f) - 0.005f;
  const float rest = 4.0f * std::sqrt(2.0f) - firstPiece;
  EXPECT_NEAR(result.m_xPosition.x, -(firstPiece / std::sqrt(2.0f) + rest), 0.01f);
  EXPECT_LT(result.m_xPosition.y, -0.5f);
  EXPECT_GT(result.m_xPosition.y, -0.6f);
}

// A head-on move has no sideways part to follow, so the rest of the motion is dropped. Exact zeros
// in x and z show that no slide direction was made up.
TEST_F(WorldQueryTest, VerticalMoveOntoTheFloorEndsThere) {
  const Kovan_Physics_SweepResult result = Sweep({0, -3, 0, 0}, {0, 10, 0, 0}, Options(false, true, false));
  EXPECT_NEAR(result.m_xPosition.y, -0.505f, kTolerance);
  EXPECT_EQ(result.m_xMoved.x, 0.0f);
  EXPECT_EQ(result.m_xMoved.z, 0.0f);
  EXPECT_NEAR(result.m_xNormal.y, -1.0f, kTolerance);
}

// The wall faces -x and the cube comes from x = 8, behind it, so the move crosses the plane at x =
// 5 and ends at x = 2.
TEST_F(WorldQueryTest, TheBackOfAOneSidedWallIsPassedThrough) {
  const Kovan_Physics_SweepResult result = Sweep({8, -1, 0, 0}, {-6, 0, 0, 0}, Options(true, true, false));
  EXPECT_EQ(result.m_xMoved.x, -6.0f);
}

struct BodyCase {
  const char* name;
  bool ignoreIt;
  uint32_t category;
  float expectedMove;
};

class ShapeSweepBodyTest : public WorldQueryTest, public ::testing::WithParamInterface<BodyCase> {};

// Two half extents of 0.5 keep the centres 1 apart, so the sweep from z = 20 toward the crate at
// 25 can move 4, less the skin. The level is switched off, so the full 10 means the crate was
// passed through.
TEST_P(ShapeSweepBodyTest, StopsAtTheCrateUnlessItIsLeftOut) {
  const BodyCase& c = GetParam();
  Kovan_Physics_RigidBody* crate = AddCrate({0, -1, 25});
  const Kovan_Physics_SweepResult result = Sweep({0, -1, 20, 0}, {0, 0, 10, 0}, Options(true, false, true),
                                                 c.ignoreIt ? crate->m_iIndex : -1, c.category);
  EXPECT_NEAR(result.m_xMoved.z, c.expectedMove, kTolerance);
}

// The name becomes part of the test's name in GoogleTest, so it must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Bodies, ShapeSweepBodyTest,
                         ::testing::Values(BodyCase{"Blocks", false, 1, 4.0f - 0.005f},
                                           BodyCase{"IgnoredBodyPassedThrough", true, 1, 10.0f},
                                           BodyCase{"CategoryMismatchPassedThrough", false, 2, 10.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ClearCase {
  const char* name;
  float y;
  float margin;
  bool clear;
};

class BoxClearanceTest : public WorldQueryTest, public ::testing::WithParamInterface<ClearCase> {};

// A box of half extents (2, 0.5, 1) whose spheres of radius 1 reach 0.5 into the floor
// when it rests on it.
TEST_P(BoxClearanceTest, IsClearOfTheFloorByTheMargin) {
  const ClearCase& c = GetParam();
  const Kovan_Bounds bounds{-2, 2, -0.5f, 0.5f, -1, 1};
  EXPECT_EQ(Kovan_Physics_IsBoxClearOfEnvironment(bounds, {0, c.y, 0, 0}, 0, c.margin), c.clear);
}

// At y = -0.5 the spheres reach 0.5 below the floor: a margin of 0.4 is too small, while exactly
// 0.5 already counts as clear. At y = -1.2 they end 0.2 above it and need no margin.
INSTANTIATE_TEST_SUITE_P(Margins, BoxClearanceTest,
                         ::testing::Values(ClearCase{"RestingBlockedBelowHalf", -0.5f, 0.4f, false},
                                           ClearCase{"RestingClearAtHalf", -0.5f, 0.5f, true},
                                           ClearCase{"RestingClearAboveHalf", -0.5f, 0.6f, true},
                                           ClearCase{"RaisedClear", -1.2f, 0.0f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The cube's underside is 0.5 below its centre: at y = -0.6 it hangs 0.1 above the floor, at y =
// -0.4 it is 0.1 inside.
TEST_F(WorldQueryTest, ShapeClearOnlyWhereNothingOverlaps) {
  const Kovan_BoxVolume cube(-0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f);
  const Kovan_SimdMatrix33 identity = Kovan_SimdMatrix33::FromMatrix33(Kovan_Matrix33::Identity());
  EXPECT_TRUE(
      Kovan_Physics_IsShapeClear({0, -0.6f, 0, 0}, identity, cube, 0, -1, kKovanEveryFace, true, true));
  EXPECT_FALSE(
      Kovan_Physics_IsShapeClear({0, -0.4f, 0, 0}, identity, cube, 0, -1, kKovanEveryFace, true, true));
  // A required mask of 0 tests no triangle, so only bodies could block.
  EXPECT_TRUE(Kovan_Physics_IsShapeClear({0, -0.4f, 0, 0}, identity, cube, 0, -1, 0, true, true));
  // Even with both trailing flags off, the floor still blocks the box; those flags do not switch
  // off the triangles.
  EXPECT_FALSE(Kovan_Physics_IsBoxClear({0, -0.4f, 0, 0}, cube, 0, -1, kKovanEveryFace, false, false));
  EXPECT_TRUE(Kovan_Physics_IsBoxClear({0, -0.6f, 0, 0}, cube, 0, -1, kKovanEveryFace, false, false));
}

// The query sits right on the crate, high above the floor, so the crate alone can block it. It
// becomes clear either by ignoring the crate's index or by turning the last flag off.
TEST_F(WorldQueryTest, ShapeClearSkipsTheIgnoredBody) {
  const Kovan_Physics_RigidBody* crate = AddCrate({0, -3, 0});
  const Kovan_BoxVolume cube(-0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f);
  const Kovan_SimdMatrix33 identity = Kovan_SimdMatrix33::FromMatrix33(Kovan_Matrix33::Identity());
  Step(1);
  const Kovan_Vector4 at{0, -3, 0, 0};
  EXPECT_FALSE(Kovan_Physics_IsShapeClear(at, identity, cube, 0, -1, kKovanEveryFace, false, true));
  EXPECT_TRUE(
      Kovan_Physics_IsShapeClear(at, identity, cube, 0, crate->m_iIndex, kKovanEveryFace, false, true));
  EXPECT_TRUE(Kovan_Physics_IsShapeClear(at, identity, cube, 0, -1, kKovanEveryFace, false, false));
}

TEST_F(WorldQueryTest, ShapeFreeSkipsTheOwnersBodiesAndTheKindsNotAsked) {
  Kovan_Physics_RigidBody* crate = AddCrate({0, -3, 0});
  crate->m_uOwnerEntity = 4100;
  // Placed 20 away in z from the crate, so no case overlaps both bodies and each result has one
  // cause.
  Kovan_Physics_Object* lift = AddBox(kKovanMotionKinematic, {0.5f, 0.5f, 0.5f}, {0, -3, 20});
  lift->SetOwnerEntity(4200);
  Step(1);
  const Kovan_BoxVolume cube(-0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f);
  const Kovan_SimdMatrix33 identity = Kovan_SimdMatrix33::FromMatrix33(Kovan_Matrix33::Identity());
  // Unlike the clearance query above, this one skips bodies by owner entity, not by body index.
  // The floor case asks for neither kind of body and must still be blocked.
  struct Case {
    const char* m_pWhat;
    Kovan_Vector4 m_xAt;
    uint32_t m_uSkipped;
    bool m_bDynamic;
    bool m_bKinematic;
    bool m_bFree;
  } cases[] = {
      {"on the dynamic body", {0, -3, 0, 0}, 0, true, false, false},
      {"on the dynamic body, its owner skipped", {0, -3, 0, 0}, 4100, true, true, true},
      {"on the dynamic body, dynamic bodies not asked", {0, -3, 0, 0}, 0, false, true, true},
      {"on the kinematic body", {0, -3, 20, 0}, 0, false, true, false},
      {"on the kinematic body, kinematic bodies not asked", {0, -3, 20, 0}, 0, true, false, true},
      {"in the floor", {0, -0.4f, 0, 0}, 0, false, false, false},
      {"above the floor", {0, -0.6f, 0, 0}, 0, true, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Kovan_Physics_IsShapeFree(c.m_xAt, identity, cube, 0, c.m_uSkipped, kKovanEveryFace, c.m_bDynamic,
                                        c.m_bKinematic),
              c.m_bFree)
        << c.m_pWhat;
  }
}

struct BounceCase {
  const char* name;
  Kovan_Vector4 start;
  float restitution;
  bool bounced;
  float endY;
  float velocityY;
};

class PointBounceTest : public WorldQueryTest, public ::testing::WithParamInterface<BounceCase> {};

// A point falling at 10 per second for 0.2 s (motion 2) toward the floor 1 below.
TEST_P(PointBounceTest, ReflectsOffTheFrontOfTheFloor) {
  // Position and velocity are both updated in place, so the start is copied out of the parameter
  // first.
  const BounceCase& c = GetParam();
  Kovan_Vector4 position = c.start;
  Kovan_Vector4 velocity{0, 10, 0, 0};
  EXPECT_EQ(Kovan_Physics_BouncePointOverTime(position, velocity, c.restitution, 0, 0.2f), c.bounced);
  EXPECT_NEAR(position.y, c.endY, kTolerance);
  EXPECT_NEAR(velocity.y, c.velocityY, kTolerance);
}

// Without restitution the point ends at its start height of -1, not on the floor, and its velocity
// is zero. With full restitution it ends at -1 - 0.98 - 2 = -3.98 moving up at 10. The last two
// cases travel the full 2: from 1 to 3 below the floor, and from -5 to -3 above it.
INSTANTIATE_TEST_SUITE_P(
    Restitution, PointBounceTest,
    ::testing::Values(BounceCase{"NoRestitutionStops", {0, -1, 0, 0}, 0.0f, true, -1.0f, 0.0f},
                      // 0.49 of the mirrored motion, then a whole second pass.
                      BounceCase{
                          "FullRestitutionMirrors", {0, -1, 0, 0}, 1.0f, true, -1.0f - 2 * 0.49f - 2, -10.0f},
                      BounceCase{"FromBehindPassesThrough", {0, 1, 0, 0}, 1.0f, false, 3.0f, 10.0f},
                      BounceCase{"ShortOfTheFloorMovesFully", {0, -5, 0, 0}, 1.0f, false, -3.0f, 10.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// With no time to move, the call reports no bounce and leaves the position exactly as it was.
TEST_F(WorldQueryTest, BounceOverNoTimeMovesNothing) {
  Kovan_Vector4 position{0, -1, 0, 0};
  Kovan_Vector4 velocity{0, 10, 0, 0};
  EXPECT_FALSE(Kovan_Physics_BouncePointOverTime(position, velocity, 0.5f, 0, 0.0f));
  EXPECT_EQ(position.y, -1.0f);
}

}  // namespace
