/*
 * Checks how a server entity reads, writes and applies its binary record. Read stores the fields
 * but leaves the state unapplied; PostLoad or a first SetEnabled applies it, and the Activate and
 * Deactivate calls then appear in the log behind Kovan_Test_Calls. The records are built word by
 * word, so the order of the writer calls is the layout being tested.
 */
#include <gtest/gtest.h>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "tests/world/Kovan_WorldTestSupport.h"
#include "tools/chunks/Kovan_ChunkWriter.h"

namespace {

using Kovan_EntityRecordTest = Kovan_WorldTest;

// Five words, four single bytes and a link count: 20 + 4 + 4 = 28 bytes. The third word is the
// game mode mask and the fourth the property set hash; the first two single bytes are enabled (0)
// and in range (1).
Kovan_Bytes RecordFixture() {
  Kovan_ByteWriter out;
  out.U32(0x01000003).U32(1000).U32(4).U32(0x11223344).U32(0x55667788).U8(0).U8(1).U8(0).U8(0).I32(0);
  return out.Bytes();
}

void ReadRecord(Kovan_ServerEntity& entity, const Kovan_Bytes& bytes) {
  Kovan_BufferStream stream(static_cast<const void*>(bytes.data()), bytes.size());
  entity.Read(stream);
}

TEST_F(Kovan_EntityRecordTest, TwentyEightByteRecordRoundTripsByteForByte) {
  auto* entity = new Kovan_TestServerEntity(150000);
  ReadRecord(*entity, RecordFixture());
  EXPECT_EQ(entity->GetGameModeMask(), 4u);
  EXPECT_FALSE(entity->IsEnabled());
  EXPECT_TRUE(entity->IsInRange());
  EXPECT_FALSE(entity->IsStateApplied());
  EXPECT_EQ(entity->GetWriteSize(), 28u);
  Kovan_Bytes written(28);
  entity->WriteToMemory(written.data(), 28);
  EXPECT_EQ(written, RecordFixture());
}

TEST_F(Kovan_EntityRecordTest, GameModeFilterDeletesOnlyEntitiesOutsideTheMatchType) {
  struct Case {
    bool singlePlayer;
    int32_t matchType;
    bool deleted;
  };
  // Static so that the hooks, lambdas without captures, can read the case being run.
  static Case current;
  Kovan_EntityGameHooks hooks = {};
  hooks.IsSinglePlayer = [] { return current.singlePlayer; };
  hooks.GetMatchTypeIndex = [] { return current.matchType; };
  Kovan_EntityGameHooks_Install(&hooks);
  // The mask 4 has only bit 2 set. Match type 2 is therefore kept and 6 deleted, while single
  // player ignores the mask.
  for (const Case& c : {Case{false, 6, true}, Case{false, 2, false}, Case{true, 6, false}}) {
    current = c;
    auto* entity = new Kovan_TestServerEntity(150000);
    // Shares the server entity's guid, to show that the deletion reaches the client side too.
    auto* client = new Kovan_TestClientEntity(150000);
    ReadRecord(*entity, RecordFixture());
    entity->PostLoad();
    EXPECT_EQ(entity->IsDeleted(), c.deleted) << "match type " << c.matchType << " single " << c.singlePlayer;
    EXPECT_EQ(client->IsDeleted(), c.deleted);
    // Frees guid 150000 for the next case.
    Kovan_Entity_DestroyAll();
  }
}

TEST_F(Kovan_EntityRecordTest, VersionTwoReadsAnEnabledWordAndKeepsInRange) {
  auto* entity = new Kovan_TestServerEntity(150000);
  entity->SetInRange(false);
  Kovan_ByteWriter out;
  // The enabled state is a whole word here, and 5 counts as true. There is no in-range byte, so
  // the false set beforehand stays. One link follows: condition 0, event 12.
  out.U32(2).U32(7).U32(8).U32(5).I32(1).U16(0).U16(12);
  ReadRecord(*entity, out.Bytes());
  EXPECT_TRUE(entity->IsEnabled());
  EXPECT_FALSE(entity->IsInRange());
  EXPECT_EQ(entity->GetPropertySetHash(), 7u);
  ASSERT_EQ(entity->GetEventLinkCount(), 1);
  EXPECT_EQ(entity->GetEventLinks()[0].m_uEventId, 12);
}

TEST_F(Kovan_EntityRecordTest, VersionOneReadsNothingAfterTheVersionWord) {
  auto* entity = new Kovan_TestServerEntity(150000);
  Kovan_ByteWriter out;
  out.U32(1).U32(0).U32(0);
  Kovan_BufferStream stream(static_cast<const void*>(out.Bytes().data()), out.Size());
  entity->Read(stream);
  // Twelve bytes are there, but only the version word is taken, and the entity keeps its enabled
  // default.
  EXPECT_EQ(stream.Tell(), 4);
  EXPECT_TRUE(entity->IsEnabled());
}

TEST_F(Kovan_EntityRecordTest, HostileLinkCountReadsOnlyTheLinksPresent) {
  auto* entity = new Kovan_TestServerEntity(150000);
  Kovan_ByteWriter out;
  // The count claims 0x7FFFFFFF links while the bytes for a single pair follow, so reading has to
  // stop at the end of the data.
  out.U32(3).U32(0).U32(0).U8(1).U8(1).U16(0).I32(0x7FFFFFFF).U16(0).U16(9);
  ReadRecord(*entity, out.Bytes());
  EXPECT_EQ(entity->GetEventLinkCount(), 1);
}

TEST_F(Kovan_EntityRecordTest, PostLoadAfterEnabledZeroCallsOnlyDeactivate) {
  auto* entity = new Kovan_TestServerEntity(150000);
  ReadRecord(*entity, RecordFixture());
  Kovan_Test_Calls().clear();
  entity->PostLoad();
  EXPECT_EQ(Kovan_Test_Calls(), (std::vector<std::string>{"s:Deactivate"}));
  EXPECT_FALSE(entity->IsInTypeList());
  Kovan_Test_Calls().clear();
  // The enable message is the first change to active, and only now does the entity join its type
  // list.
  Kovan_Message_Send(Make(kKovanMsgEnable, entity->GetGuid()), true, true);
  EXPECT_EQ(Kovan_Test_Calls(), (std::vector<std::string>{"s:Activate", "s:OnActivated"}));
  EXPECT_TRUE(entity->IsInTypeList());
}

TEST_F(Kovan_EntityRecordTest, InRangeBeforeTheFirstApplicationOnlyStoresTheBit) {
  auto* entity = new Kovan_TestServerEntity(150000);
  entity->SetInRange(false);
  EXPECT_TRUE(Kovan_Test_Calls().empty());
  entity->SetEnabled(true);
  // Enabled but out of range is not active, so the first application calls Deactivate.
  EXPECT_EQ(Kovan_Test_Calls(), (std::vector<std::string>{"s:Deactivate"}));
}

TEST_F(Kovan_EntityRecordTest, ActivationFiresConditionZeroLinks) {
  Kovan_EventSystem& events = Kovan_EventSystem_Global();
  ASSERT_TRUE(events.GetBank(0).Resize(4));
  Kovan_EventAction action;
  action.m_uMessageId = 77;
  action.m_uDestination = kKovanRouteServer;
  uint16_t eventId = 2;
  ASSERT_TRUE(events.AddActionToBank(0, action, &eventId));
  auto* entity = new Kovan_TestServerEntity(150000);
  ASSERT_TRUE(entity->AddEventLink(kKovanLinkOnActivated, eventId));
  // The condition already has a link, and a second one is refused.
  EXPECT_FALSE(entity->AddEventLink(kKovanLinkOnActivated, 3));
  // The links fire on the change to active, so the entity is made inactive first.
  entity->SetEnabled(false);
  entity->SetEnabled(true);
  ASSERT_EQ(Kovan_Test_ServerMessages().size(), 1u);
  EXPECT_EQ(Kovan_Test_ServerMessages()[0].m_uId, 77);
  EXPECT_EQ(Kovan_Test_ServerMessages()[0].m_uSource, 150000u);
}

TEST_F(Kovan_EntityRecordTest, PeekReportsTheServerPartWithoutAnEntity) {
  const Kovan_Bytes bytes = RecordFixture();
  // The flags come straight from the 28 bytes; no entity is built.
  const Kovan_EntityRecordPeek peek = Kovan_Entity_PeekRecordInMemory(bytes.data(), 28);
  EXPECT_EQ(peek.m_uSetHash, 0x11223344u);
  EXPECT_FALSE(peek.m_bEnabled);
  EXPECT_TRUE(peek.m_bInRange);
}

}  // namespace
