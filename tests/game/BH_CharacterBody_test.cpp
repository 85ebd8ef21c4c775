// The actors' physics bodies: one object whatever the kind, one history sample a physics
// step, the resting pose, the kinematic switch, and the collision box definitions.
#include <cmath>

#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/physics/world/Kovan_Physics_World.h"
#include "engine/world/entity/Kovan_TransformHistory.h"
#include "game/characters/BH_ActorBody.h"
#include "game/player/BH_CollisionBoxDefs.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tools/characters/Kovan_CharacterPropertyWriter.h"

namespace {

// Builds actor bodies around the default box and checks what survives each operation on them. A
// body holds one physics object for its whole life: changing its kind resets that object and the
// history marker, and making it kinematic saves a motion type to restore later. History sampling
// depends on the physics step, so the test that needs a second sample moves the physics on itself.
// The box definitions at the end are a shared cache with a lock, which the fixture releases and
// empties after each test.
constexpr uint32_t kOwner = 100015;

class CharacterBodyTest : public BH_ObjectsTest {
 protected:
  void TearDown() override {
    // The lock is shared state: left on, it would keep later tests from reading definitions of
    // their own.
    BH_CollisionBoxDefs_SetLocked(false);
    BH_CollisionBoxDefs_Clear();
    BH_ObjectsTest::TearDown();
  }
  BH_ActorBody MakeBody(int32_t kind = 0) { return BH_ActorBody(kOwner, kind, &Kovan_Physics_GetDefaultBox(), 0); }
};

TEST_F(CharacterBodyTest, EveryKindKeepsTheOneObjectAndStartsItsHistoryAgain) {
  BH_ActorBody body(kOwner, 0, &Kovan_Physics_GetDefaultBox(), 0);
  Kovan_Physics_Object* object = body.GetObject();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetOwnerEntity(), kOwner);
  struct Case {
    int32_t kind;
    int32_t motion;
  };
  // Kinds 2 and 4 are kinematic and the other three are character bodies. The first four rows
  // alternate, so each must change the motion type the previous one left.
  const Case cases[] = {{2, kKovanMotionKinematic}, {1, kKovanMotionCharacter}, {4, kKovanMotionKinematic},
                        {0, kKovanMotionCharacter}, {7, kKovanMotionCharacter}};
  Kovan_Entity_TransformHistory history;
  ASSERT_TRUE(history.Init());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Recording a sample and enabling the object put both away from their reset values. Without
    // that, the checks for -1 and for a disabled object could pass even if CreatePhysicsObject
    // reset nothing.
    body.RecordHistory(history, 1.0f);
    ASSERT_NE(body.GetLastRecordedStep(), -1);
    object->SetDisabled(false);
    body.CreatePhysicsObject(c.kind, &Kovan_Physics_GetDefaultBox());
    EXPECT_EQ(body.GetObject(), object);
    EXPECT_EQ(object->GetMotionType(), c.motion);
    EXPECT_EQ(body.GetLastRecordedStep(), -1);
    EXPECT_TRUE(object->IsDisabled());
  }
}

TEST_F(CharacterBodyTest, TwoRecordingsInOnePhysicsStepAddOneSample) {
  BH_ActorBody body = MakeBody();
  Kovan_Entity_TransformHistory history;
  ASSERT_TRUE(history.Init());
  body.RecordHistory(history, 1.0f);
  const int32_t first = history.GetNewest();
  body.RecordHistory(history, 1.0f);
  EXPECT_EQ(history.GetNewest(), first);
  // A frame as long as one physics step moves the physics on, which lets the next recording add
  // its sample.
  Kovan_Physics_UpdateWithFrameTime(Kovan_Physics_GetStepLength());
  body.RecordHistory(history, 1.1f);
  EXPECT_NE(history.GetNewest(), first);
}

// A quaternion holds half the angle: a half turn gives z = 1 and w = 0, a quarter turn gives about
// 0.7071 for both.
Kovan_Quaternion AboutZ(float radians) { return {0.0f, 0.0f, std::sin(radians / 2.0f), std::cos(radians / 2.0f)}; }

TEST_F(CharacterBodyTest, TheRestingPoseFollowsTheUpAxisAndIsNoneInTheAir) {
  struct Case {
    const char* what;
    float turn;
    bool gravity;
    int32_t pose;
  };
  // The first and last rows have the same upright turn and differ in the gravity flag, so the
  // missing pose in the last comes from being airborne and not from the orientation.
  const Case cases[] = {{"upright", 0.0f, false, kBHRestUpright},
                        {"upside down", 3.14159265f, false, kBHRestUpsideDown},
                        {"on its side", 1.5707963f, false, kBHRestOnSide},
                        {"airborne, nothing near", 0.0f, true, kBHRestNone}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BH_ActorBody body = MakeBody();
    body.SetTransform(AboutZ(c.turn), {0.0f, -50.0f, 0.0f}, c.gravity);
    EXPECT_EQ(body.GetRestingPose(), c.pose);
  }
}

TEST_F(CharacterBodyTest, MakingKinematicTwiceRestoresTheMotionFromBefore) {
  BH_ActorBody body = MakeBody();
  body.MakeKinematic();
  // The second call finds the body already kinematic. If it saved that motion type, the restore
  // below would leave the body kinematic for good.
  body.MakeKinematic();
  EXPECT_EQ(body.GetObject()->GetMotionType(), kKovanMotionKinematic);
  body.RestoreMotionType();
  EXPECT_EQ(body.GetObject()->GetMotionType(), kKovanMotionCharacter);
  EXPECT_EQ(body.GetSavedMotionType(), kBHBodyNothingSaved);
}

TEST(CharacterBodyYaw, KeepingTheYawLeavesTheTurnAboutYAlone) {
  struct Case {
    Kovan_Quaternion in;
    Kovan_Quaternion out;
  };
  // x and z are dropped and the rest is scaled to length one: y = 3 and w = 4 have length 5 and
  // give 0.6 and 0.8. With y and w both 0 there is no length to divide by, so the result is all
  // zeros and not a unit rotation.
  const Case cases[] = {{{0.3f, 0.0f, 0.4f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}},  // no yaw part: kept
                        {{0.5f, 0.6f, 0.5f, 0.8f}, {0.0f, 0.6f, 0.0f, 0.8f}},
                        {{0.0f, 3.0f, 0.0f, 4.0f}, {0.0f, 0.6f, 0.0f, 0.8f}}};
  for (const Case& c : cases) {
    const Kovan_Quaternion q = BH_CharacterBody::KeepYaw(c.in);
    EXPECT_FLOAT_EQ(q.x, c.out.x);
    EXPECT_FLOAT_EQ(q.y, c.out.y);
    EXPECT_FLOAT_EQ(q.z, c.out.z);
    EXPECT_FLOAT_EQ(q.w, c.out.w);
  }
}

TEST_F(CharacterBodyTest, CollisionBoxDefinitionsAreReadOnceWithTheirDefaults) {
  Kovan_CollisionBoxDesc wide;
  wide.m_afMax[0] = 0.5f;
  wide.m_iCollisionProxy = 1;
  Kovan_CollisionBoxDesc badProxy;
  badProxy.m_iCollisionProxy = 4;
  Kovan_PropertyCategoryDesc boxes = Kovan_CharacterProperties_CollisionBox(11, wide);
  boxes.m_axSets.push_back(Kovan_CharacterProperties_CollisionBox(12, badProxy).m_axSets[0]);
  BH_Test_LoadProperties({boxes});
  struct Case {
    uint32_t key;
    float maxX;
    int32_t mode;
  };
  // Key 10 was never loaded and gets the defaults, 0.1 and mode 2. Key 11 keeps its own 0.5 and
  // mode 1. Key 12 asks for proxy 4 and ends with mode 2, the same as a missing key.
  const Case cases[] = {{10, 0.1f, 2}, {11, 0.5f, 1}, {12, 0.1f, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const BH_CollisionBoxDef* def = BH_CollisionBoxDef_Get(c.key);
    ASSERT_NE(def, nullptr);
    EXPECT_FLOAT_EQ(def->m_pxShape->GetBounds().maxX, c.maxX);
    EXPECT_FLOAT_EQ(def->m_pxShape->GetBounds().minY, -0.1f);
    EXPECT_EQ(def->m_iShapeMode, c.mode);
    EXPECT_EQ(BH_CollisionBoxDef_Get(c.key), def);  // the same, not read again
  }
  // Locking stops new definitions from being made: key 13 was not asked for before and gives null,
  // while key 11 is already held and is still found.
  BH_CollisionBoxDefs_SetLocked(true);
  EXPECT_EQ(BH_CollisionBoxDef_Get(13), nullptr);
  EXPECT_NE(BH_CollisionBoxDef_Get(11), nullptr);
}

}  // namespace
