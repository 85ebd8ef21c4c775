// The labels' display flags as the network replicates them: with the level text links
// installed, the entity registry answers the replication layer's first question for
// message 122 of the label type with the label's field list, which carries every display
// flag, and nothing for another message or type; a level video's movie carries the
// video's movie id.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/stream/Kovan_BitReader.h"
#include "engine/core/stream/Kovan_BitWriter.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/gui/movie/Kovan_Movie.h"
#include "engine/net/Kovan_NetPackedHeader.h"
#include "engine/net/Kovan_NetReplication.h"
#include "engine/net/Kovan_NetReplicationFields.h"
#include "engine/net/Kovan_NetReplicationSession.h"
#include "engine/program/Kovan_LevelTextLinks.h"
#include "engine/world/entity/Kovan_EntityDelivery.h"
#include "engine/world/entity/Kovan_EntityListPools.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/types/Kovan_InfoLabelEntity.h"
#include "engine/world/types/Kovan_VideoEntity.h"
#include "tools/chunks/Kovan_LevelTextRecordWriter.h"

namespace {

// Checks how a replicated message gets its field list: the registry is asked for a message and
// type, the label's registrar adds a list, and the replication layer then finds it by the same
// pair. The cases ask directly, through a running replication session, and for pairs that must be
// refused. Lists and registrars are shared between cases, so the fixture clears both around each
// one. The last case leaves replication aside and builds a video client from a written record.
constexpr uint16_t kMsgDisplayFlags = 122;

class Kovan_LevelTextLinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A list left by an earlier case would be found without the registrar having run, so the lists
    // go before the links are installed.
    Kovan_NetReplication_DestroyLists();
    Kovan_LevelTextLinks_Install();
  }
  void TearDown() override {
    Kovan_LevelTextLinks_Remove();
    Kovan_NetReplication_DestroyLists();
  }

  // The flags written through the list's field and read back into a zeroed payload.
  static uint32_t RoundTrip(const Kovan_NetReplication_FieldList& list, uint32_t flags) {
    uint8_t in[kKovanInfoLabelFlagsSize] = {};
    // Starts at zero so that a flag the field fails to carry reads back as 0 and breaks the
    // comparison.
    uint8_t out[kKovanInfoLabelFlagsSize] = {};
    Kovan_StoreLittleEndian32(flags, in);
    Kovan_BitWriter writer;
    writer.Create(64);
    // The write call takes an array of writers; one stream is enough here.
    Kovan_BitWriter* writers[1] = {&writer};
    const Kovan_NetReplication_Field& field = list.Field(0);
    // Writing is given the field's own address, reading the start of the payload.
    Kovan_NetReplication_WriteField(field, in + field.offset, writers, 1);
    size_t used = 0;
    const uint8_t* data = writer.GetData(&used);
    // The reader covers just the bytes the writer reports as used.
    Kovan_BitReader reader;
    reader.Init(data, used);
    Kovan_NetReplication_ReadField(field, out, reader);
    return Kovan_LoadLittleEndian32(out);
  }
};

TEST_F(Kovan_LevelTextLinksTest, TheLabelsDisplayFlagsAreRegisteredOnceAsOneGroupOfItsSevenFlags) {
  ASSERT_TRUE(Kovan_EntityTypeRegistry_RegisterNetMessage(kMsgDisplayFlags, kKovanTypeInfoLabel));
  const Kovan_NetReplication_FieldList* list =
      Kovan_NetReplication_FindList(kMsgDisplayFlags, kKovanTypeInfoLabel);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->UnpackedLength(), kKovanInfoLabelFlagsSize);
  ASSERT_EQ(list->FieldCount(), 1);
  EXPECT_EQ(list->Field(0).type, kKovanNetFieldBitGroup);
  EXPECT_EQ(list->Field(0).widthCount, 7);
  // Asked again, the list stays the one registered.
  EXPECT_TRUE(Kovan_EntityTypeRegistry_RegisterNetMessage(kMsgDisplayFlags, kKovanTypeInfoLabel));
  // Comparing pointers shows that the second request kept the same list object; an equal list
  // built anew would fail.
  EXPECT_EQ(Kovan_NetReplication_FindList(kMsgDisplayFlags, kKovanTypeInfoLabel), list);

  const uint32_t every = kKovanLabelShowRadiusTest | kKovanLabelShowAlwaysTitle | kKovanLabelShowLookAtTest |
                         kKovanLabelShowSightTest | kKovanLabelShowStarted | kKovanLabelShowAnimated;
  // No flag, two flags and the whole mask: the empty value catches bits set by mistake, the full
  // one bits that are dropped.
  for (const uint32_t flags : {0u, kKovanLabelShowStarted | kKovanLabelShowRadiusTest, every}) {
    EXPECT_EQ(RoundTrip(*list, flags), flags) << flags;
  }
}

// The replication layer of the session asks the entity registry when a label's first
// display flags are sent: they are taken into the replicated stream under the label's list.
TEST_F(Kovan_LevelTextLinksTest, TheSessionsReplicationTakesALabelsFlagsUnderTheLabelsList) {
  // The registry is not asked directly in this case. SetUp destroyed the lists, so one found
  // afterwards must have been registered while the session took the message.
  Kovan_NetReplicationSession_Install();
  Kovan_NetReplicationSession_Start();
  Kovan_NetReplication_PrepareStreams();
  Kovan_MessageHeader header;
  header.id = kMsgDisplayFlags;
  header.senderType = kKovanTypeInfoLabel;
  header.source = 100878;
  header.destination = 2;
  header.length = kKovanInfoLabelFlagsSize;
  uint8_t payload[kKovanInfoLabelFlagsSize] = {};
  Kovan_StoreLittleEndian32(kKovanLabelShowStarted, payload);
  // Both answers are taken while the session is up and checked once it is down, so a failed
  // expectation does not affect the shutdown.
  const bool taken = Kovan_NetReplication_ReceiveMessage(header, payload);
  const bool listed = Kovan_NetReplication_FindList(kMsgDisplayFlags, kKovanTypeInfoLabel) != nullptr;
  Kovan_NetReplicationSession_End();
  Kovan_NetReplicationSession_Uninstall();
  EXPECT_TRUE(taken);
  EXPECT_TRUE(listed);
}

TEST_F(Kovan_LevelTextLinksTest, OtherMessagesAndTypesGetNoListAndRemovingTheLinksTakesTheRegistrarBack) {
  struct Case {
    uint16_t message;
    uint16_t type;
  };
  // The first pair has the label's type but a message its registrar does not serve; the other two
  // have the right message under a different type. A refusal must also leave no list behind.
  for (const Case c : {Case{123, kKovanTypeInfoLabel}, Case{kMsgDisplayFlags, kKovanTypeInfoLabel + 1},
                       Case{kMsgDisplayFlags, 0x8070}}) {
    EXPECT_FALSE(Kovan_EntityTypeRegistry_RegisterNetMessage(c.message, c.type))
        << c.message << " " << c.type;
    EXPECT_EQ(Kovan_NetReplication_FindList(c.message, c.type), nullptr);
  }
  // Type 0x8070 refuses even a valid registrar, while the label's own registration stays in place.
  EXPECT_FALSE(Kovan_EntityTypeRegistry_SetNetFields(0x8070, &Kovan_InfoLabel_RegisterReplication));
  EXPECT_TRUE(Kovan_EntityTypeRegistry_HasNetFields(kKovanTypeInfoLabel));
  // TearDown removes the links again, so removal has to tolerate a second call.
  Kovan_LevelTextLinks_Remove();
  EXPECT_FALSE(Kovan_EntityTypeRegistry_HasNetFields(kKovanTypeInfoLabel));
  // This pair has not been asked for earlier in the case, so no existing list can answer in the
  // registrar's place.
  EXPECT_FALSE(Kovan_EntityTypeRegistry_RegisterNetMessage(kMsgDisplayFlags, kKovanTypeInfoLabel));
}

TEST_F(Kovan_LevelTextLinksTest, AVideosMovieCarriesTheVideosMovieId) {
  constexpr uint32_t kVideo = 100876;
  // The fixture sets up replication only; creating an entity also needs the list pools and the
  // entity messages.
  Kovan_EntityListPools_Init();
  Kovan_EntityMessages_Init();
  Kovan_VideoRecordDesc record;
  record.m_uMovieId = 0x4D0F;
  record.m_sName = "Screens";
  const Kovan_Bytes bytes = Kovan_VideoRecord_Write(record);
  // The stream holds the address of this cursor, so the cursor and the bytes must both outlive it.
  const uint8_t* cursor = bytes.data();
  Kovan_MemoryReadStream stream(&cursor, bytes.size());
  Kovan_VideoClientEntity_Create(kVideo, stream);
  const Kovan_VideoClientEntity* client = Kovan_VideoClient_Find(kVideo);
  ASSERT_NE(client, nullptr);
  ASSERT_NE(client->GetMovie(), nullptr);
  // The cast is unchecked and relies on the installed links having made a Kovan_Movie.
  EXPECT_EQ(static_cast<const Kovan_Movie*>(client->GetMovie())->m_uId, 0x4D0Fu);
  // The entities go first, while the message system and pools they were created with still exist;
  // the movies are shut down last, after the client that referred to one.
  Kovan_Entity_DestroyAll();
  Kovan_EntityMessages_Shutdown();
  Kovan_EntityListPools_Shutdown();
  Kovan_Movie_Shutdown();
}

}  // namespace
