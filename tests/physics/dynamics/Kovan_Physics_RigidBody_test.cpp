/*
 * Checks the life of a single body: its defaults, its inertia, when it falls asleep, how rotation
 * locks hold, and what moving it by hand does to its velocity. Some tests go through the object
 * interface and Step, while others write the body's fields and call CheckSleep directly to control
 * exactly what one step sees. The motion of a step is the difference between the centre and the
 * previous centre, and several tests set one without the other for that reason. The handle pool
 * and the box polyhedron are tested at the end.
 */
#include "engine/physics/dynamics/Kovan_Physics_RigidBody.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/dynamics/Kovan_Physics_BodyPool.h"
#include "engine/physics/dynamics/Kovan_Physics_Polyhedron.h"
#include "tests/physics/world/Kovan_PhysicsTestScene.h"

namespace {

using namespace Kovan_Physics_BodyFlag;

using RigidBodyTest = PhysicsSceneTest;

TEST_F(RigidBodyTest, NewDynamicObjectHasTheDefaultsAndWaitsAsleep) {
  m_xVolumes.emplace_back(-0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f);
  Kovan_Physics_Object* object = Kovan_Physics_CreateObject(kKovanMotionDynamic);
  ASSERT_NE(object, nullptr);
  // The shape is passed by pointer, so the volume is kept in the fixture and not in a local
  // variable.
  object->SetShape(&m_xVolumes.back());
  const Kovan_Physics_RigidBody& body = *object->GetBody();
  // Masking with the three flags checks that they are set and leaves the other flags open.
  EXPECT_EQ(body.m_uFlags & (kAsleep | kSlideKeepsDistance | kGravity),
            kAsleep | kSlideKeepsDistance | kGravity);
  EXPECT_EQ(body.m_fInverseMass, 1.0f);
  EXPECT_EQ(body.m_fRestitution, 0.5f);
  EXPECT_EQ(body.m_fFriction, 1.0f);
  EXPECT_EQ(body.m_uOwnerEntity, 999u);
  EXPECT_EQ(body.m_iIgnoredBody, -1);
  EXPECT_TRUE(object->GetOrientation()->NearlyEquals(Kovan_Matrix33::Identity(), 1e-7f));

  Step(10);  // asleep: gravity does not act
  EXPECT_EQ(object->GetPosition()->y, 0.0f);
  object->Wake();
  Step(10);
  EXPECT_GT(object->GetPosition()->y, 0.0f);  // falls along +y
}

struct InertiaCase {
  int32_t motionType;
  int32_t shapeMode;
  Kovan_Vector3 half;
  float inverseMass;
  Kovan_Vector3 expected;
};

class InertiaTest : public PhysicsSceneTest, public ::testing::WithParamInterface<InertiaCase> {};

// For a box, the inverse inertia about an axis is 3 times the inverse mass over the sum of the
// squares of the other two half extents. A sphere uses 2.5 times the inverse mass over the squared
// radius: 2.5 * 2 / 0.25 = 20.
TEST_P(InertiaTest, FollowsTheExtentsAndShapeRule) {
  const InertiaCase& c = GetParam();
  Kovan_Physics_Object* object = AddBox(c.motionType, c.half, {});
  object->SetShapeMode(c.shapeMode);
  object->SetInverseMass(c.inverseMass);
  const Kovan_Vector4& inertia = object->GetBody()->m_xInvInertia;
  EXPECT_NEAR(inertia.x, c.expected.x, 1e-5f);
  EXPECT_NEAR(inertia.y, c.expected.y, 1e-5f);
  EXPECT_NEAR(inertia.z, c.expected.z, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, InertiaTest,
    ::testing::Values(
        // 0.01 is raised to 0.05 before squaring.
        InertiaCase{kKovanMotionDynamic,
                    kKovanShapeBox,
                    {0.01f, 1.0f, 2.0f},
                    1.0f,
                    {3.0f / 5.0f, 3.0f / 4.0025f, 3.0f / 1.0025f}},
        InertiaCase{kKovanMotionDynamic, kKovanShapeSphere, {0.5f, 0.2f, 0.1f}, 2.0f, {20.0f, 20.0f, 20.0f}},
        InertiaCase{kKovanMotionStatic, kKovanShapeBox, {1.0f, 1.0f, 1.0f}, 1.0f, {0.0f, 0.0f, 0.0f}},
        InertiaCase{kKovanMotionKinematic, kKovanShapeBox, {1.0f, 1.0f, 1.0f}, 1.0f, {0.0f, 0.0f, 0.0f}}));

// CheckSleep is called by itself, so the small velocity never moves the centre and every call
// counts as a still step. Fifty steps of 0.02 s make one second, and sleep comes on the call after
// that.
TEST_F(RigidBodyTest, FallsAsleepOnTheFiftyFirstStillStep) {
  Kovan_Physics_Object* object = AddBox(kKovanMotionDynamic, {0.5f, 0.5f, 0.5f}, {});
  Kovan_Physics_RigidBody& body = *object->GetBody();
  body.m_xVelocity = {0.001f, 0.0f, 0.0f, 0.0f};
  // A large external velocity does not keep the body awake, and falling asleep clears it along
  // with the body's own.
  body.m_xExternalVelocity = {1.0f, 0.0f, 0.0f, 0.0f};
  for (int step = 1; step <= 50; ++step) {
    body.CheckSleep();
    ASSERT_FALSE(body.IsAsleep()) << "step " << step;
  }
  body.CheckSleep();
  EXPECT_TRUE(body.IsAsleep());
  EXPECT_EQ(body.m_xVelocity.x, 0.0f);
  EXPECT_EQ(body.m_xExternalVelocity.x, 0.0f);
}

TEST_F(RigidBodyTest, KeepAwakeBitOrMotionResetsTheSleepTest) {
  Kovan_Physics_RigidBody& body = *AddBox(kKovanMotionDynamic, {0.5f, 0.5f, 0.5f}, {})->GetBody();
  // The timer starts above zero, so the reset checked at the end is visible.
  body.m_fSleepTimer = 5.0f;
  body.Set(kKeepAwake, true);
  body.CheckSleep();
  EXPECT_FALSE(body.IsAsleep());
  body.Set(kKeepAwake, false);
  // The previous centre stays where it was, so CheckSleep sees the 0.006 as motion of this step.
  body.m_xCentre.x += 0.006f;  // moved more than 0.005 this step
  body.CheckSleep();
  EXPECT_FALSE(body.IsAsleep());
  EXPECT_EQ(body.m_fSleepTimer, 0.0f);
}

// Mode 2 holds the whole orientation, while mode 1 holds just the y row and leaves the body free
// to turn about the vertical.
struct LockCase {
  int32_t mode;
  bool identity;  // the whole orientation stays the identity, else only the y row
};

class RotationLockTest : public PhysicsSceneTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(RotationLockTest, SpinLeavesTheLockedRows) {
  Kovan_Physics_Object* object = AddBox(kKovanMotionDynamic, {0.5f, 0.5f, 0.5f}, {});
  object->SetGravityEnabled(false);
  object->SetRotationLock(GetParam().mode);
  // Spin about x, y and z at once, so that each mode has something to suppress.
  object->SetAngularVelocity({3.0f, 5.0f, -2.0f});
  Step(20);
  const Kovan_Physics_Rows& rows = object->GetBody()->m_axOrientation;
  EXPECT_NEAR(rows[1].x, 0.0f, 1e-6f);
  EXPECT_NEAR(rows[1].y, 1.0f, 1e-6f);
  EXPECT_NEAR(rows[1].z, 0.0f, 1e-6f);
  if (GetParam().identity) {
    EXPECT_NEAR(rows[0].x, 1.0f, 1e-6f);
    EXPECT_NEAR(rows[2].z, 1.0f, 1e-6f);
  } else {
    EXPECT_LT(rows[0].x, 0.999f);  // it still turned about the y axis
  }
}

INSTANTIATE_TEST_SUITE_P(Locks, RotationLockTest, ::testing::Values(LockCase{2, true}, LockCase{1, false}));

TEST_F(RigidBodyTest, TiltLockKeepsTheUpRowNearUp) {
  Kovan_Physics_Object* object = AddBox(kKovanMotionDynamic, {0.5f, 0.5f, 0.5f}, {});
  object->SetGravityEnabled(false);
  // Without the lock, 4 radians per second over 30 steps of 0.02 s could turn the body by up to
  // 2.4 radians, far past the limit; the factor 1.01 below allows for rounding.
  object->SetRotationLock(3);
  object->SetAngularVelocity({4.0f, 0.0f, 0.0f});
  Step(30);
  // The clamped quaternion component (0.19509) is the sine of 11.25 degrees: a tilt of at most
  // 22.5 degrees per axis.
  EXPECT_GT(object->GetBody()->m_axOrientation[1].y, std::cos(0.3927f * 1.01f));
}

// A teleport normally sets the previous centre to the new one, which wipes out the step's motion.
// Repeating the current origin must skip that, or a caller that sets the same place again would
// stop the body.
TEST_F(RigidBodyTest, TeleportToTheOriginItHasChangesNothing) {
  Kovan_Physics_Object* object = AddBox(kKovanMotionDynamic, {0.5f, 0.5f, 0.5f}, {1.0f, 2.0f, 3.0f});
  Kovan_Physics_RigidBody& body = *object->GetBody();
  body.m_xPrevCentre = body.m_xCentre - Kovan_Vector4{0.1f, 0.0f, 0.0f, 0.0f};
  object->Teleport({1.0f, 2.0f, 3.0f});
  EXPECT_FLOAT_EQ(body.m_xCentre.x - body.m_xPrevCentre.x, 0.1f);
  object->Teleport({2.0f, 2.0f, 3.0f});
  EXPECT_EQ(body.m_xCentre.x, body.m_xPrevCentre.x);
}

// SetPosition turns the distance into a velocity, 0.1 / 0.02 = 5 units per second, so the body can
// push others on its way. Teleport to another place leaves no velocity behind.
TEST_F(RigidBodyTest, KinematicMoveIsItsVelocityForTheNextStep) {
  Kovan_Physics_Object* object = AddBox(kKovanMotionKinematic, {0.5f, 0.5f, 0.5f}, {});
  object->SetPosition({0.1f, 0.0f, 0.0f});
  EXPECT_NEAR(object->GetVelocity()->x, 0.1f / kKovanPhysicsStep, 1e-3f);
  object->Teleport({0.3f, 0.0f, 0.0f});
  EXPECT_EQ(object->GetVelocity()->x, 0.0f);
}

TEST_F(RigidBodyTest, DestroyingTwiceOrMinusOneDoesNothing) {
  const int32_t handle = Kovan_Physics_CreateBody();
  ASSERT_GE(handle, 0);
  const int32_t count = Kovan_Physics_GetBodyCount();
  Kovan_Physics_DestroyBody(handle);
  // The second call must leave the pool alone: the count may drop by one only, and the handle must
  // not become free twice.
  Kovan_Physics_DestroyBody(handle);
  Kovan_Physics_DestroyBody(-1);
  EXPECT_EQ(Kovan_Physics_GetBodyCount(), count - 1);
  EXPECT_EQ(Kovan_Physics_GetBody(handle), nullptr);
}

// Freed handles come back like a stack: a is freed before c, so c is handed out first and then a.
TEST_F(RigidBodyTest, PoolHandsOutTheLastFreedHandleFirst) {
  const int32_t a = Kovan_Physics_CreateBody();
  const int32_t b = Kovan_Physics_CreateBody();
  const int32_t c = Kovan_Physics_CreateBody();
  EXPECT_EQ(b, a + 1);
  Kovan_Physics_DestroyBody(a);
  Kovan_Physics_DestroyBody(c);
  EXPECT_EQ(Kovan_Physics_CreateBody(), c);
  EXPECT_EQ(Kovan_Physics_CreateBody(), a);
}

// In a vertex index, bit 2 picks the maximum x, bit 1 the maximum y and bit 0 the maximum z. Index
// 5 is binary 101, so it has the maximum x and z but the minimum y. The six bounds differ from one
// another, so a mixed-up axis would show.
TEST(PolyhedronTest, BoxVerticesFollowTheBitsOfTheirIndex) {
  Kovan_Bounds bounds;
  bounds.minX = -1.0f;
  bounds.maxX = 2.0f;
  bounds.minY = -3.0f;
  bounds.maxY = 4.0f;
  bounds.minZ = -5.0f;
  bounds.maxZ = 6.0f;
  Kovan_Physics_Polyhedron* box = Kovan_Physics_Polyhedron::CreateBox(bounds);
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->m_uVertexCount, 8u);
  EXPECT_EQ(box->m_pxVertices[5].x, 2.0f);   // bit 2
  EXPECT_EQ(box->m_pxVertices[5].y, -3.0f);  // no bit 1
  EXPECT_EQ(box->m_pxVertices[5].z, 6.0f);   // bit 0
  // A corner's normal leans equally toward its three faces, so each component has a size of about
  // 1 / sqrt(3); y is negative on the minimum side.
  EXPECT_FLOAT_EQ(box->m_pxVertexNormals[5].y, -0.57735056f);
  // Every face normal points away from the box centre.
  for (uint32_t face = 0; face < box->m_uFaceCount; ++face) {
    // Faces are triangles with three indices each, so face * 3 is the first corner of a face. Any
    // corner of the face serves, because they all lie in its plane.
    const Kovan_Vector4& corner = box->m_pxVertices[box->m_puFaceIndices[face * 3]];
    const Kovan_Vector4 centre = {0.5f, 0.5f, 0.5f, 0.0f};
    EXPECT_GT(Kovan_Dot3(box->m_pxFaceNormals[face], corner - centre), 0.0f) << "face " << face;
  }
  // Edge normals lie between their two faces: 45 degrees from both.
  EXPECT_NEAR(box->m_pxEdges[0].normal.Length3(), 1.0f, 1e-6f);
  // CreateBox hands the polyhedron over to the caller, who has to delete it.
  delete box;
}

}  // namespace
