/*
 * Checks the effect groups from their stored form to what they spawn. LoadGroups writes groups
 * into a chunk and loads it, which registers them by id; a spawn then calls the link's functions,
 * which record entries in a static list and count models. The tests compare that record with the
 * returned number of copies and with the expected ranges of position and velocity. The link has to
 * be set after the groups are initialised and before a spawn is recorded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/fx/Kovan_FXGroup.h"
#include "engine/fx/Kovan_RandomDirection.h"
#include "tests/fx/Kovan_FxTestSupport.h"
#include "tools/fx/Kovan_EnvironmentChunkWriter.h"

namespace {

struct Spawned {
  uint32_t m_uValue;
  Kovan_Vector3 m_xPosition;
  Kovan_Vector3 m_xVelocity;
};

// Static storage lets the link's lambdas, which capture nothing, reach the list; SetUp empties it
// so that no spawn carries over.
std::vector<Spawned>& Entries() {
  static std::vector<Spawned> entries;
  return entries;
}
int g_iModels = 0;

class FXGroups : public Kovan_FxTest {
 protected:
  void SetUp() override {
    Kovan_FxTest::SetUp();
    Entries().clear();
    g_iModels = 0;
    Kovan_FXGroup_Init();
    Kovan_FXGroup_SpawnLink link;
    link.spawnEntry = [](uint32_t value, const Kovan_Vector3& position, const Kovan_Matrix33&,
                         const Kovan_Vector3& velocity) { Entries().push_back({value, position, velocity}); };
    link.spawnModel = [](uint32_t, const Kovan_Vector3&, const Kovan_Matrix33&) { ++g_iModels; };
    Kovan_FXGroup_SetSpawnLink(link);
  }
  void TearDown() override {
    Kovan_FXGroup_SetSpawnLink({});
    Kovan_FXGroup_Shutdown();
    Kovan_FxTest::TearDown();
  }
  bool LoadGroups(std::initializer_list<Kovan_FXGroup> groups) {
    Kovan_ChunkWriter chunks;
    for (const Kovan_FXGroup& group : groups) Kovan_EnvChunk_AddFrag(chunks, group);
    return Load(chunks);
  }
};

Kovan_FXGroupEntry Entry(uint32_t value, uint32_t flags, int32_t count, Kovan_Vector3 offset = {}) {
  return {value, offset, flags, count};
}

TEST_F(FXGroups, TheFirstDefinitionOfAnIdWinsAndTheHeaderBitMakesAModelGroup) {
  // The second definition differs in its entries, their number and the model bit, so replacing or
  // merging the first would show in the checks below.
  ASSERT_TRUE(LoadGroups({{7, {Entry(11, 0, 1)}, true}, {7, {Entry(22, 0, 1), Entry(33, 0, 1)}, false}}));
  const Kovan_FXGroup* group = Kovan_FXGroup_Find(7);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(Kovan_FXGroup_Count(), 1);
  ASSERT_EQ(group->m_axEntries.size(), 1u);
  EXPECT_EQ(group->m_axEntries[0].m_uValue, 11u);
  EXPECT_TRUE(group->m_bModel);
  EXPECT_EQ(Kovan_FXGroup_Spawn(7, {}, {}, nullptr, nullptr, 1.0f), 1);
  EXPECT_EQ(g_iModels, 1);
  EXPECT_TRUE(Entries().empty());
  Kovan_FXGroup_Reset();
  EXPECT_EQ(Kovan_FXGroup_Find(7), nullptr);
}

TEST_F(FXGroups, AFlaggedEntryIsAnsweredButNeverSpawned) {
  // The entry asks for 4 copies, yet the flag alone keeps it from spawning; its value 99 is only
  // reported by FindFlagged. An empty group and a missing one both answer 0.
  ASSERT_TRUE(LoadGroups({{5, {Entry(99, kKovanFXGroupEntryFlagged, 4)}, false}, {6, {}, false}}));
  EXPECT_EQ(Kovan_FXGroup_Spawn(5, {}, {}, nullptr, nullptr, 1.0f), 0);
  EXPECT_EQ(Kovan_FXGroup_Spawn(1234, {}, {}, nullptr, nullptr, 1.0f), 0) << "a missing group";
  EXPECT_TRUE(Entries().empty());
  EXPECT_EQ(Kovan_FXGroup_FindFlagged(5), 99u);
  EXPECT_EQ(Kovan_FXGroup_FindFlagged(6), 0u);
  EXPECT_EQ(Kovan_FXGroup_FindFlagged(1234), 0u);
}

TEST_F(FXGroups, CopiesScatterWithinTheLooseRangeAndMoveAtTheGivenSpeedAroundTheDirection) {
  ASSERT_TRUE(LoadGroups({{1, {Entry(3, 0, 3)}, false}}));
  const Kovan_Vector3 point{10.0f, 20.0f, 30.0f}, direction{0.0f, 5.0f, 0.0f};
  EXPECT_EQ(Kovan_FXGroup_Spawn(1, point, {}, nullptr, &direction, 2.0f), 3);
  ASSERT_EQ(Entries().size(), 3u);
  for (const Spawned& s : Entries()) {
    const Kovan_Vector3 offset = s.m_xPosition - point;
    // Each axis is drawn on its own from -0.2 up to but not including 0.2, so the scatter fills a
    // cube, not a ball.
    for (float axis : {offset.x, offset.y, offset.z}) {
      EXPECT_GE(axis, -0.2f);
      EXPECT_LT(axis, 0.2f);
    }
    // The direction is added as given, not normalised: its length is 5, and what remains after
    // subtracting it has the speed, 2.
    EXPECT_NEAR((s.m_xVelocity - direction).Length(), 2.0f, 1e-5f);
  }
  EXPECT_NE(Entries()[0].m_xPosition.x, Entries()[1].m_xPosition.x);
  EXPECT_NE(Entries()[1].m_xPosition.x, Entries()[2].m_xPosition.x);
}

TEST_F(FXGroups, AFixedOffsetAndItsOutwardVelocityTurnWithTheOrientation) {
  ASSERT_TRUE(LoadGroups({{2, {Entry(4, kKovanFXGroupEntryFixedOffset, 1, {1.0f, 0.0f, 0.0f})}, false}}));
  Kovan_Matrix33 quarterTurn;  // x to y about z
  // The matrix multiplies column vectors, so the offset (1, 0, 0) becomes its first column, (0, 1,
  // 0), and the copy lands at y = 1 + 1 = 2.
  quarterTurn.m[0][0] = 0.0f, quarterTurn.m[0][1] = -1.0f, quarterTurn.m[1][0] = 1.0f, quarterTurn.m[1][1] = 0.0f;
  Kovan_FXGroup_Spawn(2, {1.0f, 1.0f, 1.0f}, quarterTurn, nullptr, nullptr, 0.5f);
  ASSERT_EQ(Entries().size(), 1u);
  EXPECT_NEAR(Entries()[0].m_xPosition.x, 1.0f, 1e-6f);
  EXPECT_NEAR(Entries()[0].m_xPosition.y, 2.0f, 1e-6f);
  // (1 +- 0.3, +-0.3, +-0.3) x 2 x 0.5, turned: mostly along +y.
  const Kovan_Vector3 v = Entries()[0].m_xVelocity;
  EXPECT_GE(v.y, 0.7f);
  EXPECT_LT(v.y, 1.3f);
  EXPECT_LE(std::fabs(v.x), 0.3f);
}

// The world objects' table of the entity case below: guid 1 a prop of group 1 with a box
// about its corner, guid 2 one of group 1 without a box, guid 3 a prop of no group.
bool FindResource(uint32_t guid, Kovan_FXGroup_EntityResource* out) {
  if (guid < 1 || guid > 3) return false;
  out->m_uGroupId = guid == 3 ? 0 : 1;
  out->m_bHasBox = guid == 1;
  // Filled in for guid 2 as well, so that case shows the box is ignored when m_bHasBox is false
  // and the loose range of 0.2 is used instead.
  out->m_xBox = {2.0f, 3.0f, 2.0f, 3.0f, 2.0f, 3.0f};
  out->m_xPosition = {100.0f, 0.0f, 0.0f};
  return true;
}

TEST_F(FXGroups, AnEntityScattersTheGroupOfItsResourceWithinItsBoxWhereItStands) {
  ASSERT_TRUE(LoadGroups({{1, {Entry(3, 0, 2)}, false}}));
  // Guid 3 has no group, guid 99 is refused by the lookup, and the last case has no lookup. They
  // spawn nothing, so their bounds are never read.
  const struct {
    uint32_t guid;
    bool withLookup;
    int32_t copies;
    float nearest, farthest;  // of each offset axis from the entity
  } kCases[] = {{1, true, 2, 2.0f, 3.0f},  {2, true, 2, -0.2f, 0.2f}, {3, true, 0, 0, 0},
                {99, true, 0, 0, 0},       {1, false, 0, 0, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "guid " << c.guid << (c.withLookup ? "" : " without the lookup"));
    Entries().clear();
    Kovan_FXGroup_SetEntityResourceLookup(c.withLookup ? FindResource : nullptr);
    EXPECT_EQ(Kovan_FXGroup_SpawnForEntity(c.guid, nullptr, 1.0f), c.copies);
    ASSERT_EQ(Entries().size(), static_cast<size_t>(c.copies));
    for (const Spawned& s : Entries()) {
      const Kovan_Vector3 offset = s.m_xPosition - Kovan_Vector3{100.0f, 0.0f, 0.0f};
      for (float axis : {offset.x, offset.y, offset.z}) {
        EXPECT_GE(axis, c.nearest);
        EXPECT_LT(axis, c.farthest);
      }
    }
  }
  // TearDown does not clear the lookup, so it is taken away here before the next test.
  Kovan_FXGroup_SetEntityResourceLookup(nullptr);
}

TEST_F(FXGroups, ABodyWhoseEntriesRunPastItIsRefusedAndRegistersNothing) {
  const Kovan_Bytes body = Kovan_EnvChunk_FragBody({8, {Entry(1, 0, 1), Entry(2, 0, 1)}, false});
  // The id and the count take the first 8 bytes, so the cuts fall before, within and just after
  // them, then inside the entries, the last one a single byte short.
  for (size_t cut : {size_t{0}, size_t{4}, size_t{8}, size_t{31}, body.size() - 1}) {
    Kovan_BufferStream stream(body.data(), cut);
    EXPECT_FALSE(Kovan_Frag_Read(stream, cut, 0)) << cut;
  }
  Kovan_ByteWriter huge;
  // The count claims 0x7FFFFFFF entries with only 24 bytes behind it. Multiplying such a count by
  // the entry size overflows 32 bits, so a bounds check done in that width could wrap and pass.
  huge.U32(9).I32(0x7FFFFFFF).Zeros(24);
  Kovan_BufferStream stream(huge.Bytes().data(), huge.Size());
  EXPECT_FALSE(Kovan_Frag_Read(stream, huge.Size(), 0));
  // Covers the cut bodies too: a refused read must not leave a partly read group behind.
  EXPECT_EQ(Kovan_FXGroup_Count(), 0);
}

TEST(FXGroupDirections, DirectionsOnTheSphereAreUnitVectors) {
  // Fixed seeds give the same 64 directions on every run.
  Kovan_Random generator(0x1234u, 0x5678u);
  for (int i = 0; i < 64; ++i) EXPECT_NEAR(Kovan_Random_DirectionOnSphere(generator).Length(), 1.0f, 1e-5f);
}

}  // namespace
