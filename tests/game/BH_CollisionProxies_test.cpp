// The collision proxies of a game object: kinematic bodies on bones of the model this
// machine shows the object with. The skeleton "ProxyRig" gives bones 1 and 2 a box and
// bone 0 none; the test model stands its bone b b units above its place, turned a
// quarter about y, once its pose is evaluated.
#include <cmath>

#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "game/objects/BH_ClientObject.h"
#include "game/objects/BH_ServerObject.h"
#include "tests/game/BH_ObjectsTestSupport.h"

namespace {

constexpr uint32_t kGuid = 104250;
constexpr int32_t kBoxedBone = 2;
constexpr int32_t kBonelessBone = 0;
constexpr int32_t kBoneOutsideTheRig = 7;

class Proxied : public BH_ServerObject {
 public:
  explicit Proxied(uint32_t guid) : Kovan_ServerEntity(guid), BH_ServerObject(guid) {
    SetBodyMotionType(kKovanMotionDynamic, false);
  }
};

class Client : public BH_ClientObject {
 public:
  explicit Client(uint32_t guid) : Kovan_Entity(guid) {}
};

// The size of the body's shape, read from its world box once the body is placed.
Kovan_Vector3 Size(Kovan_Physics_Object& body) {
  body.Teleport(*body.GetPosition());
  return body.GetWorldBox()->Size();
}

void ExpectNear(const Kovan_Vector3& actual, const Kovan_Vector3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class CollisionProxiesTest : public BH_ObjectsTest {
 protected:
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    Kovan_ModelRender_Install(&kKovanTestModelLink);
    bool created = false;
    Kovan_Animation_Hierarchy* rig = Kovan_Animation_GetRegistry().GetOrCreateHierarchy("ProxyRig", &created);
    rig->Allocate(3);
    rig->m_axBoneBoxes.resize(3);
    for (int32_t bone : {1, 2}) {
      rig->m_axBoneBoxes[bone].m_xBounds = {-0.5f, 0.5f, 0.0f, 2.0f, -0.25f, 0.25f};
      rig->m_axBoneBoxes[bone].m_uFlags = kKovanBoneBoxValid;
    }
    m_uRig = Kovan_Hash_NameNoCase("ProxyRig");
  }
  void TearDown() override {
    Kovan_Animation_GetRegistry().RemoveHierarchy(m_uRig);
    BH_ObjectsTest::TearDown();
  }
  Proxied* MakeServer() {
    auto* object = new Proxied(kGuid);
    object->SetModel(m_uRig);
    object->SetTransform({10, 0, 0}, Kovan_Matrix33::Identity(), false);
    return object;
  }
  // The client of the same guid, its model placed at (1, 2, 3).
  Kovan_TestModelInstance* MakeClientModel() {
    auto* client = new Client(kGuid);
    client->SetAnimationTimed(m_uRig, 0, 0, 0.0f, 0.0f);
    auto* model = dynamic_cast<Kovan_TestModelInstance*>(client->GetModelInstance());
    if (model != nullptr) model->m_xPosition = {1, 2, 3};
    m_pxClient = client;
    return model;
  }
  uint32_t m_uRig = 0;
  Client* m_pxClient = nullptr;
};

TEST_F(CollisionProxiesTest, AnEnabledSlotOfAnActiveObjectGetsAKinematicBodyWithItsBonesBox) {
  Proxied* object = MakeServer();
  object->SetProxy(0, kBoxedBone, true);
  object->SetProxy(1, kBoxedBone, false);
  object->FrameUpdate();
  Kovan_Physics_Object* body = object->GetProxies().GetBody(0);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->GetMotionType(), kKovanMotionKinematic);
  EXPECT_EQ(body->GetOwnerEntity(), kGuid);
  ExpectNear(Size(*body), {1.0f, 2.0f, 0.5f});
  EXPECT_EQ(object->GetProxies().GetBody(1), nullptr) << "a disabled slot has no body";
  EXPECT_TRUE(object->GetProxies().IsReady());

  object->SetEnabled(false);
  object->RefreshCollisionProxies(false);
  EXPECT_EQ(object->GetProxies().GetBody(0), nullptr) << "an inactive object keeps no bodies";
  EXPECT_FALSE(object->GetProxies().IsReady());
}

// A bone without a box takes the object's own shape and is looked for again on the next
// frames, ten times at most, even beside a bone that has its box.
TEST_F(CollisionProxiesTest, ABoneWithoutABoxIsRetriedForTenFramesThenKeepsTheObjectsShape) {
  struct Case {
    const char* what;
    int32_t bone;
  };
  for (const Case& c : {Case{"a bone with no box", kBonelessBone}, Case{"a bone outside the rig", kBoneOutsideTheRig}}) {
    SCOPED_TRACE(c.what);
    Proxied* object = MakeServer();
    object->SetProxy(0, kBoxedBone, true);
    object->SetProxy(1, c.bone, true);
    for (uint32_t frame = 1; frame <= 10; ++frame) {
      object->FrameUpdate();
      EXPECT_FALSE(object->GetProxies().IsReady()) << "frame " << frame;
    }
    object->FrameUpdate();
    EXPECT_TRUE(object->GetProxies().IsReady());
    const uint32_t retries = object->GetProxies().GetRetries();
    object->FrameUpdate();
    EXPECT_EQ(object->GetProxies().GetRetries(), retries) << "given up";
    const Kovan_BoxVolume* own = Kovan_Physics_GetCollisionShape(object->GetCollisionKey(), object->GetShapeId(), kGuid);
    ASSERT_NE(object->GetProxies().GetBody(1), nullptr);
    ExpectNear(Size(*object->GetProxies().GetBody(1)), own->GetBounds().Size());
    ExpectNear(Size(*object->GetProxies().GetBody(0)), {1.0f, 2.0f, 0.5f});
    object->Delete();
    Kovan_Entity_DeleteSweep();
  }
}

// Each frame the body goes to its bone in the model's pose; a pose not yet evaluated is
// evaluated first; a model with nothing to evaluate puts the body at its own place,
// turned as the object is.
TEST_F(CollisionProxiesTest, TheBodiesFollowTheirBonesOnTheModelOfTheSameGuid) {
  struct Case {
    const char* what;
    bool evaluated;
    bool playing;
    Kovan_Vector3 position;
    bool turned;
  };
  for (const Case& c : {Case{"the pose as evaluated", true, true, {1, 4, 3}, true},
                        Case{"a pose evaluated on asking", false, true, {1, 4, 3}, true},
                        Case{"no animation: the model's place", false, false, {1, 2, 3}, false}}) {
    SCOPED_TRACE(c.what);
    Proxied* object = MakeServer();
    object->SetProxy(0, kBoxedBone, true);
    Kovan_TestModelInstance* model = MakeClientModel();
    ASSERT_NE(model, nullptr);
    model->m_uCurrent = c.playing ? 0x42 : 0;
    model->m_bPoseEvaluated = c.evaluated;
    object->FrameUpdate();
    Kovan_Physics_Object* body = object->GetProxies().GetBody(0);
    ASSERT_NE(body, nullptr);
    ExpectNear(*body->GetPosition(), c.position);
    const Kovan_Matrix33 expected = c.turned ? Kovan_TestModelInstance::QuarterTurnY() : Kovan_Matrix33::Identity();
    ExpectNear(body->GetOrientation()->GetColumn(0), expected.GetColumn(0));
    object->Delete();
    m_pxClient->Delete();
    Kovan_Entity_DeleteSweep();
  }
}

// On a machine without the server side the client object makes its own proxies for the
// bones its record names (above 0), and a bone without a box leaves its body shapeless.
TEST_F(CollisionProxiesTest, TheClientMakesBodiesForTheBonesItsRecordNames) {
  Kovan_TestModelInstance* model = MakeClientModel();
  ASSERT_NE(model, nullptr);
  model->m_uCurrent = 0x42;
  Proxied* server = MakeServer();
  server->SetProxy(0, kBoxedBone, true);
  server->SetProxy(1, kBonelessBone, true);
  server->SetProxy(2, 1, true);
  uint8_t record[kBHNetRecordBytes];
  server->FillNetworkRecord(record);
  m_pxClient->ApplySnapshot(record, sizeof(record), 0.0f, true);
  m_pxClient->UpdateCollisionProxies();
  const BH_CollisionProxies& proxies = m_pxClient->GetProxies();
  EXPECT_TRUE(proxies.IsEnabled(0) && proxies.IsEnabled(2));
  EXPECT_FALSE(proxies.IsEnabled(1)) << "bone 0 names no proxy";
  ASSERT_NE(proxies.GetBody(0), nullptr);
  ExpectNear(Size(*proxies.GetBody(0)), {0.5f, 2.0f, 1.0f});  // the bone's box, turned with the bone
  ExpectNear(*proxies.GetBody(2)->GetPosition(), {1, 3, 3});
}

TEST_F(CollisionProxiesTest, TheBoundingSphereIsTheShownModelsElseTheObjectsBox) {
  Proxied* object = MakeServer();
  Kovan_Vector3 centre;
  float radius = 0.0f;
  const Kovan_BoxVolume* own = Kovan_Physics_GetCollisionShape(object->GetCollisionKey(), object->GetShapeId(), kGuid);
  ASSERT_TRUE(object->GetBoundingSphere(&centre, &radius));
  ExpectNear(centre, own->GetBounds().Centre() + Kovan_Vector3{10, 0, 0});
  EXPECT_FLOAT_EQ(radius, own->GetBounds().GetRadius());

  ASSERT_NE(MakeClientModel(), nullptr);
  m_pxClient->SetTransform({4, 5, 6}, Kovan_Matrix33::Identity());
  ASSERT_TRUE(object->GetBoundingSphere(&centre, &radius));
  ExpectNear(centre, {4, 5, 6});  // the test model's box: half a unit about the place asked
  EXPECT_NEAR(radius, std::sqrt(0.75f), 1e-5f);

  BH_ServerObject bodiless(kGuid + 1);
  EXPECT_FALSE(bodiless.GetBoundingSphere(&centre, &radius));
}

}  // namespace
