/*
 * Builds entity and event chunks in memory, loads them through the resource dispatcher and
 * compares what the engine asked for with an expected list. The record filter, the creators and
 * the world callbacks capture nothing, so they meet in one global world that the fixture renews
 * before every test, and the order of its log lines is the order of the calls. Event chunks work
 * in a similar way, with a global list of events that the bank callbacks fill. The last part runs
 * in the other direction: it writes an entity's level state chunk, checks its bytes and hands them
 * back to the chunk reader.
 */
#include "engine/files/entity/Kovan_EntityChunks.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/files/Kovan_ContainerFormat.h"
#include "engine/files/entity/Kovan_EventChunks.h"
#include "tests/files/chunks/Kovan_ChunkTestSupport.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"

namespace {

// A small world of the test's own: which sides exist, which guids are taken, and a log
// of everything the dispatcher asked for.
struct TestWorld {
  // Both sides exist unless a test turns one off. Tests that care about the server's half alone
  // clear the client flag, which keeps the client's lines out of the log.
  bool m_bServer = true;
  bool m_bClient = true;
  std::map<uint32_t, Kovan_EntityPresence> m_xServerEntities;
  std::map<uint32_t, Kovan_EntityPresence> m_xClientEntities;
  std::vector<std::string> m_asLog;
  // Moves upwards only: noting guid 12000000 makes this 12000001, and a lower guid noted later
  // leaves it there.
  uint32_t m_uNextGuid = kKovanFirstRunTimeGuid;
};
TestWorld g_xWorld;

// A guid that is not in the map gives a value-initialised presence, the same value that the empty
// braces in the case table stand for, so a test registers just the guids it wants taken.
Kovan_EntityPresence FindIn(const std::map<uint32_t, Kovan_EntityPresence>& entities, uint32_t guid) {
  const auto found = entities.find(guid);
  return found != entities.end() ? found->second : Kovan_EntityPresence{};
}

// A creator that logs its side, the guid and the first word of the record.
template <const char* Side>
void LogCreator(uint32_t guid, Kovan_Stream& record) {
  // A record too short to hold a word is logged as 0; the write test below counts on that for its
  // three-byte record.
  uint32_t first = 0;
  record.ReadUInt32(first);
  g_xWorld.m_asLog.push_back(std::string(Side) + ":" + std::to_string(guid) + ":" + std::to_string(first));
}
// The side names are arrays with static storage because a string literal cannot be a template
// argument. Each name gives LogCreator its own instantiation, so the log shows which registration
// was called.
constexpr char kServer33[] = "S33";
constexpr char kClient33[] = "C33";
constexpr char kServerGame[] = "SG";
constexpr char kClientGame[] = "CG";
constexpr char kServer2[] = "S2";
constexpr char kClient2[] = "C2";

// Reads far more than its record holds.
void GreedyCreator(uint32_t guid, Kovan_Stream& record) {
  // Asks for 256 bytes whatever the record holds, and logs the returned length instead of the
  // data. A length above the record size would mean that the stream let the creator into the next
  // chunk.
  uint8_t bytes[256] = {};
  const size_t read = record.Read(sizeof(bytes), bytes);
  g_xWorld.m_asLog.push_back("greedy:" + std::to_string(guid) + ":" + std::to_string(read));
}

constexpr uint32_t kFilteredGuid = 555555;
constexpr uint16_t kGameType = 0x8001;

// Logs before it decides, so a filter line in the log means that the server side got as far as the
// filter. Returning true claims the record: the server creator is then left out, while the client
// side still runs.
bool RecordFilter(const Kovan_ChunkHeader& header, const uint8_t*, size_t) {
  g_xWorld.m_asLog.push_back("filter:" + std::to_string(Kovan_EntityChunk_Guid(header)));
  return Kovan_EntityChunk_Guid(header) == kFilteredGuid;
}

// Puts the recording world, creators and filter in place after the base fixture has reset the
// dispatcher, so a loaded entity chunk ends in g_xWorld instead of a real world.
class Kovan_EntityChunkTest : public Kovan_ChunkTest {
 protected:
  void SetUp() override {
    Kovan_ChunkTest::SetUp();
    // Renewed as a whole, so no log line, taken guid or switched-off side carries over from the
    // test before.
    g_xWorld = TestWorld{};
    Kovan_EntityWorldFunctions world = {};
    world.HasServerWorld = [] { return g_xWorld.m_bServer; };
    world.HasClientWorld = [] { return g_xWorld.m_bClient; };
    world.FindServer = [](uint32_t guid) { return FindIn(g_xWorld.m_xServerEntities, guid); };
    world.FindClient = [](uint32_t guid) { return FindIn(g_xWorld.m_xClientEntities, guid); };
    world.NoteGuid = [](uint32_t guid) {
      // The next free guid has to lie past each noted one, hence the comparison with >= and the
      // added 1: a guid equal to the next free one also moves it.
      if (guid >= g_xWorld.m_uNextGuid) g_xWorld.m_uNextGuid = guid + 1;
    };
    world.RequestResend = [](uint32_t guid, uint16_t typeId) {
      g_xWorld.m_asLog.push_back("resend:" + std::to_string(guid) + ":" + std::to_string(typeId));
    };
    Kovan_Entity_SetWorldFunctions(world);
    Kovan_EntityCreators_SetServer(33, LogCreator<kServer33>);
    Kovan_EntityCreators_SetClient(33, LogCreator<kClient33>);
    Kovan_EntityTypeRegistry_Set(kGameType, LogCreator<kServerGame>, LogCreator<kClientGame>);
    // Type 2 gets a server creator on purpose: the table expects no S2 line, which shows that the
    // server side passes over this type even when a creator is there to be called.
    Kovan_EntityTypeRegistry_Set(2, LogCreator<kServer2>, LogCreator<kClient2>);
    Kovan_Entity_SetRecordFilter(RecordFilter);
  }
  void TearDown() override {
    Kovan_EntityDispatch_Reset();
    Kovan_ChunkTest::TearDown();
  }
};

// One entity record and the calls it must cause, in order. A line reads side, guid, first record
// word, so S33:100001:7 is the server creator of type 33 receiving a record that begins with 7.
struct RecordCase {
  const char* m_pcName;
  uint32_t m_uFlags;
  uint32_t m_uGuid;
  uint16_t m_uType;
  bool m_bServerWorld;
  // The fields are, in order, whether the guid is taken, the type that holds it and whether that
  // entity may be created again. {true, 40, true} is therefore a guid held by type 40.
  Kovan_EntityPresence m_xServerPresent;
  std::vector<std::string> m_asLog;
};

// In these rows flag 1 goes with no server-side call and flag 2 with no client creation, so flags
// 3 leave the log empty. A guid held by another type stops the server before the filter is asked,
// which is why that row has no filter line. Where both sides run, the order is filter, server
// creator, client creator.
const RecordCase kRecordCases[] = {
    {"EngineTypeOnBothSides", 0, 100001, 33, true, {}, {"filter:100001", "S33:100001:7", "C33:100001:7"}},
    {"FlagsThreeCreateNothing", 3, 100001, 33, true, {}, {}},
    {"TypeTwoCreatesNothingOnTheServerAndGoesToTheClientRegistry",
     0,
     100002,
     2,
     true,
     {},
     {"filter:100002", "C2:100002:7"}},
    {"GuidTakenByAnotherTypeSkipsOnlyTheServer", 0, 100003, 33, true, {true, 40, true}, {"C33:100003:7"}},
    {"GuidOfTheSameRecreatableType",
     0,
     100003,
     33,
     true,
     {true, 33, true},
     {"filter:100003", "S33:100003:7", "C33:100003:7"}},
    {"GuidThatMayNotBeRecreated", 1, 100003, 33, true, {true, 33, false}, {"C33:100003:7"}},
    {"FilterHandlesTheServerSide", 0, kFilteredGuid, 33, true, {}, {"filter:555555", "C33:555555:7"}},
    {"GameTypeGoesToTheRegistry",
     0,
     100004,
     kGameType,
     true,
     {},
     {"filter:100004", "SG:100004:7", "CG:100004:7"}},
    {"ClientOfTypeThirtyFiveAsksForAResend", 1, 100005, 35, true, {}, {"resend:100005:35"}},
    {"TypeSixWithoutServerWorldIsFiltered", 2, 100006, 6, false, {}, {"filter:100006"}},
    {"GameTypeWithoutCreatorCreatesNothing", 0, 100007, 0x8123, true, {}, {"filter:100007"}},
};

class Kovan_EntityRecordTest : public Kovan_EntityChunkTest,
                               public ::testing::WithParamInterface<RecordCase> {};

TEST_P(Kovan_EntityRecordTest, RecordReachesTheFilterAndCreatorsOfItsType) {
  const RecordCase& c = GetParam();
  g_xWorld.m_bServer = c.m_bServerWorld;
  // The guid has to be taken before the load, because the dispatcher asks for it while it walks
  // the chunk.
  if (c.m_xServerPresent.m_bExists) g_xWorld.m_xServerEntities[c.m_uGuid] = c.m_xServerPresent;
  Kovan_ChunkWriter chunks;
  // The creators log the first word, 7; the second word shows that a longer record does no harm.
  Kovan_EntityChunk_Add(chunks, c.m_uFlags, c.m_uGuid, c.m_uType, Kovan_Test_Words({7, 8}));
  ASSERT_TRUE(Load(chunks, "level.pc"));
  EXPECT_EQ(g_xWorld.m_asLog, c.m_asLog);
  // A record that creates nothing is an accepted outcome, not an error, so the chunk log stays
  // empty for the skipping rows too.
  EXPECT_TRUE(LogEvents().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, Kovan_EntityRecordTest, ::testing::ValuesIn(kRecordCases),
                         [](const auto& info) { return std::string(info.param.m_pcName); });

TEST_F(Kovan_EntityChunkTest, RecordsArriveInFileOrderAndRunTimeGuidsAreNoted) {
  g_xWorld.m_bClient = false;
  Kovan_ChunkWriter chunks;
  Kovan_EntityChunk_Add(chunks, 0, 100010, 33, Kovan_Test_Words({1}));
  // Flags 3 keep this record from the filter and the creators, yet its guid is still noted.
  // Otherwise a guid handed out at run time could collide with one that the level already uses.
  Kovan_EntityChunk_Add(chunks, 3, 12000000, 33, Kovan_Test_Words({2}));
  Kovan_EntityChunk_Add(chunks, 0, 100011, kGameType, Kovan_Test_Words({3}));
  ASSERT_TRUE(Load(chunks, "level.pc"));
  EXPECT_EQ(g_xWorld.m_asLog,
            (std::vector<std::string>{"filter:100010", "S33:100010:1", "filter:100011", "SG:100011:3"}));
  // 12000000 + 1. The record after it has the lower guid 100011 and does not pull the value back.
  EXPECT_EQ(g_xWorld.m_uNextGuid, 12000001u);
}

TEST_F(Kovan_EntityChunkTest, CreatorReadingPastItsRecordStopsAtTheRecordEnd) {
  g_xWorld.m_bClient = false;
  Kovan_EntityCreators_SetServer(33, GreedyCreator);
  Kovan_ChunkWriter chunks;
  Kovan_EntityChunk_Add(chunks, 0, 100012, 33, Kovan_Test_Words({1, 2, 3}));
  ASSERT_TRUE(Load(chunks, "level.pc"));
  // Entry 0 is the filter's line and entry 1 the creator's. The size is asserted first because the
  // next check indexes the list.
  ASSERT_EQ(g_xWorld.m_asLog.size(), 2u);
  EXPECT_EQ(g_xWorld.m_asLog[1], "greedy:100012:0");               // refused whole: only 12 bytes remain
  EXPECT_FALSE(Kovan_EntityCreators_SetServer(5, GreedyCreator));  // 5 goes to the registry
  EXPECT_FALSE(Kovan_EntityTypeRegistry_Set(0xFFFF, GreedyCreator, nullptr));
}

// The event banks of the test: per bank the slots and, per slot, the messages read.
struct TestEvent {
  int32_t m_iBank = 0;
  uint16_t m_uSlot = 0;
  uint32_t m_uCapacity = 0;
  std::vector<Kovan_EventMessageRecord> m_axMessages;
};
// The bank callbacks hand out pointers to these elements as event handles, so the elements must
// not move while a chunk is being read.
std::vector<TestEvent> g_axEvents;
int32_t g_aiBankSizes[kKovanEventBanks] = {};

// Hands every message to Kovan_EventMessage_Free before the list that holds the payload pointers
// is emptied. It runs both before and after a test, and does nothing on an empty list.
void FreeEvents() {
  for (TestEvent& event : g_axEvents) {
    for (Kovan_EventMessageRecord& message : event.m_axMessages) Kovan_EventMessage_Free(&message);
  }
  g_axEvents.clear();
}

class Kovan_EventChunkTest : public Kovan_ChunkTest {
 protected:
  void SetUp() override {
    Kovan_ChunkTest::SetUp();
    FreeEvents();
    // Without the reserved room a push_back could reallocate the vector and leave the handles
    // given out earlier dangling. A test may therefore make at most 64 events.
    g_axEvents.reserve(64);
    Kovan_EventBankFunctions banks = {};
    banks.ResizeBank = [](int32_t bank, uint16_t count) {
      g_aiBankSizes[bank] = count;
      return true;
    };
    // The capacity is kept because a legacy body carries no message count of its own: ReadLegacy
    // later loops up to this number.
    banks.CreateEvent = [](int32_t bank, uint16_t slot, uint32_t capacity) -> void* {
      g_axEvents.push_back({bank, slot, capacity, {}});
      return &g_axEvents.back();
    };
    // Legacy bodies hold as many records as the event has room for (record version 5).
    banks.ReadLegacy = [](void* handle, Kovan_Stream& stream, int32_t, bool) {
      // The handle is the pointer that CreateEvent returned, so the cast restores its real type.
      auto* event = static_cast<TestEvent*>(handle);
      for (uint32_t i = 0; i < event->m_uCapacity; ++i) {
        Kovan_EventMessageRecord record;
        if (!Kovan_Event_ReadMessage(5, stream, &record, false)) return false;
        event->m_axMessages.push_back(record);
      }
      return true;
    };
    // Current bodies: a count, then records of version 6.
    banks.Read = [](void* handle, Kovan_Stream& stream) {
      auto* event = static_cast<TestEvent*>(handle);
      uint32_t count = 0;
      stream.ReadUInt32(count);
      // The count comes from the file, so the loop also ends when the stream reports an error; a
      // count larger than the body cannot keep it running.
      for (uint32_t i = 0; i < count && !stream.IsInError(); ++i) {
        Kovan_EventMessageRecord record;
        if (!Kovan_Event_ReadMessage(6, stream, &record, false)) return false;
        event->m_axMessages.push_back(record);
      }
      return true;
    };
    Kovan_EventChunks_SetBankFunctions(banks);
  }
  void TearDown() override {
    FreeEvents();
    Kovan_EventChunks_SetBankFunctions({});
    Kovan_ChunkTest::TearDown();
  }
};

// Everything but the id and the payload is fixed, which gives the tests known values to find
// again: target 100001, first value 1.5 and extra word 77.
Kovan_EventMessageDesc Message(uint16_t id, Kovan_Bytes payload) {
  Kovan_EventMessageDesc message;
  message.m_uMessageId = id;
  message.m_uTarget = 100001;
  message.m_fFirst = 1.5f;
  message.m_uExtra = 77;
  message.m_xPayload = std::move(payload);
  return message;
}

TEST_F(Kovan_EventChunkTest, LegacyBankMakesEventsWithRoomForTheirMessages) {
  Kovan_ByteWriter body;
  // The bytes after the bank number give the room of slots 0, 1 and 2: one message, none, two. The
  // three messages that follow carry no slot number, so message 10 goes to slot 0, and 11 and 12
  // go to slot 2.
  body.I32(1).U8(1).U8(0).U8(2);  // bank 1; slots 0 and 2 hold events
  Kovan_EventMessage_Write(body, 5, Message(10, {1, 2, 3}));
  Kovan_EventMessage_Write(body, 5, Message(11, {}));
  Kovan_EventMessage_Write(body, 5, Message(12, {4, 5, 6, 7, 8}));
  Kovan_ChunkWriter chunks;
  Kovan_EventChunk_Add(chunks, 6, 0, 3, body.Bytes());
  ASSERT_TRUE(Load(chunks, "level.pc"));
  // The bank gets all three slots, although just two of them hold an event.
  EXPECT_EQ(g_aiBankSizes[1], 3);
  ASSERT_EQ(g_axEvents.size(), 2u);
  EXPECT_EQ(g_axEvents[0].m_uSlot, 0);
  EXPECT_EQ(g_axEvents[1].m_uSlot, 2);
  ASSERT_EQ(g_axEvents[0].m_axMessages.size(), 1u);
  ASSERT_EQ(g_axEvents[1].m_axMessages.size(), 2u);
  const Kovan_EventMessageRecord& first = g_axEvents[0].m_axMessages[0];
  EXPECT_EQ(first.m_uMessageId, 10);
  EXPECT_EQ(first.m_uPayloadLength, 3);
  EXPECT_EQ(first.m_uTarget, 100001u);
  EXPECT_FLOAT_EQ(first.m_fFirst, 1.5f);
  EXPECT_EQ(first.m_uExtra, 0u);  // no extra word below record version 6
  EXPECT_EQ(first.m_pPayload[2], 3);
  // An empty payload is a null pointer, so a user of the record has to look at the length before
  // reading through it.
  EXPECT_EQ(g_axEvents[1].m_axMessages[0].m_pPayload, nullptr);
  EXPECT_EQ(g_axEvents[1].m_axMessages[1].m_pPayload[4], 8);
  EXPECT_TRUE(LogEvents().empty());
}

TEST_F(Kovan_EventChunkTest, CurrentBankReadsPresentEventsWithTheExtraWord) {
  Kovan_ByteWriter body;
  // Bank 0, slot 0 absent, slot 1 present, then the count of 1 that the Read callback takes from
  // the body.
  body.I32(0).U8(0).U8(1).U32(1);
  Kovan_EventMessage_Write(body, 6, Message(20, {9}));
  Kovan_ChunkWriter chunks;
  Kovan_EventChunk_Add(chunks, 7, 0, 2, body.Bytes());
  ASSERT_TRUE(Load(chunks, "level.pc"));
  ASSERT_EQ(g_axEvents.size(), 1u);
  EXPECT_EQ(g_axEvents[0].m_uSlot, 1);
  ASSERT_EQ(g_axEvents[0].m_axMessages.size(), 1u);
  EXPECT_EQ(g_axEvents[0].m_axMessages[0].m_uExtra, 77u);
}

// A first chunk that the reader must give up on, and the number of events it has made by then. The
// test passes 2 as the slot count for each row.
struct RefusedBankCase {
  const char* m_pcName;
  int32_t m_iVersion;
  Kovan_Bytes m_xBody;
  size_t m_uEventsMade;
};

// The bank number is a little-endian word, so 2, 0, 0, 0 is bank 2. The version 0 row has no bank
// number, just its two slot bytes, and makes two events that stay empty. The last row has a single
// slot byte for two slots and makes no event at all.
const RefusedBankCase kRefusedBanks[] = {
    {"BankNumberTwo", 7, {2, 0, 0, 0, 1}, 0},
    {"VersionZeroMakesEventsButReadsNoBodies", 0, {1, 1}, 2},
    {"MoreSlotsThanTheBodyHolds", 7, {0, 0, 0, 0, 1}, 0},
};

class Kovan_RefusedBankTest : public Kovan_EventChunkTest,
                              public ::testing::WithParamInterface<RefusedBankCase> {};

TEST_P(Kovan_RefusedBankTest, ChunkIsSkippedWithoutBreakingTheWalk) {
  Kovan_ChunkWriter chunks;
  Kovan_EventChunk_Add(chunks, GetParam().m_iVersion, 0, 2, GetParam().m_xBody);
  Kovan_EventChunk_Add(chunks, 7, 0, 1, Kovan_Bytes{0});
  ASSERT_TRUE(Load(chunks, "level.pc"));
  EXPECT_EQ(g_axEvents.size(), GetParam().m_uEventsMade);
  // Events may have been made, but none may have received a message from a body that was refused.
  for (const TestEvent& event : g_axEvents) EXPECT_TRUE(event.m_axMessages.empty());
  EXPECT_EQ(g_aiBankSizes[0], 1);  // the second chunk was read
  EXPECT_TRUE(LogEvents().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, Kovan_RefusedBankTest, ::testing::ValuesIn(kRefusedBanks),
                         [](const auto& info) { return std::string(info.param.m_pcName); });

}  // namespace

namespace {

// An entity whose record is three bytes (1, 2, 3), written either way.
class ThreeByteEntity : public Kovan_LevelStateEntity {
 public:
  ThreeByteEntity(bool toMemory, bool skipsClient) : m_bToMemory(toMemory), m_bSkipsClient(skipsClient) {}
  uint32_t GetGuid() const override { return 100020; }
  uint16_t GetTypeId() const override { return 33; }
  bool IsWrittenToLevelState() const override { return true; }
  bool WritesLevelStateToMemory() const override { return m_bToMemory; }
  bool SkipsClientOnLevelLoad() const override { return m_bSkipsClient; }
  uint32_t GetWriteSize() const override { return 3; }
  void WriteToMemory(uint8_t* block) const override {
    for (uint8_t i = 0; i < 3; ++i) block[i] = static_cast<uint8_t>(i + 1);
  }
  void Write(Kovan_Stream& stream) const override { stream.WriteUInt8(1).WriteUInt8(2).WriteUInt8(3); }

 private:
  bool m_bToMemory;
  bool m_bSkipsClient;
};

struct WriteCase {
  bool m_bToMemory;
  bool m_bSkipsClient;
  // The whole chunk: 24 bytes stand before the record, so the bare three bytes give 27 and the
  // padded record gives 28.
  uint32_t m_uSize;
};

class Kovan_EntityWriteTest : public Kovan_EntityChunkTest,
                              public ::testing::WithParamInterface<WriteCase> {};

TEST_P(Kovan_EntityWriteTest, LevelStateChunkReadsBackThroughTheDispatcher) {
  const WriteCase& c = GetParam();
  Kovan_BufferStream out(256);
  ASSERT_TRUE(Kovan_Entity_WriteLevelChunk(ThreeByteEntity(c.m_bToMemory, c.m_bSkipsClient), out));
  const uint8_t* bytes = out.GetData();
  ASSERT_EQ(static_cast<uint32_t>(out.Tell()), c.m_uSize);
  // The size word counts the chunk from its first byte, header included, and not just what follows
  // the header.
  EXPECT_EQ(Kovan_Container_ReadU32(bytes + 4), c.m_uSize);
  // An entity that skips the client on level load is written with flag 2, which is what keeps the
  // client creator silent when the chunk is read back.
  EXPECT_EQ(Kovan_Container_ReadU32(bytes + 12), c.m_bSkipsClient ? 2u : 0u);
  EXPECT_EQ(Kovan_Container_ReadU32(bytes + 16), 100020u);
  EXPECT_EQ(Kovan_Container_ReadU32(bytes + 20), 33u);
  EXPECT_EQ(bytes[24], 1);
  EXPECT_EQ(bytes[26], 3);
  for (uint32_t i = 27; i < c.m_uSize; ++i) EXPECT_EQ(bytes[i], 0);  // zero padding

  // Calls the chunk reader directly on the written bytes. The type has to be read before the rest
  // of the header, as it comes first in the stream and both fill the same word array.
  Kovan_BufferStream in(bytes, c.m_uSize);
  Kovan_ChunkHeader header;
  ASSERT_TRUE(in.ReadChunkType(header.m_auWords));
  ASSERT_TRUE(in.ReadChunkHeader(header.m_auWords, kKovanEntityHeaderLength));
  EXPECT_TRUE(Kovan_ChunkReader_ENTI(header, in));
  // A word read from the unpadded three-byte record finds too few bytes and reads 0.
  const std::string word = std::to_string(c.m_bToMemory ? 0 : 0x030201);
  std::vector<std::string> log = {"filter:100020", "S33:100020:" + word};
  if (!c.m_bSkipsClient) log.push_back("C33:100020:" + word);
  EXPECT_EQ(g_xWorld.m_asLog, log);
}

// The stream form pads the record to 4 bytes; the memory form is copied as it is.
INSTANTIATE_TEST_SUITE_P(Forms, Kovan_EntityWriteTest,
                         ::testing::Values(WriteCase{false, false, 28}, WriteCase{false, true, 28},
                                           WriteCase{true, false, 27}));

// Overrides just the guid and the type, so the base class decides about saving. Having nothing to
// write counts as success: the call returns true and the stream stays at position 0.
TEST_F(Kovan_EntityChunkTest, EntityOutsideTheLevelStateWritesNothing) {
  class Unsaved : public Kovan_LevelStateEntity {
    uint32_t GetGuid() const override { return 1; }
    uint16_t GetTypeId() const override { return 1; }
  };
  Kovan_BufferStream out(64);
  EXPECT_TRUE(Kovan_Entity_WriteLevelChunk(Unsaved(), out));
  EXPECT_EQ(out.Tell(), 0);
}

}  // namespace
