// The game's physics object (engine type 7): how often it announces itself (a static
// one once in a multiplayer game), what the push and damage messages do to it, and its
// 92-byte record reaching the client it makes.
#include "game/objects/BH_PhysicsObject.h"

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "game/flow/BH_GameSetup.h"
#include "tests/game/BH_ObjectsTestSupport.h"

namespace {

constexpr uint32_t kGuid = 310000;

class PhysicsObjectTest : public BH_ObjectsTest {
 protected:
  void TearDown() override {
    BH_Game_SetSinglePlayer();
    BH_ObjectsTest::TearDown();
  }
  // A body of the motion, its record's physics flags saying whether it is static (as a
  // level's records do: the flags are read after the body's parameters).
  static BH_PhysicsObject* Make(uint32_t motion) {
    Kovan_BodyRecordDesc body;
    body.m_uMotion = motion;
    Kovan_ServerObjectRecordDesc server = BH_Test_ServerRecord(1, 10);
    if (motion == kKovanMotionStatic) server.m_xPhysics.m_uPhysicsFlags = kKovanPhysStatic;
    return BH_ObjectsTest::Make<BH_PhysicsObject>(kGuid, Kovan_PhysicsObjectRecord_Write(body, server));
  }
};

TEST_F(PhysicsObjectTest, AStaticObjectInAMultiplayerGameAnnouncesItselfOnce) {
  BH_Game_GetSetup().m_bNetworked = true;
  BH_PhysicsObject* object = Make(kKovanMotionStatic);
  auto* client = new Kovan_RecordingClient(kGuid);
  object->Update();
  object->Update();
  EXPECT_EQ(client->m_auIds, (std::vector<uint16_t>{kKovanMsgNetRecord}));
  ASSERT_EQ(client->m_axPayloads.size(), 1u);
  EXPECT_EQ(client->m_axPayloads[0].size(), kBHNetRecordBytes);
}

TEST_F(PhysicsObjectTest, AMovingObjectAnnouncesItselfEveryTime) {
  BH_PhysicsObject* object = Make(kKovanMotionDynamic);
  auto* client = new Kovan_RecordingClient(kGuid);
  object->Update();
  object->Update();
  EXPECT_EQ(client->m_auIds.size(), 2u);
}

TEST_F(PhysicsObjectTest, APushMovesADynamicBodyAndNotAStaticOne) {
  Kovan_ByteWriter push;
  push.F32(2.0f).F32(0.0f).F32(0.0f).F32(3.0f).F32(0.0f).F32(0.0f).F32(0.0f).U8(0);
  BH_PhysicsObject* moving = Make(kKovanMotionDynamic);
  Send(kBHMsgPush, kGuid, kKovanRouteServer, 0, push.Bytes());
  Kovan_Physics_UpdateWithFrameTime(kKovanPhysicsStep);
  ASSERT_NE(moving->GetBody(), nullptr);
  EXPECT_GT(moving->GetVelocity().x, 0.0f);
  moving->Delete();
  Frames(1);
  BH_PhysicsObject* fixed = Make(kKovanMotionStatic);
  Send(kBHMsgPush, kGuid, kKovanRouteServer, 0, push.Bytes());
  Kovan_Physics_UpdateWithFrameTime(kKovanPhysicsStep);
  EXPECT_FLOAT_EQ(fixed->GetVelocity().x, 0.0f);
}

// Coming into play, the body is on unless the object has no collisions or is frozen.
TEST_F(PhysicsObjectTest, ActivatingTheObjectSetsItsBodyByItsPhysicsFlags) {
  struct Case {
    const char* what;
    uint32_t flags;
    bool disabled;
  };
  for (const Case& c :
       {Case{"plain", 0, false}, Case{"no collisions", kKovanPhysNoCollisions, true},
        Case{"frozen", kKovanPhysFrozen, true}, Case{"hidden only", kKovanPhysHidden, false}}) {
    SCOPED_TRACE(c.what);
    BH_PhysicsObject* object = Make(kKovanMotionDynamic);
    ASSERT_NE(object->GetBody(), nullptr);
    object->SetFlags(c.flags);
    object->GetBody()->SetDisabled(!c.disabled);  // the other way, for Activate to set
    object->Activate();
    EXPECT_EQ(object->GetBody()->IsDisabled(), c.disabled);
    object->Delete();
    Frames(1);
  }
}

TEST_F(PhysicsObjectTest, ADamageAmountMessageIsAGenericHit) {
  BH_PhysicsObject* object = Make(kKovanMotionDynamic);
  Kovan_ByteWriter amount;
  amount.F32(4.0f);
  Send(kBHMsgDamageAmount, kGuid, kKovanRouteServer, 0, amount.Bytes());
  EXPECT_FLOAT_EQ(object->GetHealth(), 6.0f);
}

TEST_F(PhysicsObjectTest, AnEngineRecordOfType7StillMakesTheEnginesClient) {
  Kovan_NetRecordDesc record;
  record.m_fHealth = 5.0f;
  Send(kKovanMsgNetRecord, kKovanRouteSourceClient, kGuid, kKovanTypeRigidBody, Kovan_NetRecord_Write(record));
  EXPECT_EQ(BH_GameClientObject_Find(kGuid), nullptr);
  EXPECT_NE(Kovan_ModelClient_Find(kGuid), nullptr);
}

}  // namespace
