/*
 * Checks capsule volumes from the geometry of one capsule up to whole chunks loaded through the
 * dispatcher. Most tests build a level description with ThreeCapsules, turn it into bytes with the
 * writer, read those into a set and then query it or send it messages. Attached capsules get their
 * place from an entity lookup, which is global, as is the quiet flag of the load log, so the
 * fixtures set them up and put them back around each test. The loader tests use the global set
 * instead, which exists between the query system's init and shutdown.
 */
#include "engine/physics/queries/Kovan_CapsuleSet.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/physics/collision/Kovan_Physics_LoadLog.h"
#include "engine/physics/loaders/Kovan_AtrtChunkLoader.h"
#include "tests/files/chunks/Kovan_ChunkTestSupport.h"
#include "tools/physics/Kovan_AtrtWriter.h"

namespace {

// A capsule along x from 0 to 10 with radius 1.
Kovan_StaticCapsule AlongX() {
  // Only end B is set; end A at the origin and the radius of 1 come from the capsule's defaults,
  // so changing those defaults changes the expected answers below.
  Kovan_StaticCapsule capsule;
  capsule.m_xEndB = {10, 0, 0};
  return capsule;
}

struct SegmentCase {
  const char* name;
  Kovan_Vector3 start;
  Kovan_Vector3 direction;
  float length;
  bool touches;
};

class CapsuleSegmentTest : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(CapsuleSegmentTest, AnswersAsTheGeometrySays) {
  const SegmentCase& c = GetParam();
  EXPECT_EQ(AlongX().TouchesSegment(c.start, c.direction, c.length), c.touches);
}

// With radius 1, the segment rising from y = -5 meets the side after 4 units, so a length of 10
// touches and 3 does not. The parallel one at y = 0.5 meets the end sphere at x = -0.866, about
// 4.13 from its start, so 5 reaches it and 3 stops short. A segment that starts or ends inside
// touches too, even with no length.
INSTANTIATE_TEST_SUITE_P(
    Segments, CapsuleSegmentTest,
    ::testing::Values(SegmentCase{"CrossesTheSide", {5, -5, 0}, {0, 1, 0}, 10, true},
                      SegmentCase{"StopsShortOfTheSide", {5, -5, 0}, {0, 1, 0}, 3, false},
                      SegmentCase{"PassesBesideTheSide", {5, -5, 1.5f}, {0, 1, 0}, 10, false},
                      SegmentCase{"StartsInsidePointingAway", {5, 0.5f, 0}, {0, -1, 0}, 3, true},
                      SegmentCase{"ParallelReachesTheEndSphere", {-5, 0.5f, 0}, {1, 0, 0}, 5, true},
                      SegmentCase{"ParallelStopsBeforeTheEndSphere", {-5, 0.5f, 0}, {1, 0, 0}, 3, false},
                      SegmentCase{"ParallelOutsideTheRadius", {-5, 3, 0}, {1, 0, 0}, 30, false},
                      SegmentCase{"ParallelInsideWithNoLength", {5, 0.5f, 0}, {1, 0, 0}, 0, true},
                      SegmentCase{"EndsInsideTheCylinder", {5, -3, 0}, {0, 1, 0}, 2.5f, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CapsuleShapeTest, ShortAxisOrNoRadiusIsNeverTouchedBySegments) {
  Kovan_StaticCapsule point;
  point.m_xEndA = point.m_xEndB = {1, 1, 1};
  EXPECT_FALSE(point.TouchesSegment({1, -5, 1}, {0, 1, 0}, 10));
  // The box test still hits where the segment test refuses: the box's nearest corner is about 0.69
  // from the point, within the radius of 1.
  EXPECT_TRUE(point.TouchesBox({0.5f, 0.6f, 0.5f, 0.6f, 0.5f, 0.6f}));
  Kovan_StaticCapsule flat = AlongX();
  flat.m_fRadius = 0;
  EXPECT_FALSE(flat.TouchesSegment({5, -5, 0}, {0, 1, 0}, 10));
}

TEST(CapsuleShapeTest, ClosestAxisPointClampsByTheMargin) {
  const Kovan_StaticCapsule capsule = AlongX();
  float t = 0;
  float distance = 0;
  Kovan_Vector3 axisPoint;
  // The point projects to 14 on the axis, which ends at 10. The margin of 1 lets t go as far as
  // 11, and the distance is then taken from there: 3 along and 4 across give 5.
  capsule.ClosestAxisPoint({14, 4, 0}, 1, &t, &axisPoint, &distance, nullptr, true);
  EXPECT_FLOAT_EQ(t, 11);
  EXPECT_FLOAT_EQ(axisPoint.x, 11);
  EXPECT_FLOAT_EQ(distance, 5);
  EXPECT_TRUE(capsule.ContainsPoint({10.5f, 0.5f, 0}, 1, 0));
  // This point is only about 0.71 from the end of the axis, within the radius, yet it is refused:
  // without a margin, a point past the axis end is outside, so the round cap does not count here.
  EXPECT_FALSE(capsule.ContainsPoint({10.5f, 0.5f, 0}, 0, 0));
  EXPECT_FALSE(capsule.ContainsPoint({5, 1.5f, 0}, 0, 0));
  EXPECT_TRUE(capsule.ContainsPoint({5, 1.5f, 0}, 0, 2));
}

// The axis runs along z while the direction is along x, so a test can tell the stored direction
// from the axis.
Kovan_ToolCapsule ToolCapsule(uint32_t id, float x, uint32_t kind = 7) {
  Kovan_ToolCapsule capsule;
  capsule.m_uKind = kind;
  capsule.m_fRadius = 0.5f;
  capsule.m_xEndA = {x, 0, 0};
  capsule.m_xEndB = {x, 0, 4};
  capsule.m_uId = id;
  capsule.m_xDirection = {1, 0, 0};
  return capsule;
}

// A level of three static capsules at x = 0, 10, 20 (ids 100, 101, 102), the middle one
// with the links 5 and 6 of the pool, and one attached capsule (id 200) on entity 77.
Kovan_ToolAtrt ThreeCapsules(int32_t version) {
  Kovan_ToolAtrt atrt;
  atrt.m_iVersion = version;
  atrt.m_auLinkPool = {4, 5, 6};
  atrt.m_axStatic = {ToolCapsule(100, 0), ToolCapsule(101, 10), ToolCapsule(102, 20)};
  atrt.m_axStatic[1].m_uLinkCount = 2;
  // Starting at index 1 of the pool gives links 5 and 6 and would expose a reader that ignores the
  // first index.
  atrt.m_axStatic[1].m_uFirstLink = 1;
  // Bit 0 is clear, which makes this capsule disabled when the version carries flags.
  atrt.m_axStatic[2].m_uFlags = 0x10;
  Kovan_ToolCapsule attached = ToolCapsule(200, 0, 9);
  attached.m_uEntityId = 77;
  // The local ends are half as long as the plain ends, and it is the local ones that the entity's
  // position carries into the world.
  attached.m_xLocalEndA = {0, 0, 0};
  attached.m_xLocalEndB = {0, 0, 2};
  atrt.m_axAttached = {attached};
  return atrt;
}

bool EntityAtFifty(uint32_t entityId, Kovan_Vector3* position, Kovan_Matrix33* orientation) {
  // For any other entity the outputs stay untouched, so a caller must check the result before
  // using them.
  if (entityId != 77) return false;
  *position = {50, 0, 0};
  *orientation = Kovan_Matrix33::Identity();
  return true;
}

class CapsuleSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Kovan_Physics_SetLoadLogQuiet(true);
    Kovan_Capsule_SetEntityLookup(EntityAtFifty);
  }
  void TearDown() override {
    // The lookup outlives the fixture, so it is removed here to keep it from reaching later tests.
    Kovan_Capsule_SetEntityLookup(nullptr);
    Kovan_Physics_SetLoadLogQuiet(false);
  }

  // The version is handed over beside the body, so a test can read the same bytes under a version
  // of its choice.
  bool Read(const Kovan_ToolAtrt& atrt) { return ReadBytes(Kovan_AtrtWriter_Body(atrt), atrt.m_iVersion); }
  bool ReadBytes(const Kovan_Bytes& body, int32_t version) {
    Kovan_BufferStream stream(body.data(), body.size());
    return m_xSet.Read(stream, version, static_cast<int64_t>(body.size()));
  }

  std::vector<uint32_t> SegmentIds(const Kovan_Vector3& origin, const Kovan_Vector3& direction,
                                   float nearDistance, float farDistance, bool includeDisabled = false) {
    std::vector<uint32_t> ids;
    m_xSet.QuerySegment(origin, direction, nearDistance, farDistance, CollectId, &ids, includeDisabled);
    return ids;
  }
  std::vector<uint32_t> BoxIds(const Kovan_Bounds& box) {
    std::vector<uint32_t> ids;
    m_xSet.QueryBox(box, CollectId, &ids);
    return ids;
  }
  // Only the declared length is changed by extraBytes, not the buffer: -1 declares a payload that
  // ends inside a word. A positive value would declare bytes that were never written. The buffer
  // goes away on return, so links the set keeps must be its own copy.
  bool Send(uint32_t messageId, const std::vector<uint32_t>& words, int32_t extraBytes = 0) {
    Kovan_ByteWriter out;
    for (uint32_t word : words) out.U32(word);
    Kovan_CapsuleMessage message;
    message.m_uMessageId = messageId;
    message.m_puPayload = out.Bytes().data();
    message.m_uPayloadBytes = static_cast<uint32_t>(static_cast<int32_t>(out.Size()) + extraBytes);
    return m_xSet.HandleMessage(message);
  }
  // The id must exist, as the result of Find is used unchecked. A capsule without links may return
  // null, which becomes an empty list so that it compares equal to {}.
  std::vector<uint32_t> Links(uint32_t id) {
    const Kovan_Capsule* capsule = m_xSet.Find(id);
    const uint32_t* links = capsule->GetLinks();
    return links == nullptr ? std::vector<uint32_t>{}
                            : std::vector<uint32_t>(links, links + capsule->m_uLinkCount);
  }

  // Static, so that it can be passed as a plain function pointer with the list as user data. Ids
  // are stored in the order of the calls, and the tests compare that order.
  static void CollectId(void* user, const Kovan_Capsule* capsule) {
    static_cast<std::vector<uint32_t>*>(user)->push_back(capsule->m_uId);
  }

  Kovan_CapsuleSet m_xSet;
};

class CapsuleVersionTest : public CapsuleSetTest, public ::testing::WithParamInterface<int32_t> {};

// Each version adds to the one before: attached capsules from 4, the direction from 5, the flags
// from 6. Before 6 every static capsule is expected to have flags of 1, so the third one counts as
// enabled there.
TEST_P(CapsuleVersionTest, ReadsTheFieldsOfItsVersion) {
  const int32_t version = GetParam();
  ASSERT_TRUE(Read(ThreeCapsules(version)));
  ASSERT_EQ(m_xSet.GetStaticCount(), 3u);
  EXPECT_EQ(m_xSet.GetAttachedCount(), version >= 4 ? 1u : 0u);
  const Kovan_StaticCapsule& middle = m_xSet.GetStatic(1);
  EXPECT_EQ(middle.m_uKind, 7u);
  EXPECT_FLOAT_EQ(middle.m_fRadius, 0.5f);
  EXPECT_FLOAT_EQ(middle.m_xEndB.z, 4.0f);
  EXPECT_EQ(Links(101), (std::vector<uint32_t>{5, 6}));
  Kovan_Vector3 direction;
  middle.GetDirection(direction);
  EXPECT_FLOAT_EQ(direction.x, version >= 5 ? 1.0f : 0.0f);
  EXPECT_EQ(m_xSet.GetStatic(2).m_uFlags, version >= 6 ? 0x10u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Versions, CapsuleVersionTest, ::testing::Values(3, 4, 5, 6));

TEST_F(CapsuleSetTest, RefusedBodiesLeaveTheSetAsItWas) {
  ASSERT_TRUE(Read(ThreeCapsules(6)));
  EXPECT_FALSE(Read(ThreeCapsules(2)));
  Kovan_ToolAtrt linksPastPool = ThreeCapsules(6);
  // Three links from index 1 would need four pool entries, and the pool has three.
  linksPastPool.m_axStatic[0].m_uLinkCount = 3;
  linksPastPool.m_axStatic[0].m_uFirstLink = 1;
  EXPECT_FALSE(Read(linksPastPool));
  Kovan_Bytes cut = Kovan_AtrtWriter_Body(ThreeCapsules(6));
  cut.resize(cut.size() - 8);
  EXPECT_FALSE(ReadBytes(cut, 6));
  const Kovan_Bytes hugeCount = Kovan_Test_Words({0, 0x7FFFFFFF, 0});
  EXPECT_FALSE(ReadBytes(hugeCount, 6));
  const Kovan_Bytes negativeCount = Kovan_Test_Words({0, 0xFFFFFFFF, 0});
  EXPECT_FALSE(ReadBytes(negativeCount, 6));
  // The first read must survive all the refusals, its link pool included, so a body has to be
  // checked before the old content is given up.
  EXPECT_EQ(m_xSet.GetStaticCount(), 3u);
  EXPECT_EQ(Links(101), (std::vector<uint32_t>{5, 6}));
}

TEST_F(CapsuleSetTest, DuplicateIdsLeaveMessagesWithTheFirstCapsule) {
  Kovan_ToolAtrt atrt = ThreeCapsules(6);
  atrt.m_axStatic[2].m_uId = 100;
  atrt.m_axStatic[1].m_uId = kKovanNoneId;
  ASSERT_TRUE(Read(atrt));
  EXPECT_EQ(m_xSet.Find(100), &m_xSet.GetStatic(0));
  EXPECT_EQ(m_xSet.Find(kKovanNoneId), &m_xSet.GetStatic(1));
  // The words are mask, value, count and id: bit 0 is cleared on the first capsule with id 100,
  // and the third, which shares the id, must keep its flags.
  ASSERT_TRUE(Send(KOVAN_MSG_CAPSULE_FLAGS, {1, 0, 1, 100}));
  EXPECT_FALSE(m_xSet.GetStatic(0).IsEnabled());
  EXPECT_EQ(m_xSet.GetStatic(2).m_uFlags, 0x10u);
}

TEST_F(CapsuleSetTest, SegmentQueriesFollowNearFarAndTheEnabledFlag) {
  ASSERT_TRUE(Read(ThreeCapsules(6)));
  // Along x at z = 2 through all three; the third is disabled (its flags are 0x10).
  EXPECT_EQ(SegmentIds({-5, 0, 2}, {1, 0, 0}, 0, 30), (std::vector<uint32_t>{100, 101}));
  EXPECT_EQ(SegmentIds({-5, 0, 2}, {1, 0, 0}, 0, 30, true).size(), 3u);
  // Starting 10 along puts the near end at x = 5, already past the first capsule, which ends at
  // 0.5.
  EXPECT_EQ(SegmentIds({-5, 0, 2}, {1, 0, 0}, 10, 30), (std::vector<uint32_t>{101}));
  // No length: only what holds the start (x = 10 after moving 15 forward); far before
  // near reaches nothing.
  EXPECT_EQ(SegmentIds({-5, 0, 2}, {1, 0, 0}, 15, 15), (std::vector<uint32_t>{101}));
  EXPECT_TRUE(SegmentIds({-5, 0, 2}, {1, 0, 0}, 15, 5).empty());
  Kovan_Matrix33 facing;
  // The query runs along the column with index 2. A far distance of 8 ends it at x = 3, so only
  // the capsule at 0 is reached.
  facing.SetColumn(2, {1, 0, 0});
  std::vector<uint32_t> ids;
  m_xSet.QuerySegmentAlongMatrix({-5, 0, 2}, facing, 0, 8, CollectId, &ids, false);
  EXPECT_EQ(ids, (std::vector<uint32_t>{100}));
}

TEST_F(CapsuleSetTest, AttachedCapsulesFollowTheirEntity) {
  ASSERT_TRUE(Read(ThreeCapsules(6)));
  // The static capsules end at x = 20.5, so an answer between 45 and 55 can only come from the
  // attached one at its entity's x = 50.
  EXPECT_EQ(SegmentIds({45, 0, 1}, {1, 0, 0}, 0, 10), (std::vector<uint32_t>{200}));
  EXPECT_EQ(BoxIds({49, 51, -1, 1, 0, 1}), (std::vector<uint32_t>{200}));
  Kovan_Vector3 direction;
  m_xSet.GetAttached(0).GetDirection(direction);
  EXPECT_FLOAT_EQ(direction.x, 1.0f);
}

TEST_F(CapsuleSetTest, AttachedCapsulesOfAMissingEntityAreNotReported) {
  Kovan_Capsule_SetEntityLookup(nullptr);
  ASSERT_TRUE(Read(ThreeCapsules(6)));
  EXPECT_TRUE(SegmentIds({45, 0, 1}, {1, 0, 0}, 0, 10).empty());
  // The box covers everything, so the two answers are the enabled static capsules: the third is
  // disabled and the attached one has no entity to place it.
  EXPECT_TRUE(BoxIds({-1e6f, 1e6f, -1e6f, 1e6f, -1e6f, 1e6f}).size() == 2u);
}

TEST_F(CapsuleSetTest, BoxQueriesSkipDisabledCapsules) {
  ASSERT_TRUE(Read(ThreeCapsules(6)));
  EXPECT_EQ(BoxIds({9, 11, -1, 1, 1, 2}), (std::vector<uint32_t>{101}));
  EXPECT_TRUE(BoxIds({19, 21, -1, 1, 1, 2}).empty());
  EXPECT_TRUE(BoxIds({30, 31, -1, 1, 1, 2}).empty());
}

struct MessageCase {
  const char* name;
  uint32_t messageId;
  std::vector<uint32_t> words;
  int32_t extraBytes;
  bool accepted;
  // Both expected values are compared whether or not the message is accepted, so a refused message
  // must have changed nothing.
  uint32_t flagsOf100;
  std::vector<uint32_t> linksOf101;
};

class CapsuleMessageTest : public CapsuleSetTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(CapsuleMessageTest, ChangesOnlyWhatAWellFormedPayloadNames) {
  const MessageCase& c = GetParam();
  ASSERT_TRUE(Read(ThreeCapsules(6)));
  EXPECT_EQ(Send(c.messageId, c.words, c.extraBytes), c.accepted);
  EXPECT_EQ(m_xSet.Find(100)->m_uFlags, c.flagsOf100);
  EXPECT_EQ(Links(101), c.linksOf101);
}

const std::vector<uint32_t> kPooled = {5, 6};

// Flag messages hold mask, value, count and ids; link messages hold id, count and links. Under
// mask 0x3 and value 0x2, flags of 1 become 2. Unknown ids are passed over and the message still
// counts as accepted. The count must match the payload exactly. A count of 0xFFFFFFFF is a special
// trap: 12 bytes of header plus four per id wraps to 8 in 32 bits, less than the 16 bytes sent,
// and must still be refused.
INSTANTIATE_TEST_SUITE_P(
    Messages, CapsuleMessageTest,
    ::testing::Values(
        MessageCase{"FlagsSetUnderTheMask", 165, {0x3, 0x2, 2, 100, 555}, 0, true, 0x2, kPooled},
        MessageCase{"FlagsWithNoIds", 165, {0x3, 0x2, 0}, 0, true, 1, kPooled},
        MessageCase{"FlagsShortOfTheHeader", 165, {0x3, 0x2}, 0, false, 1, kPooled},
        MessageCase{"FlagsCountPastThePayload", 165, {0x3, 0x2, 3, 100}, 0, false, 1, kPooled},
        MessageCase{"FlagsHugeCount", 165, {0x3, 0x2, 0xFFFFFFFF, 100}, 0, false, 1, kPooled},
        MessageCase{"FlagsPayloadLongerThanItsCount", 165, {0x3, 0x2, 1, 100, 7}, 0, false, 1, kPooled},
        MessageCase{"FlagsPartWord", 165, {0x3, 0x2, 1, 100}, -1, false, 1, kPooled},
        MessageCase{"LinksReplaced", 177, {101, 3, 7, 8, 9}, 0, true, 1, {7, 8, 9}},
        MessageCase{"LinksCleared", 177, {101, 0}, 0, true, 1, {}},
        MessageCase{"LinksOfAnUnknownId", 177, {999999, 1, 7}, 0, true, 1, kPooled},
        MessageCase{"LinksShort", 177, {101}, 0, false, 1, kPooled},
        MessageCase{"LinksCountPastThePayload", 177, {101, 4, 7, 8}, 0, false, 1, kPooled},
        MessageCase{"LinksPayloadLongerThanItsCount", 177, {101, 1, 7, 8}, 0, false, 1, kPooled},
        MessageCase{"AnotherMessageId", 164, {0x3, 0x2, 1, 100}, 0, false, 1, kPooled}),
    [](const auto& info) { return std::string(info.param.name); });

// The first message replaces links that lie in the pool, the second replaces the copy made by the
// first. Only that copy may be freed on its own; the pool is shared by the capsules.
TEST_F(CapsuleSetTest, LinksReplacedTwiceFreeTheirEarlierCopy) {
  ASSERT_TRUE(Read(ThreeCapsules(6)));
  ASSERT_TRUE(Send(KOVAN_MSG_CAPSULE_LINKS, {101, 2, 1, 2}));
  ASSERT_TRUE(Send(KOVAN_MSG_CAPSULE_LINKS, {101, 1, 3}));
  EXPECT_EQ(Links(101), (std::vector<uint32_t>{3}));
  // The level reset frees the message's copy with the capsules (the sanitiser checks).
  m_xSet.Clear();
  EXPECT_EQ(m_xSet.Find(101), nullptr);
  EXPECT_EQ(m_xSet.GetStaticCount(), 0u);
}

class AtrtLoaderTest : public Kovan_ChunkTest {
 protected:
  void SetUp() override {
    Kovan_ChunkTest::SetUp();
    Kovan_Physics_SetLoadLogQuiet(true);
    // The base fixture comes up first and the query system last, and TearDown undoes them in
    // reverse. Init must come before a load, which needs the global set to fill.
    Kovan_PhysicsQuery_Init();
  }
  void TearDown() override {
    Kovan_PhysicsQuery_Shutdown();
    Kovan_Physics_SetLoadLogQuiet(false);
    Kovan_ChunkTest::TearDown();
  }
};

TEST_F(AtrtLoaderTest, LevelCapsulesLoadThroughTheDispatcherAndResetClearsThem) {
  Kovan_ChunkWriter chunks;
  Kovan_AtrtWriter_Add(chunks, ThreeCapsules(6));
  ASSERT_TRUE(Load(chunks));
  Kovan_CapsuleSet* set = Kovan_CapsuleSet::Get();
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->GetStaticCount(), 3u);
  EXPECT_NE(set->Find(200), nullptr);
  // Reset empties the set but keeps the object, so the pointer fetched earlier is still used
  // afterwards.
  Kovan_PhysicsQuery_Reset();
  EXPECT_EQ(set->GetStaticCount(), 0u);
  EXPECT_EQ(set->Find(200), nullptr);
}

// The refused chunk must not fail the load or shift the reading of what follows. A count of 1
// shows that the second chunk alone was taken, as the first would have brought three.
TEST_F(AtrtLoaderTest, AnUnsupportedVersionIsSkippedAndTheNextChunkStillLoads) {
  Kovan_ChunkWriter chunks;
  Kovan_AtrtWriter_Add(chunks, ThreeCapsules(2));
  Kovan_ToolAtrt single = ThreeCapsules(4);
  single.m_axStatic.resize(1);
  Kovan_AtrtWriter_Add(chunks, single);
  ASSERT_TRUE(Load(chunks));
  EXPECT_EQ(Kovan_CapsuleSet::Get()->GetStaticCount(), 1u);
}

}  // namespace
