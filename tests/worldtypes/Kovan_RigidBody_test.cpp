/*
 * Checks the rigid body's two kinds of record and the client object made from one of them. A body
 * record is written from a description and read by an entity, whose physics object must then match
 * a table; an entity with no body must write the default description. A static entity's updates
 * are counted at a recording client of the same guid, which shows when a net record is sent and
 * when it is held back. Finally a net record message creates a client entity, and a second,
 * unusable one must leave it unchanged.
 */
#include <vector>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "tests/worldtypes/Kovan_WorldTypesTestSupport.h"
#include "tools/worldtypes/Kovan_WorldObjectWriter.h"

namespace {

constexpr uint32_t kGuid = 210000;

class RigidBodyTest : public Kovan_WorldTypesTest {
 protected:
  // The stream's position after the read shows how many bytes this record version takes up, which
  // can be compared even when the entity ignores most of the description.
  static void ReadBody(Kovan_RigidBodyEntity& entity, const Kovan_Bytes& bytes, int64_t* consumed) {
    const uint8_t* cursor = bytes.data();
    Kovan_MemoryReadStream stream(&cursor, bytes.size());
    entity.ReadBodyParameters(stream);
    *consumed = stream.Tell();
  }
};

TEST_F(RigidBodyTest, BodyRecordVersions) {
  // Versions 0 and 1 end static whatever motion and mass the description asks for. The inverse
  // mass is 1 / mass for a positive mass, so 4 gives 0.25, while masses of 0 and -2 both give 1.
  // The values in the last two columns count only from version 3 on and for bodies that are not
  // static; in the other rows they are fillers.
  struct Case {
    uint32_t m_uVersion;
    uint32_t m_uMotion;
    float m_fMass;
    int32_t m_iMotionExpected;
    bool m_bRouteFlag;
    int64_t m_iBytes;
    float m_fInverseMass;
    float m_fAngularDamping;
  } cases[] = {
      {0, 2, 5.0f, kKovanMotionStatic, true, 4, 0.0f, 0.01f},
      {1, 2, 5.0f, kKovanMotionStatic, false, 4, 0.0f, 0.01f},
      {2, 1, 5.0f, kKovanMotionStatic, false, 8, 0.0f, 0.01f},
      {2, 0, 5.0f, kKovanMotionDynamic, false, 8, 1.0f, 0.01f},
      {3, 0, 4.0f, kKovanMotionDynamic, false, 32, 0.25f, -1.0f},
      {4, 0, 0.0f, kKovanMotionDynamic, false, 36, 1.0f, 0.5f},
      {5, kKovanMotionKinematic, -2.0f, kKovanMotionKinematic, false, 36, 1.0f, 0.5f},
  };
  uint32_t guid = kGuid;
  for (const Case& c : cases) {
    Kovan_BodyRecordDesc desc;
    desc.m_uVersion = c.m_uVersion;
    desc.m_uMotion = c.m_uMotion;
    desc.m_fMass = c.m_fMass;
    desc.m_fAngularDamping = 0.5f;
    Kovan_RigidBodyEntity entity(guid++);
    // A throwaway dynamic object supplies the damping a body has when no record sets it, so the
    // test holds no copy of that number.
    const float defaultDamping = [] {
      Kovan_Physics_Object* probe = Kovan_Physics_CreateObject(kKovanMotionDynamic);
      const float damping = probe->GetAngularDamping();
      Kovan_Physics_DestroyObject(probe);
      return damping;
    }();
    int64_t consumed = 0;
    ReadBody(entity, Kovan_BodyRecord_Write(desc), &consumed);
    const std::string what = "version " + std::to_string(c.m_uVersion) + " motion " + std::to_string(c.m_uMotion);
    ASSERT_NE(entity.GetBody(), nullptr) << what;
    EXPECT_EQ(consumed, c.m_iBytes) << what;
    EXPECT_EQ(entity.GetBody()->GetMotionType(), c.m_iMotionExpected) << what;
    EXPECT_EQ((entity.GetPhysicsFlags() & kKovanPhysBlocksRoutes) != 0, c.m_bRouteFlag) << what;
    EXPECT_EQ((entity.GetPhysicsFlags() & kKovanPhysStatic) != 0, c.m_iMotionExpected == kKovanMotionStatic) << what;
    EXPECT_EQ(entity.GetBody()->GetOwnerEntity(), entity.GetGuid()) << what;
    if (c.m_iMotionExpected != kKovanMotionStatic && c.m_uVersion >= 3) {
      EXPECT_FLOAT_EQ(entity.GetBody()->GetInverseMass(false), c.m_fInverseMass) << what;
      // A negative expected damping marks a record that carries none: version 3 must keep the
      // default although the description says 0.5, and versions 4 and 5 must apply the 0.5.
      EXPECT_NEAR(entity.GetBody()->GetAngularDamping(), c.m_fAngularDamping < 0.0f ? defaultDamping : 0.5f, 1e-6f)
          << what;
    }
  }
}

TEST_F(RigidBodyTest, WritingWithoutABodyGivesTheDefaults) {
  Kovan_RigidBodyEntity entity(kGuid);
  Kovan_BufferStream out;
  entity.WriteBodyParameters(out);
  Kovan_BodyRecordDesc defaults;
  const Kovan_Bytes expected = Kovan_BodyRecord_Write(defaults);
  // Sizes are compared first, so a short or long record stops here instead of showing up as a byte
  // difference.
  ASSERT_EQ(static_cast<size_t>(out.Tell()), expected.size());
  EXPECT_EQ(Kovan_Bytes(out.GetData(), out.GetData() + out.Tell()), expected);
}

TEST_F(RigidBodyTest, StaticObjectWithHealthAnnouncesItselfOnce) {
  auto* entity = new Kovan_RigidBodyEntity(kGuid);
  entity->SetBodyMotionType(kKovanMotionStatic, false);
  entity->SetHealth(10.0f);
  Kovan_RecordingClient client(kGuid);
  entity->Update();
  entity->Update();
  // Two updates, one message: with health left, the second update finds nothing new to announce.
  EXPECT_EQ(client.m_auIds, std::vector<uint16_t>{kKovanMsgNetRecord});
  // A change of the frozen state announces it again; without health it keeps sending.
  entity->SetFlags(entity->GetPhysicsFlags() | kKovanPhysHighlighted);
  // The count rises before any further update, so the record goes out from the flag change itself.
  EXPECT_EQ(client.m_auIds.size(), 2u);
  entity->Update();
  EXPECT_EQ(client.m_auIds.size(), 2u);
  entity->SetHealth(0.0f);
  entity->Update();
  entity->Update();
  // At zero health the holding back ends: two updates bring the count from 2 to 4.
  EXPECT_EQ(client.m_auIds.size(), 4u);
  EXPECT_EQ(client.m_axPayloads.back().size(), kKovanNetRecordBytes);
}

TEST_F(RigidBodyTest, ClientFromARecordAppliesIt) {
  Kovan_NetRecordDesc desc;
  desc.m_xPosition = {2.0f, -1.0f, 0.0f};
  desc.m_fHealth = 20.0f;
  desc.m_uModel = 0x77;
  desc.m_uPhysicsFlags = kKovanPhysStatic;
  const Kovan_Bytes record = Kovan_NetRecord_Write(desc);
  Kovan_Message* message = MakeWithPayload(kKovanMsgNetRecord, kKovanRouteSourceClient,
                                           std::vector<uint8_t>(record.begin(), record.end()), kGuid);
  message->m_uSourceType = kKovanTypeRigidBody;
  // The pending guid is set around the creation alone and cleared before the first assertion, so a
  // failure cannot leave it set for whatever is created next.
  Kovan_Entity_SetPendingGuid(kGuid);
  auto* client = dynamic_cast<Kovan_RigidBodyClientEntity*>(Kovan_RigidBodyClientEntity_CreateFromRecord(message));
  Kovan_Entity_SetPendingGuid(kKovanGuidNone);
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client->GetGuid(), kGuid);
  EXPECT_EQ(client->GetType(), kKovanTypeRigidBody);
  EXPECT_EQ(client->GetHealth(), 20.0f);
  EXPECT_EQ(client->GetRenderObject().m_uShape, 0x77u);
  EXPECT_TRUE(client->IsPlacedOnce());
  Kovan_Message_Free(message);

  // The 40 zero bytes are not taken as a record: the message counts as handled, but the health
  // stays 20 instead of dropping to 0.
  message = MakeWithPayload(kKovanMsgNetRecord, kKovanRouteSourceClient, std::vector<uint8_t>(40, 0), kGuid);
  EXPECT_TRUE(client->HandleMessage(message));
  EXPECT_EQ(client->GetHealth(), 20.0f);
  Kovan_Message_Free(message);
}

}  // namespace
