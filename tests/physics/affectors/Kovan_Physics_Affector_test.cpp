/*
 * Runs carry volumes through whole physics steps and checks how far bodies move, how many volumes
 * remain and which ids they get. Constructing a volume is enough to register it in the global
 * affector list, so the tests keep a pointer only to change its flags or read its id. The fixture
 * empties that list after each test. Expected distances rest on a step of 0.02 s: a carry of 1 per
 * second moves a body 0.02 per step.
 */
#include "engine/physics/affectors/Kovan_Physics_Affector.h"

#include <gtest/gtest.h>

#include "tests/physics/world/Kovan_PhysicsTestScene.h"

namespace {

using namespace Kovan_Physics_BodyFlag;

Kovan_OrientedBox BoxAt(const Kovan_Vector4& half, const Kovan_Vector4& centre, const Kovan_Vector4& axis0,
                        const Kovan_Vector4& axis2) {
  // The middle axis is fixed at +y, so a box made here can only be turned about y.
  Kovan_OrientedBox box;
  box.Set(half, centre, axis0, {0, 1, 0, 0}, axis2);
  return box;
}

// A carry volume 10 wide around the origin that carries along +x at 1 per second.
Kovan_OrientedBox Conveyor() { return BoxAt({5, 1, 5, 0}, {}, {1, 0, 0, 0}, {0, 0, 1, 0}); }

class AffectorTest : public PhysicsSceneTest {
 protected:
  void TearDown() override {
    // Done before the base class takes the scene down; a volume left in the list would carry the
    // next test's bodies and shift its ids.
    Kovan_Physics_DestroyAffectors();
    PhysicsSceneTest::TearDown();
  }

  // A cube of half size 0.5 that does not fall, so only the carry moves it.
  Kovan_Physics_RigidBody* AddCube(int32_t motionType, const Kovan_Vector3& position) {
    Kovan_Physics_Object* object = AddBox(motionType, {0.5f, 0.5f, 0.5f}, position);
    object->SetGravityEnabled(false);
    return object->GetBody();
  }
};

TEST_F(AffectorTest, CarryVolumeMovesAndWakesADynamicBodyEachStep) {
  Kovan_Physics_RigidBody* body = AddCube(kKovanMotionDynamic, {0, 0, 0});
  body->Set(kAsleep, true);
  new Kovan_Physics_CarryVolume({1, 0, 0, 0}, Conveyor());
  Step(1);
  EXPECT_FALSE(body->IsAsleep());
  EXPECT_NEAR(body->m_xOrigin.x, 0.02f, 1e-4f);
  Step(4);
  EXPECT_NEAR(body->m_xOrigin.x, 0.10f, 1e-3f);
  EXPECT_NEAR(body->m_xOrigin.y, 0.0f, 1e-4f);
}

TEST_F(AffectorTest, StaticAndKinematicBodiesStay) {
  Kovan_Physics_RigidBody* fixed = AddCube(kKovanMotionStatic, {1, 0, 0});
  Kovan_Physics_RigidBody* kinematic = AddCube(kKovanMotionKinematic, {-1, 0, 0});
  new Kovan_Physics_CarryVolume({1, 0, 0, 0}, Conveyor());
  Step(3);
  EXPECT_EQ(fixed->m_xOrigin.x, 1.0f);
  EXPECT_EQ(kinematic->m_xOrigin.x, -1.0f);
}

// The corner cube lies within the bounds, which reach 5c + 0.5c = 3.89 along x and z. Along the
// thin axis it is 6c = 4.24 from the centre, while the volume's 0.5 and the cube's own 0.71 reach
// only 1.21.
TEST_F(AffectorTest, BodyInsideTheBoundsButOutsideTheTurnedVolumeStays) {
  // A thin volume along the diagonal of x and z: its bounds reach the corner (3, 0, -3),
  // the volume itself does not.
  const float c = 0.70710678f;
  new Kovan_Physics_CarryVolume({1, 0, 0, 0}, BoxAt({5, 1, 0.5f, 0}, {}, {c, 0, c, 0}, {-c, 0, c, 0}));
  Kovan_Physics_RigidBody* corner = AddCube(kKovanMotionDynamic, {3, 0, -3});
  Kovan_Physics_RigidBody* onDiagonal = AddCube(kKovanMotionDynamic, {2, 0, 2});
  Step(1);
  EXPECT_EQ(corner->m_xOrigin.x, 3.0f);
  EXPECT_NEAR(onDiagonal->m_xOrigin.x, 2.02f, 1e-4f);
}

TEST_F(AffectorTest, InactiveVolumeMovesNothing) {
  Kovan_Physics_RigidBody* body = AddCube(kKovanMotionDynamic, {0, 0, 0});
  Kovan_Physics_CarryVolume* volume = new Kovan_Physics_CarryVolume({1, 0, 0, 0}, Conveyor());
  volume->m_uFlags &= ~kKovanAffectorActive;
  Step(2);
  EXPECT_EQ(body->m_xOrigin.x, 0.0f);
}

TEST_F(AffectorTest, FlaggedForDeletionRunsOnceMoreThenGoes) {
  Kovan_Physics_RigidBody* body = AddCube(kKovanMotionDynamic, {0, 0, 0});
  Kovan_Physics_CarryVolume* volume = new Kovan_Physics_CarryVolume({1, 0, 0, 0}, Conveyor());
  new Kovan_Physics_CarryVolume({0, 0, 0, 0}, Conveyor());
  // The flag leaves this volume one last step, worth 0.02. The other volume carries at zero speed,
  // so it keeps the count at 1 without adding to the distance.
  volume->m_uFlags |= kKovanAffectorDelete;
  ASSERT_EQ(Kovan_Physics_GetAffectorCount(), 2);
  Step(1);
  EXPECT_EQ(Kovan_Physics_GetAffectorCount(), 1);
  Step(3);
  EXPECT_NEAR(body->m_xOrigin.x, 0.02f, 1e-4f);
}

TEST_F(AffectorTest, IdsStartAgainAfterAllAreDestroyed) {
  new Kovan_Physics_CarryVolume({}, Conveyor());
  Kovan_Physics_CarryVolume* second = new Kovan_Physics_CarryVolume({}, Conveyor());
  EXPECT_EQ(second->m_uId, 1u);
  Kovan_Physics_DestroyAffectors();
  EXPECT_EQ(Kovan_Physics_GetAffectorCount(), 0);
  Kovan_Physics_CarryVolume* fresh = new Kovan_Physics_CarryVolume({}, Conveyor());
  EXPECT_EQ(fresh->m_uId, 0u);
}

}  // namespace
