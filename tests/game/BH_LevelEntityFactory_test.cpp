// The game's level entity factory over a generated level of engine and game records:
// every record is offered to the game first; engine type 7 becomes the game's physics
// object and type 73 its tracked-point switch, type 6 reaches the creator the engine has
// for it. Client objects appear only from the network records the server objects send,
// each with its server object's guid.
#include "game/objects/BH_LevelEntityFactory.h"

#include <vector>

#include "engine/net/Kovan_NetReplicationFields.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "game/entities/BH_TrackedPointSwitch.h"
#include "game/objects/BH_Pickup.h"
#include "game/objects/BH_StateModelObject.h"
#include "tests/game/BH_ObjectsTestSupport.h"

namespace {

constexpr uint32_t kEngineSix = 240000, kProp = 240001, kPickup = 240002, kStateModel = 240003,
                   kTrackedSwitch = 240005;

std::vector<uint32_t> g_auEngineSixMade;
void RecordEngineSix(uint32_t guid, Kovan_Stream&) { g_auEngineSixMade.push_back(guid); }

Kovan_Bytes WriteLevel() {
  Kovan_ChunkWriter chunks;
  Kovan_EntityChunk_Add(chunks, 0, kEngineSix, 6, Kovan_EntityRecord_Write({}));
  Kovan_EntityChunk_Add(chunks, 0, kProp, kKovanTypeRigidBody,
                        Kovan_PhysicsObjectRecord_Write({}, BH_Test_ServerRecord(1.0f, 20.0f)));
  Kovan_PickupRecordDesc pickup;
  pickup.m_xServer = BH_Test_ServerRecord(2.0f, 5.0f);
  pickup.m_uItemHash = 0x1234;
  Kovan_EntityChunk_Add(chunks, 0, kPickup, kBHTypePickup, Kovan_PickupRecord_Write(pickup));
  Kovan_StateModelRecordDesc stateModel;
  stateModel.m_xServer = BH_Test_ServerRecord(3.0f, 5.0f);
  stateModel.m_iState = 2;
  stateModel.m_auModels[1] = 0xABCD;
  Kovan_EntityChunk_Add(chunks, 0, kStateModel, kBHTypeStateModel, Kovan_StateModelRecord_Write(stateModel));
  // Type 73: version, the entity record, the value and one tracked point's id.
  Kovan_ByteWriter tracked;
  tracked.I32(0).Raw(Kovan_EntityRecord_Write({})).U32(5).U32(1).U32(77);
  Kovan_EntityChunk_Add(chunks, 0, kTrackedSwitch, 73, tracked.Bytes());
  return chunks.Finish();
}

class LevelEntityFactoryTest : public BH_ObjectsTest {
 protected:
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    g_auEngineSixMade.clear();
    ASSERT_TRUE(Kovan_EntityTypeRegistry_Set(6, RecordEngineSix, nullptr));
  }
};

TEST_F(LevelEntityFactoryTest, TheGameMakesItsTypesAndLeavesTheEngines) {
  const int32_t madeBefore = BH_LevelEntityFactory_GetMadeCount();
  Load(WriteLevel());
  EXPECT_NE(BH_PhysicsObject_Find(kProp), nullptr);
  EXPECT_NE(BH_Pickup_Find(kPickup), nullptr);
  ASSERT_NE(BH_StateModelObject_Find(kStateModel), nullptr);
  EXPECT_EQ(BH_StateModelObject_Find(kStateModel)->GetShownModel(), 0xABCDu);
  EXPECT_EQ(g_auEngineSixMade, (std::vector<uint32_t>{kEngineSix}));
  const auto* tracked = dynamic_cast<const BH_TrackedPointSwitch*>(Kovan_Entity_FindServer(kTrackedSwitch));
  ASSERT_NE(tracked, nullptr) << "type 73 is the game's tracked-point switch";
  EXPECT_EQ(tracked->GetIds(), (std::vector<uint32_t>{77}));
  EXPECT_EQ(BH_LevelEntityFactory_GetMadeCount() - madeBefore, 4);
  EXPECT_TRUE(BH_LevelEntityFactory_Makes(73));
  EXPECT_FALSE(BH_LevelEntityFactory_Makes(6)) << "the engine's own type keeps the engine's class";
}

TEST_F(LevelEntityFactoryTest, ClientObjectsComeOnlyFromTheNetworkRecordsWithTheServersGuids) {
  Load(WriteLevel());
  for (uint32_t guid : {kProp, kPickup, kStateModel}) EXPECT_EQ(BH_GameClientObject_Find(guid), nullptr) << guid;
  Frames(2);
  for (uint32_t guid : {kProp, kPickup, kStateModel}) {
    const BH_ClientObject* client = BH_GameClientObject_Find(guid);
    ASSERT_NE(client, nullptr) << guid;
    EXPECT_EQ(client->GetType(), BH_GameServerObject_Find(guid)->GetType());
  }
  EXPECT_EQ(BH_PickupClient_Find(kPickup)->GetItemHash(), 0x1234u);
  // The state-model client shows the model of its server's state, not its physics model.
  ASSERT_NE(BH_StateModelObjectClient_Find(kStateModel), nullptr);
  EXPECT_EQ(BH_StateModelObjectClient_Find(kStateModel)->GetRenderObject().m_uModel, 0xABCDu);
  EXPECT_EQ(BH_GameClientObject_Count(), 3);
}

TEST_F(LevelEntityFactoryTest, TheClientSideMakesNothingFromALevelRecord) {
  Kovan_ChunkHeader header;
  header.m_auWords[4] = kProp;
  header.m_auWords[5] = kKovanTypeRigidBody;
  const Kovan_Bytes record = Kovan_PhysicsObjectRecord_Write({}, BH_Test_ServerRecord(0.0f, 1.0f));
  EXPECT_FALSE(BH_LevelEntityFactory_CreateClient(header, record.data(), record.size()));
  EXPECT_EQ(BH_GameClientObject_Find(kProp), nullptr);
}

// A record of an actor type during play makes no object; its server is asked for the
// announcement instead (message 126 to the source guid).
TEST_F(LevelEntityFactoryTest, ARecordOfAnAnnouncedTypeDuringPlayAsksForTheAnnouncement) {
  constexpr uint32_t kActor = 240010;
  Kovan_TestServerEntity* actor = new Kovan_TestServerEntity(kActor, 0x8033);
  const Kovan_Bytes record(kBHNetRecordBytes, 0);
  BH_Hooks_SetPlayRunning(false);
  Send(kKovanMsgNetRecord, kKovanRouteSourceClient, kActor, 0x8033, record);
  EXPECT_EQ(actor->m_iMessages, 0);
  BH_Hooks_SetPlayRunning(true);
  Send(kKovanMsgNetRecord, kKovanRouteSourceClient, kActor, 0x8033, record);
  EXPECT_EQ(actor->m_iMessages, 1);
  EXPECT_EQ(Kovan_Entity_GetTables().m_xClientList.EntryCount(), 0);
}

}  // namespace

namespace {

// The replicated fields of the game's network records: the rigid-body record's fields
// and the proxy bones (18 for 92 bytes), a pickup's taken byte after them.
TEST(BH_GameRecordFields, AreRegisteredForTheGamesRecordsOnly) {
  EXPECT_TRUE(BH_Hooks_RegisterNetFields(kKovanMsgNetRecord, kKovanTypeRigidBody));
  const Kovan_NetReplication_FieldList* props = Kovan_NetReplication_FindList(kKovanMsgNetRecord, kKovanTypeRigidBody);
  ASSERT_NE(props, nullptr);
  EXPECT_EQ(props->FieldCount(), 18);
  EXPECT_EQ(props->UnpackedLength(), kBHNetRecordBytes);
  EXPECT_TRUE(BH_Hooks_RegisterNetFields(kKovanMsgNetRecord, kBHTypePickup));
  EXPECT_EQ(Kovan_NetReplication_FindList(kKovanMsgNetRecord, kBHTypePickup)->FieldCount(), 19);
  EXPECT_TRUE(BH_Hooks_RegisterNetFields(kKovanMsgNetRecord, kKovanTypeRigidBody));  // once registered, known
  EXPECT_FALSE(BH_Hooks_RegisterNetFields(kBHMsgAnnounce, kKovanTypeRigidBody));
  EXPECT_FALSE(BH_Hooks_RegisterNetFields(kKovanMsgNetRecord, kBHTypeStateModel));
  Kovan_NetReplication_DestroyLists();
}

}  // namespace
