/*
 * Saves a running level into a memory buffer and restores it, with lambdas linked in for the game,
 * zone, point, dialogue and music parts. SavedEntity gives the entity chunks a value to compare,
 * Steps collects the hooks in the order they were called, and global arrays hold the state a
 * restore must put back. Tests fill a buffer through the save, chunk writers or raw bytes, then
 * restore from it. Chunks that are unknown, oversized or foreign must leave the state alone while
 * the restore still reports success.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/stream/Kovan_FileOutputStream.h"
#include "engine/core/stream/Kovan_FixedMemoryBuffer.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/files/entity/Kovan_EntityChunks.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "tests/world/Kovan_WorldTestSupport.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"
#include "tools/chunks/Kovan_LevelStateWriter.h"

namespace {

constexpr uint16_t kSavedType = 0x8001;

// A game type that saves itself: the server record, then a value of its own.
class SavedEntity : public Kovan_ServerEntity {
 public:
  explicit SavedEntity(uint32_t guid, int32_t value = 0) : Kovan_ServerEntity(guid), m_iValue(value) {
    SetType(kSavedType);
  }
  bool IsSaveable() const override { return true; }
  // Even values answer true and odd ones false, so a test that saves 4 and 5 covers both answers;
  // either way the entity must come back with its value.
  bool SavesMemoryRecord() const override { return m_iValue % 2 == 0; }
  void Write(Kovan_Stream& stream) const override {
    Kovan_ServerEntity::Write(stream);
    stream.WriteInt32(m_iValue);
  }
  // Must take the fields in the order Write puts them: the base record first, then the value.
  void Read(Kovan_Stream& stream) override {
    Kovan_ServerEntity::Read(stream);
    stream.ReadInt32(m_iValue);
  }
  int32_t m_iValue;
};

std::vector<std::string>& Steps() {
  static std::vector<std::string> steps;
  return steps;
}

// Each hook records the name of its own slot, so the restore test can compare the whole reset
// order with one list.
const Kovan_World_LevelResetLink kReset = {
    [] { Steps().push_back("decals"); },    [] { Steps().push_back("particles"); },
    [] { Steps().push_back("beams"); },     [] { Steps().push_back("dialogue"); },
    [] { Steps().push_back("layers"); },    [] { Steps().push_back("music"); },
    [] { Steps().push_back("fullscreen"); }};
// The save goes on although the second hook answers false. The third answers true for any chunk it
// is given; in the unknown chunk test the restore ends there.
const Kovan_World_GameLevelHooks kGameHooks = {
    [] { Steps().push_back("game"); },
    [] {
      Steps().push_back("before save");
      return false;  // not used
    },
    [](Kovan_Stream&) { return true; }};

uint32_t g_auZoneFlags[2] = {5, 6};
const Kovan_World_ZoneLink kZones = {[] { return int32_t{2}; }, [](int32_t zone) { return g_auZoneFlags[zone]; },
                                     [](int32_t zone, uint32_t flags) { g_auZoneFlags[zone] = flags; }};
// One array for both kinds of point: the two unpaired ones sit at 0 and 1, the single paired one
// at 2.
uint32_t g_auPoints[3] = {1, 2, 3};
const Kovan_World_PointLink kPoints = {
    [](bool paired) { return paired ? int32_t{1} : int32_t{2}; },
    [](bool paired, int32_t i) { return g_auPoints[paired ? 2 : i]; },
    [](bool paired, int32_t i, uint32_t state) { g_auPoints[paired ? 2 : i] = state; }};
const Kovan_World_DialogueLink kDialogue = {
    [] { return int32_t{1}; },
    [](int32_t, uint32_t* hash, uint32_t* kind, uint32_t* state) {
      *hash = 77;
      *kind = kKovanDialogueSavedKind;
      *state = 9;
    },
    [](uint32_t, uint32_t) { return true; }};
const Kovan_World_MusicLink kMusic = {[](Kovan_Stream& s) { return !s.WriteUInt32(42).IsInError(); },
                                      [](Kovan_Stream&) { return true; }};

class Kovan_LevelStateTest : public Kovan_WorldTest {
 protected:
  // The restore writes into the global arrays and hooks add to Steps, so all of them are put back
  // here; otherwise a test would see what the one before left.
  void SetUp() override {
    Kovan_WorldTest::SetUp();
    Steps().clear();
    g_auZoneFlags[0] = 5;
    g_auZoneFlags[1] = 6;
    g_auPoints[0] = 1;
    g_auPoints[1] = 2;
    g_auPoints[2] = 3;
    ASSERT_TRUE(Kovan_EntityTypeRegistry_Set(
        kSavedType,
        [](uint32_t guid, Kovan_Stream& record) {
          auto* entity = new SavedEntity(guid);
          entity->Read(record);
        },
        nullptr));
    Kovan_World_SetLevelResetLink(&kReset);
    Kovan_World_SetGameLevelHooks(kGameHooks);
    ASSERT_TRUE(Kovan_World_SetLevelStateLink({&kZones, &kDialogue, &kPoints, &kMusic, nullptr}));
    // Puts the eight header bytes in place, which ChunkOrder skips and which the tests that append
    // their own chunks rely on.
    m_xBuffer.BeginWrite(true);
  }
  void TearDown() override {
    Kovan_World_ClearLevelStateLink();
    Kovan_World_SetGameLevelHooks({});
    Kovan_World_SetLevelResetLink(nullptr);
    Kovan_EntityDispatch_Reset();
    Kovan_WorldTest::TearDown();
  }
  // The chunk types in the buffer after the header, and whether 16 zero bytes end it.
  std::vector<std::string> ChunkOrder(bool* endsWithMarker) const {
    std::vector<std::string> types;
    const uint8_t* data = m_xBuffer.GetData();
    // Walks from chunk to chunk after the header. The size at offset 4 counts from the start of
    // the chunk, so a chunk at 8 with size 32 leads to 40. A type beginning with 0 is taken as the
    // end marker, which must then be the last 16 bytes written.
    size_t at = 8;
    const size_t size = m_xBuffer.GetWritePosition();
    while (at + 8 <= size) {
      uint32_t size32 = 0;
      std::memcpy(&size32, data + at + 4, 4);
      if (data[at] == 0) break;
      types.emplace_back(reinterpret_cast<const char*>(data + at), 4);
      at += size32;
    }
    static const uint8_t zeros[16] = {};
    *endsWithMarker = at + 16 == size && std::memcmp(data + at, zeros, 16) == 0;
    return types;
  }
  Kovan_FixedMemoryBuffer m_xBuffer{kKovanLevelStateBufferSize};
};

Kovan_EventAction Delayed(uint16_t id, float delay) {
  Kovan_EventAction action;
  action.m_uMessageId = id;
  action.m_uDestination = kKovanRouteServer;
  action.m_fDelay = delay;
  return action;
}

TEST_F(Kovan_LevelStateTest, SnapshotHoldsTheLiveEntitiesAndWaitingRecordsInChunkOrder) {
  // Of the four entities one is deleted and one not saveable, which leaves two entity chunks. The
  // two delayed records share the one SMGM chunk.
  new SavedEntity(150000, 4);
  new SavedEntity(150001, 5);
  (new SavedEntity(150002, 6))->Delete();
  new Kovan_TestServerEntity(150003);  // not saveable
  Kovan_EventSystem_Global().AddDelayed(Delayed(30, 2.0f), 150000, 0, 0.0f);
  Kovan_EventSystem_Global().AddDelayed(Delayed(31, 3.0f), 150001, 1, 0.0f);
  ASSERT_TRUE(Kovan_Level_SaveState(m_xBuffer));
  bool marker = false;
  EXPECT_EQ(ChunkOrder(&marker),
            (std::vector<std::string>{"SMGM", "ENTI", "ENTI", "DYMG", "SBIG", "DLIG", "ATIG"}));
  EXPECT_TRUE(marker);
  EXPECT_EQ(std::memcmp(m_xBuffer.GetData(), "Kovan   ", 8), 0);
  EXPECT_EQ(Steps(), (std::vector<std::string>{"before save"}));
}

TEST_F(Kovan_LevelStateTest, RestoreResetsInOrderAndBringsEveryRecordBack) {
  new SavedEntity(150000, 4);
  new SavedEntity(150001, 5);
  Kovan_EventSystem_Global().AddDelayed(Delayed(30, 2.0f), 150000, 0, 0.0f);
  ASSERT_TRUE(Kovan_Level_SaveState(m_xBuffer));
  // Changed after the save, so finding 5 and 3 again further down proves that the restore wrote
  // them back.
  g_auZoneFlags[0] = 99;
  g_auPoints[2] = 99;
  Steps().clear();
  ASSERT_TRUE(Kovan_Level_RestoreState(m_xBuffer, true));
  EXPECT_EQ(Steps(), (std::vector<std::string>{"decals", "particles", "beams", "dialogue", "layers", "music",
                                               "fullscreen", "game"}));
  auto* first = dynamic_cast<SavedEntity*>(Kovan_Entity_FindServer(150000));
  auto* second = dynamic_cast<SavedEntity*>(Kovan_Entity_FindServer(150001));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->m_iValue, 4);
  EXPECT_EQ(second->m_iValue, 5);
  EXPECT_EQ(Kovan_Entity_GetTables().m_xServerList.EntryCount(), 2);
  ASSERT_EQ(Kovan_EventSystem_Global().GetWaitingCount(), 1);
  EXPECT_EQ(Kovan_EventSystem_Global().GetWaiting(0).m_uSource, 150000u);
  EXPECT_EQ(g_auZoneFlags[0], 5u);
  EXPECT_EQ(g_auPoints[2], 3u);
  EXPECT_FALSE(Kovan_Level_IsRestoringState());
}

// A handler that takes the snapshot while the due records go out, as a checkpoint
// reached by an event would.
TEST_F(Kovan_LevelStateTest, WaitingAndDueRecordsReadBackAsWaiting) {
  // Static because the captureless handler cannot reach the test object. The handler clears it
  // after the first message 55, so one snapshot is taken, and the null check below proves that it
  // was. Two records still wait and three fall due in the 0.5 s step; the snapshot must hold all
  // five, even the one being sent.
  static Kovan_FixedMemoryBuffer* buffer;
  buffer = &m_xBuffer;
  Kovan_Net_SessionEnd();
  Kovan_NetSessionSettings settings;
  settings.m_pfnServerHandler = [](Kovan_Message* message) {
    if (message->m_uId == 55 && buffer != nullptr) {
      Kovan_Level_SaveState(*buffer);
      buffer = nullptr;
    }
    return true;
  };
  ASSERT_TRUE(Kovan_Net_SessionStart(settings));
  Kovan_EventSystem& events = Kovan_EventSystem_Global();
  events.AddDelayed(Delayed(50, 10.0f), 0, 0, 0.0f);
  events.AddDelayed(Delayed(51, 20.0f), 0, 1, 0.0f);
  for (uint32_t i = 0; i < 3; ++i) events.AddDelayed(Delayed(55, 0.1f), 0, 2 + i, 0.0f);
  events.UpdateDelayed(0.5f);
  ASSERT_EQ(buffer, nullptr);
  events.ClearDelayed();
  ASSERT_TRUE(Kovan_Level_RestoreState(m_xBuffer, false));
  EXPECT_EQ(events.GetWaitingCount(), 5);
}

TEST_F(Kovan_LevelStateTest, HeaderCheckIgnoresCaseOfTheFirstFiveLetters) {
  // Five letters are compared and the three bytes after them may be anything; a text shorter than
  // the header fails. The passing cases also show that a header with no chunk behind it restores
  // successfully.
  for (const auto& [text, passes] : {std::pair<const char*, bool>{"kOvAnXYZ", true}, {"KOVANxyz", true},
                                     {"Kovax   ", false}, {"Kov", false}}) {
    Kovan_FixedMemoryBuffer buffer(64);
    buffer.BeginWrite(false);
    buffer.Write(text, std::strlen(text));
    EXPECT_EQ(Kovan_Level_RestoreState(buffer, false), passes) << text;
  }
}

TEST_F(Kovan_LevelStateTest, UnknownChunkThatTheGameRefusesEndsTheRestore) {
  Kovan_FileOutputStream stream(&m_xBuffer);
  stream.BeginChunkWrite(Kovan_MakeChunkType("ABCD"), 0, 0);
  stream.EndChunkWrite();
  // Added so that the SMGM chunk has a record to hold, then cleared after writing. A waiting count
  // of 0 at the end therefore means that the chunk after ABCD was not read.
  Kovan_EventSystem_Global().AddDelayed(Delayed(30, 2.0f), 0, 0, 0.0f);
  Kovan_ChunkWriter_SMGM(stream);
  m_xBuffer.WriteEndMarker();
  Kovan_EventSystem_Global().ClearDelayed();
  ASSERT_TRUE(Kovan_Level_RestoreState(m_xBuffer, false));
  EXPECT_EQ(Kovan_EventSystem_Global().GetWaitingCount(), 0);
}

TEST_F(Kovan_LevelStateTest, ZoneChunkOfAnotherLevelIsRefused) {
  Kovan_FileOutputStream stream(&m_xBuffer);
  stream.BeginChunkWrite(Kovan_MakeChunkType("SBIG"), 0, 0);
  // Claims three zones where the linked level has two. No flag is taken over, not even for the two
  // that exist.
  stream.WriteInt32(3).WriteUInt32(7).WriteUInt32(7).WriteUInt32(7);
  stream.EndChunkWrite();
  m_xBuffer.WriteEndMarker();
  ASSERT_TRUE(Kovan_Level_RestoreState(m_xBuffer, false));
  EXPECT_EQ(g_auZoneFlags[0], 5u);
}

TEST_F(Kovan_LevelStateTest, LevelWithoutZonesOrPendingMessagesWritesNeitherChunk) {
  // Takes away the links made by SetUp. With no entities and no delayed records either, the end
  // marker follows the header directly.
  Kovan_World_ClearLevelStateLink();
  ASSERT_TRUE(Kovan_Level_SaveState(m_xBuffer));
  bool marker = false;
  EXPECT_TRUE(ChunkOrder(&marker).empty());
  EXPECT_TRUE(marker);
}

}  // namespace

namespace {

TEST_F(Kovan_LevelStateTest, ChunkClaimingMoreThanTheBufferEndsTheRestoreUnread) {
  Kovan_ByteWriter chunk;
  // Written raw so that the size field can lie. Guid and type are ones a restore would otherwise
  // accept, so the missing entity shows that the size alone stops it.
  chunk.Raw({'E', 'N', 'T', 'I'}).U32(0x7FFFFFF0).U32(0).U32(0).U32(150000).U32(kSavedType);
  m_xBuffer.Write(chunk.Bytes().data(), chunk.Size());
  m_xBuffer.WriteEndMarker();
  ASSERT_TRUE(Kovan_Level_RestoreState(m_xBuffer, false));
  EXPECT_EQ(Kovan_Entity_FindServer(150000), nullptr);
}

TEST_F(Kovan_LevelStateTest, SnapshotWrittenByTheToolsRestoresEntitiesAndRecords) {
  Kovan_ChunkWriter chunks;
  Kovan_DelayedChunk_Add(chunks, {Kovan_DelayedRecordDesc{{50, 0, 1.0f, 1.0f, 0, {9, 8, 7}}, 0.5f, 150000}});
  Kovan_ByteWriter record;
  // The layout SavedEntity::Read expects: the server entity's record, then the value, here 12.
  record.Raw(Kovan_EntityRecord_Write(Kovan_EntityRecordDesc{})).I32(12);
  Kovan_EntityChunk_Add(chunks, 0, 150007, kSavedType, record.Bytes());
  Kovan_LevelStateChunk_AddZones(chunks, {8, 9});
  const Kovan_Bytes snapshot = Kovan_LevelState_Finish(chunks);
  Kovan_FixedMemoryBuffer buffer(snapshot.size());
  // No header from the buffer this time, since the snapshot bytes bring their own.
  buffer.BeginWrite(false);
  buffer.Write(snapshot.data(), snapshot.size());
  ASSERT_TRUE(Kovan_Level_RestoreState(buffer, true));
  auto* entity = dynamic_cast<SavedEntity*>(Kovan_Entity_FindServer(150007));
  ASSERT_NE(entity, nullptr);
  EXPECT_EQ(entity->m_iValue, 12);
  EXPECT_EQ(Kovan_EventSystem_Global().GetWaitingCount(), 1);
  EXPECT_EQ(g_auZoneFlags[1], 9u);
}

}  // namespace

namespace {

TEST_F(Kovan_LevelStateTest, RestoreWithoutResetKeepsTheRunningLevelAndAddsOnlyWhatIsMissing) {
  new SavedEntity(150000, 4);
  new SavedEntity(150001, 5);
  ASSERT_TRUE(Kovan_Level_SaveState(m_xBuffer));
  // One entity now differs from its saved value of 4 and the other is gone. Without a reset the
  // restore must leave the first at 40 and make only the second again, with its saved 5.
  dynamic_cast<SavedEntity*>(Kovan_Entity_FindServer(150000))->m_iValue = 40;
  delete Kovan_Entity_FindServer(150001);
  Steps().clear();
  ASSERT_TRUE(Kovan_Level_RestoreState(m_xBuffer, false));
  EXPECT_TRUE(Steps().empty()) << "no reset";
  EXPECT_EQ(dynamic_cast<SavedEntity*>(Kovan_Entity_FindServer(150000))->m_iValue, 40) << "kept, not replaced";
  ASSERT_NE(Kovan_Entity_FindServer(150001), nullptr);
  EXPECT_EQ(dynamic_cast<SavedEntity*>(Kovan_Entity_FindServer(150001))->m_iValue, 5);
}

}  // namespace
