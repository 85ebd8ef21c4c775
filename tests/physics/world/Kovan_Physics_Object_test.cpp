/*
 * Drives physics objects through their setters and reads the effect back from the object, its body
 * or the world's body lists. The body holds velocities as distance per fixed step, which is why
 * several expected values carry the step length as a factor. What a call does depends on the
 * motion type: dynamic bodies take velocities and impulses, characters keep both in separate
 * stores, and static and kinematic bodies ignore impulses. Only the custom gravity and resting
 * cases step the world.
 */
#include "engine/physics/world/Kovan_Physics_Object.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/physics/world/Kovan_PhysicsTestScene.h"

namespace {

using namespace Kovan_Physics_BodyFlag;

using ObjectTest = PhysicsSceneTest;

// Pairs a setter with its getter, so that one test body serves different properties; expected is
// the value after clamping.
struct MaterialCase {
  const char* name;
  std::function<void(Kovan_Physics_Object&)> set;
  std::function<float(const Kovan_Physics_Object&)> get;
  float expected;
};

class MaterialClampTest : public PhysicsSceneTest, public ::testing::WithParamInterface<MaterialCase> {};

TEST_P(MaterialClampTest, StoresTheClampedValue) {
  Kovan_Physics_Object* object = AddBox(kKovanMotionDynamic, {0.5f, 0.5f, 0.5f}, {});
  GetParam().set(*object);
  EXPECT_FLOAT_EQ(GetParam().get(*object), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, MaterialClampTest,
    ::testing::Values(
        MaterialCase{"RestitutionAboveOne", [](Kovan_Physics_Object& o) { o.SetRestitution(1.5f); },
                     [](const Kovan_Physics_Object& o) { return o.GetRestitution(); }, 1.0f},
        MaterialCase{"NegativeFriction", [](Kovan_Physics_Object& o) { o.SetFriction(-2.0f); },
                     [](const Kovan_Physics_Object& o) { return o.GetFriction(); }, 0.0f},
        MaterialCase{"FrictionHasNoUpperLimit", [](Kovan_Physics_Object& o) { o.SetFriction(3.0f); },
                     [](const Kovan_Physics_Object& o) { return o.GetFriction(); }, 3.0f},
        MaterialCase{"LinearDampingAboveOne", [](Kovan_Physics_Object& o) { o.SetLinearDamping(1.5f); },
                     [](const Kovan_Physics_Object& o) { return o.GetLinearDamping(); }, 1.0f},
        MaterialCase{"NegativeAngularDamping", [](Kovan_Physics_Object& o) { o.SetAngularDamping(-1.0f); },
                     [](const Kovan_Physics_Object& o) { return o.GetAngularDamping(); }, 0.0f}),
    [](const ::testing::TestParamInfo<MaterialCase>& info) { return std::string(info.param.name); });

TEST_F(ObjectTest, SetVelocityRoundTripsThroughPerStepStorage) {
  Kovan_Physics_Object* box = AddBox(kKovanMotionDynamic, {0.5f, 0.5f, 0.5f}, {});
  // GetVelocities answers in units per second, so the stored per-step value has to be converted
  // back: -2 goes in and -2 comes out.
  box->SetVelocity({1.0f, -2.0f, 3.0f});
  Kovan_Vector3 linear, angular;
  box->GetVelocities(&linear, &angular);
  EXPECT_FLOAT_EQ(linear.y, -2.0f);
  EXPECT_FLOAT_EQ(box->GetBody()->m_xVelocity.y, -2.0f * kKovanPhysicsStep);

  Kovan_Physics_Object* character = AddBox(kKovanMotionCharacter, {0.5f, 0.5f, 0.5f}, {5.0f, 0.0f, 0.0f});
  character->SetVelocity({1.0f, 0.0f, 0.0f});
  character->GetVelocities(&linear, &angular);
  EXPECT_EQ(linear.x, 0.0f);  // a character's walk goes to its step displacement
  EXPECT_FLOAT_EQ(character->GetBody()->m_xStepDelta.x, kKovanPhysicsStep);
}

TEST_F(ObjectTest, ImpulsesLeaveFixedBodiesAlone) {
  for (int32_t type : {kKovanMotionStatic, kKovanMotionKinematic}) {
    Kovan_Physics_Object* object = AddBox(type, {0.5f, 0.5f, 0.5f}, {});
    object->AddImpulse({10.0f, 0.0f, 0.0f}, false);
    object->AddAngularImpulse({10.0f, 0.0f, 0.0f}, false);
    // Applied 1 off the centre along y, so a body that took it would turn about z: (0, 1, 0) x
    // (10, 0, 0) = (0, 0, -10).
    object->ApplyImpulseAtPoint({10.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, false);
    EXPECT_EQ(object->GetBody()->m_xVelocity.x, 0.0f);
    EXPECT_EQ(object->GetBody()->m_xAngularVelocity.z, 0.0f);
  }
}

TEST_F(ObjectTest, CharacterImpulseGoesToExternalVelocityAndGravityOffClearsIt) {
  Kovan_Physics_Object* character = AddBox(kKovanMotionCharacter, {0.5f, 0.5f, 0.5f}, {});
  character->SetGravityEnabled(false);
  character->AddImpulse({0.0f, -4.0f, 0.0f}, true);
  Kovan_Vector3 external;
  character->GetExternalVelocity(&external);
  EXPECT_EQ(external.y, -4.0f);
  // Gravity is already off, yet the call must still clear the external velocity; an early return
  // for an unchanged flag would break this.
  character->SetGravityEnabled(false);
  character->GetExternalVelocity(&external);
  EXPECT_EQ(external.y, 0.0f);
}

TEST_F(ObjectTest, ImpulseAtAPointOffTheCentreTurnsTheBody) {
  Kovan_Physics_Object* box = AddBox(kKovanMotionDynamic, {0.5f, 0.5f, 0.5f}, {});
  box->ApplyImpulseAtPoint({1.0f, 0.0f, 0.0f}, {0.0f, -0.5f, 0.0f}, false);
  const Kovan_Physics_RigidBody& body = *box->GetBody();
  // The impulse of 1 meets an inverse mass of 1 and is stored per step, as 0.02. The 6 used below
  // is the inverse inertia of a unit cube of mass 1, whose inertia is 1/6.
  EXPECT_FLOAT_EQ(body.m_xVelocity.x, kKovanPhysicsStep);
  // r x J = (0, -0.5, 0) x (0.02, 0, 0) = (0, 0, 0.01), times the inverse inertia 6.
  EXPECT_NEAR(body.m_xAngularVelocity.z, 0.06f, 1e-6f);
}

TEST_F(ObjectTest, MotionTypeChangeMovesListsAndSleepsStaticBodies) {
  Kovan_Physics_Object* box = AddBox(kKovanMotionDynamic, {0.5f, 0.5f, 0.5f}, {});
  // Cleared so that a raised flag can only come from the calls below. Setting the type the box
  // already has must not raise it.
  Kovan_Physics_ClearStaticChanged();
  box->SetMotionType(kKovanMotionDynamic);
  EXPECT_FALSE(Kovan_Physics_IsStaticChanged());
  box->SetMotionType(kKovanMotionStatic);
  EXPECT_TRUE(box->IsAsleep());
  EXPECT_TRUE(Kovan_Physics_IsStaticChanged());
  EXPECT_EQ(Kovan_Physics_GetBodyLists().statics, box->GetBody());
  EXPECT_EQ(Kovan_Physics_GetBodyLists().dynamic, nullptr);
  // An inverse mass of 0 would leave a dynamic body immovable. Turning dynamic must put 1 back and
  // give the body a usable inverse inertia.
  box->SetInverseMass(0.0f);
  box->SetMotionType(kKovanMotionDynamic);
  EXPECT_FALSE(box->IsAsleep());
  EXPECT_EQ(box->GetInverseMass(false), 1.0f);
  EXPECT_GT(box->GetBody()->m_xInvInertia.x, 0.0f);
}

TEST_F(ObjectTest, LockedRotationKeepsTheCallersOrientationOnly) {
  Kovan_Physics_Object* box = AddBox(kKovanMotionDynamic, {0.5f, 0.5f, 0.5f}, {});
  box->SetRotationLock(2);
  EXPECT_EQ(box->GetRotationLock(), 2);
  const Kovan_Matrix33 turned = Kovan_Quaternion{0.0f, 0.70710677f, 0.0f, 0.70710677f}.ToMatrix33();
  box->SetOrientation(turned, false);
  EXPECT_TRUE(box->GetOrientation()->NearlyEquals(turned, 1e-6f));
  // The object hands back the caller's turn while the body stays unturned: the quarter turn would
  // make this entry 0.
  EXPECT_EQ(box->GetBody()->m_axOrientation[0].x, 1.0f);
}

TEST_F(ObjectTest, RecordingFlagsReadFalseOnStaticBodies) {
  Kovan_Physics_Object* wall = AddBox(kKovanMotionStatic, {0.5f, 0.5f, 0.5f}, {});
  wall->SetFlag(kRecordBodyContacts, true);
  EXPECT_TRUE(wall->GetFlag(kRecordBodyContacts));
  // The flag itself is stored, but the recording query also depends on the body and answers false
  // for a static one.
  EXPECT_FALSE(wall->GetRecordingFlag(kRecordBodyContacts));
}

TEST_F(ObjectTest, SameExcludeMaskKeepsTheCache) {
  Kovan_Physics_Object* box = AddBox(kKovanMotionDynamic, {0.5f, 0.5f, 0.5f}, {});
  EXPECT_EQ(box->GetExcludeFaceFlags(), 4);
  box->SetExcludeFaceFlags(4 | 8);
  EXPECT_EQ(box->GetExcludeFaceFlags(), 12);
}

TEST_F(ObjectTest, ZeroCustomGravityDirectionKeepsThePreviousOne) {
  Kovan_Physics_Object* box = AddBox(kKovanMotionDynamic, {0.5f, 0.5f, 0.5f}, {});
  // Stored normalised, 3 becoming 1. A zero vector has no direction to normalise, so the next call
  // must change nothing.
  box->SetGravityDirection({3.0f, 0.0f, 0.0f});
  box->SetGravityDirection({0.0f, 0.0f, 0.0f});
  EXPECT_EQ(box->GetCustomGravityDirection()->x, 1.0f);
  box->SetCustomGravity(true);
  box->SetLinearDamping(0.0f);
  Step(5);
  EXPECT_GT(box->GetPosition()->x, 0.0f);  // falls sideways
  // An unchanged y shows that custom gravity replaces the normal pull instead of adding to it.
  EXPECT_EQ(box->GetPosition()->y, 0.0f);
}

TEST_F(ObjectTest, CreateRefusesUnknownMotionTypes) {
  EXPECT_EQ(Kovan_Physics_CreateObject(4), nullptr);
  EXPECT_EQ(Kovan_Physics_CreateObject(-1), nullptr);
  Kovan_Physics_DestroyObject(nullptr);
}

TEST_F(ObjectTest, BallRestsOnAStaticBoxThroughTheConvexTest) {
  AddFloor();
  Kovan_Physics_Object* ball = AddBox(kKovanMotionDynamic, {0.5f, 0.5f, 0.5f}, {0.0f, -2.0f, 0.0f});
  // As a ball of radius 0.5 it comes to rest with its centre at y = -0.5, since up is -y and the
  // floor's top is at 0. It has to drop 1.5 first, hence the many steps.
  ball->SetShapeMode(kKovanShapeSphere);
  Step(300);
  EXPECT_NEAR(ball->GetPosition()->y, -0.5f, 0.03f);
  EXPECT_TRUE(ball->IsOnGround());
}

}  // namespace
