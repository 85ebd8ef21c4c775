/*
 * Builds waypoint blocks in memory with the block writer, loads them for a graph of four nodes and
 * checks what the manager then answers about cover, sight, light and groups. The manager is
 * reached through free functions and keeps its data between calls, so the fixture frees it and
 * resets its two switches after each case. The same two-node block serves most cases, each
 * changing only the part it is about. Range queries turn a direction into one of eight octants
 * first, so the octant mapping is checked on its own before the cases that depend on it.
 */
#include "game/ai/BH_WaypointManager.h"

#include <gtest/gtest.h>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "tools/chunks/Kovan_WaypointBlockWriter.h"

namespace {

constexpr uint32_t kGraphNodes = 4;

// Node n's cover in octant k is 10 n + k, its sight 100 + 10 n + k.
std::array<uint8_t, 16> RangesOfNode(uint8_t node) {
  // Cover fills bytes 0 to 7 and sight bytes 8 to 15. Node 1 gets cover 10 to 17 and sight 110 to
  // 117, so an answer from the wrong node, octant or half has a different value. The byte holds
  // this only up to node 14, whose last sight value is 247.
  std::array<uint8_t, 16> ranges{};
  for (uint8_t k = 0; k < 8; ++k) {
    ranges[k] = static_cast<uint8_t>(10 * node + k);
    ranges[8 + k] = static_cast<uint8_t>(100 + 10 * node + k);
  }
  return ranges;
}

// The light arrays and the ranges all run parallel to the nodes, so a case that changes the node
// count must resize all three. Group 5 has two values and group 6 none.
Kovan_WaypointBlockDesc TwoNodes(uint32_t version) {
  Kovan_WaypointBlockDesc block;
  block.m_uVersion = version;
  block.m_auDynamicLight = {7, 8};
  block.m_auStaticLight = {1, 2};
  block.m_axGroups = {{5, {50, 51}}, {6, {}}};
  block.m_axRanges = {RangesOfNode(0), RangesOfNode(1)};
  return block;
}

class WaypointManagerTest : public testing::Test {
 protected:
  void TearDown() override {
    // Freeing the data is not relied on to reset the lock and the none-group switch, so both go
    // back to off here; left on, they would change what later cases find and remove.
    BH_WaypointManager_Free();
    BH_WaypointManager_SetGroupsLocked(false);
    BH_WaypointManager_SetNoneGroupAllowed(false);
  }

  // Loads the block and tells how far the reader went.
  bool Load(const Kovan_Bytes& bytes, int64_t* readTo = nullptr) {
    Kovan_BufferStream stream(static_cast<const void*>(bytes.data()), bytes.size());
    const bool loaded = BH_WaypointManager_LoadForNodes(stream, kGraphNodes);
    // The position is reported for a refused block too.
    if (readTo != nullptr) *readTo = stream.Tell();
    return loaded;
  }
  bool Load(const Kovan_WaypointBlockDesc& block) { return Load(Kovan_WaypointBlock_Write(block)); }
};

TEST(WaypointOctants, DirectionsFallInTheirOctantsClockwiseFromPlusZ) {
  struct Case {
    Kovan_Vector3 m_xDirection;
    int32_t m_iOctant;
  };
  // Octant k starts at k times 45 degrees from +z, turning towards +x, and owns its starting edge:
  // +x is exactly 90 degrees and gives 2. The 1.01 and 0.99 pairs sit just either side of a
  // diagonal, so {1, 0, 1.01} is still 0 while {1, 0, 0.99} is 1. Height is ignored, and a purely
  // vertical direction falls to 0.
  const Case cases[] = {
      {{-1, 0, 0}, 6},     {{1, 0, 0}, 2},       {{0, 0, -1}, 4},      {{0, 0, 1}, 0},
      {{0, 5, 0}, 0},      {{1, 0, 1.01f}, 0},   {{1, 0, 0.99f}, 1},   {{1, 0, -0.99f}, 2},
      {{1, 0, -1.01f}, 3}, {{-1, 0, -1.01f}, 4}, {{-1, 0, -0.99f}, 5}, {{-1, 0, 0.99f}, 6},
      {{-1, 0, 1.01f}, 7}, {{3, 9, 0}, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BH_Math_Octant(c.m_xDirection), c.m_iOctant)
        << c.m_xDirection.x << " " << c.m_xDirection.y << " " << c.m_xDirection.z;
  }
  // Each octant's centre direction lies in that octant.
  for (int32_t k = 0; k < 8; ++k) EXPECT_EQ(BH_Math_Octant(BH_Math_OctantDirection(k)), k);
  // Octant 0 is centred on 22.5 degrees, whose sine is 0.382683. Octant 5 is centred on 247.5
  // degrees, whose cosine is -0.382683.
  EXPECT_NEAR(BH_Math_OctantDirection(0).x, 0.382683f, 1e-5f);
  EXPECT_NEAR(BH_Math_OctantDirection(5).z, -0.382683f, 1e-5f);
}

TEST_F(WaypointManagerTest, RangesAnswerTheOctantOfTheDirectionForEveryVersion) {
  for (uint32_t version : {6u, 7u, 8u}) {
    ASSERT_TRUE(Load(TwoNodes(version))) << version;
    // Direction -x is octant 6, so node 1's cover is 10 + 6 = 16. Its sight towards +x, octant 2,
    // is 100 + 10 + 2 = 112.
    EXPECT_EQ(BH_WaypointManager_GetCoverRange(1, {-1, 0, 0}), 16.0f) << version;
    EXPECT_EQ(BH_WaypointManager_GetSightRange(1, {1, 0, 0}), 112.0f) << version;
    EXPECT_EQ(BH_WaypointManager_GetSightRange(0, {0, 0, -1}), 104.0f) << version;
    uint8_t dynamicLight = 0, staticLight = 0;
    ASSERT_TRUE(BH_WaypointManager_GetLight(1, &dynamicLight, &staticLight));
    EXPECT_EQ(dynamicLight, 8);
    EXPECT_EQ(staticLight, 2);
  }
}

TEST_F(WaypointManagerTest, MissingDataAndNodesOutsideItAnswerNeutralValues) {
  // Starts non-zero so that the check below proves the call writes a zero vector even with nothing
  // loaded.
  Kovan_Vector3 open{1, 1, 1};
  EXPECT_EQ(BH_WaypointManager_GetCoverRange(0, {1, 0, 0}), 0.0f);
  BH_WaypointManager_GetOpenDirection(0, &open);
  EXPECT_EQ(open.LengthSquared(), 0.0f);

  Kovan_WaypointBlockDesc noRanges = TwoNodes(6);
  // With the flag at 0 the nodes and their light still load, but no node has ranges, and a range
  // query answers 0.
  noRanges.m_uRangeFlag = 0;
  noRanges.m_axRanges.clear();
  ASSERT_TRUE(Load(noRanges));
  EXPECT_EQ(BH_WaypointManager_GetSummary().m_uNodes, 2u);
  EXPECT_EQ(BH_WaypointManager_GetSummary().m_uRangeNodes, 0u);
  EXPECT_EQ(BH_WaypointManager_GetSightRange(1, {1, 0, 0}), 0.0f);

  ASSERT_TRUE(Load(TwoNodes(7)));
  EXPECT_EQ(BH_WaypointManager_GetCoverRange(kBHWaypointNoNode, {1, 0, 0}), 0.0f);
  // Node 2 is inside the graph of four but just past the two nodes the block describes.
  EXPECT_EQ(BH_WaypointManager_GetCoverRange(2, {1, 0, 0}), 0.0f);
}

TEST_F(WaypointManagerTest, OpenDirectionIsTheFirstOctantOfLongestSight) {
  Kovan_WaypointBlockDesc block = TwoNodes(8);
  block.m_axRanges[0].fill(0);
  // Octants 3 and 6 tie at 40, so only a strictly longer sight may replace the one already found.
  block.m_axRanges[0][8 + 3] = 40;
  block.m_axRanges[0][8 + 6] = 40;
  ASSERT_TRUE(Load(block));
  Kovan_Vector3 open;
  BH_WaypointManager_GetOpenDirection(0, &open);
  EXPECT_EQ(BH_Math_Octant(open), 3);
}

TEST_F(WaypointManagerTest, GroupsKeepTheFirstOfAnIdAndNoneGroupsFollowTheVersion) {
  Kovan_WaypointBlockDesc block = TwoNodes(7);
  block.m_axGroups = {{5, {1}}, {5, {2}}, {kBHWaypointNoneGroup, {3}}, {kBHWaypointNoneGroup, {4}}};
  ASSERT_TRUE(Load(block));
  ASSERT_NE(BH_WaypointManager_FindGroup(5), nullptr);
  EXPECT_EQ(BH_WaypointManager_FindGroup(5)->m_auValues, std::vector<uint32_t>{1});
  EXPECT_EQ(BH_WaypointManager_FindGroup(kBHWaypointNoneGroup), nullptr);
  // The second group 5 is dropped at load, which leaves one 5 and two none groups. The none groups
  // count here although FindGroup hides them until they are allowed.
  EXPECT_EQ(BH_WaypointManager_GetSummary().m_iGroups, 3);  // both 999 groups are kept
  BH_WaypointManager_SetNoneGroupAllowed(true);
  ASSERT_NE(BH_WaypointManager_FindGroup(kBHWaypointNoneGroup), nullptr);
  EXPECT_EQ(BH_WaypointManager_FindGroup(kBHWaypointNoneGroup)->m_auValues, std::vector<uint32_t>{3});
  BH_WaypointManager_SetNoneGroupAllowed(false);

  block.m_uVersion = 6;
  ASSERT_TRUE(Load(block));
  EXPECT_EQ(BH_WaypointManager_GetSummary().m_iGroups, 1);  // version 6 drops them
}

TEST_F(WaypointManagerTest, RemovingWhileLockedOnlyHidesTheGroup) {
  ASSERT_TRUE(Load(TwoNodes(7)));
  // Both pointers are taken before the lock, because FindGroup(5) answers null once the group is
  // hidden. The second removal of five relies on the pointer staying usable while locked, and
  // answers false since the group is already hidden.
  const BH_WaypointGroup* five = BH_WaypointManager_FindGroup(5);
  const BH_WaypointGroup* six = BH_WaypointManager_FindGroup(6);
  BH_WaypointManager_SetGroupsLocked(true);
  EXPECT_TRUE(BH_WaypointManager_RemoveGroup(five));
  EXPECT_FALSE(BH_WaypointManager_RemoveGroup(five));
  EXPECT_EQ(BH_WaypointManager_FindGroup(5), nullptr);
  EXPECT_EQ(BH_WaypointManager_FindGroup(6), six);
  BH_WaypointManager_SetGroupsLocked(false);
  EXPECT_TRUE(BH_WaypointManager_RemoveGroup(six));
  EXPECT_EQ(BH_WaypointManager_FindGroup(6), nullptr);
  EXPECT_FALSE(BH_WaypointManager_RemoveGroup(nullptr));
}

TEST_F(WaypointManagerTest, TheReaderStopsAtThePadToFourBytes) {
  Kovan_WaypointBlockDesc block = TwoNodes(7);
  // Three nodes give six light bytes, which is not a multiple of four.
  block.m_auDynamicLight = {1, 2, 3};
  block.m_auStaticLight = {1, 2, 3};
  block.m_axRanges.push_back(RangesOfNode(2));
  Kovan_Bytes bytes = Kovan_WaypointBlock_Write(block);
  const size_t blockSize = bytes.size();
  // These bytes belong to whatever follows the block; a reader that ran past its padding would
  // report a position beyond blockSize.
  bytes.insert(bytes.end(), {0xAA, 0xBB, 0xCC, 0xDD});
  int64_t readTo = 0;
  ASSERT_TRUE(Load(bytes, &readTo));
  EXPECT_EQ(readTo, static_cast<int64_t>(blockSize));
  EXPECT_EQ(blockSize % 4, 0u);
  EXPECT_EQ(BH_WaypointManager_GetCoverRange(2, {0, 0, 1}), 20.0f);
}

// A damaged block is refused whole: what an earlier good block held is gone too.
TEST_F(WaypointManagerTest, BadCountsAndVersionsAreRefusedLeavingNoData) {
  struct Case {
    const char* m_pcName;
    Kovan_Bytes m_xBytes;
  };
  Kovan_WaypointBlockDesc tooManyNodes = TwoNodes(7);
  // All three arrays grow to five together, so the block is consistent in itself and only exceeds
  // the graph's four nodes.
  tooManyNodes.m_auDynamicLight.assign(kGraphNodes + 1, 0);
  tooManyNodes.m_auStaticLight.assign(kGraphNodes + 1, 0);
  tooManyNodes.m_axRanges.assign(kGraphNodes + 1, {});
  Kovan_WaypointBlockDesc version5 = TwoNodes(7);
  version5.m_uVersion = 5;
  const Kovan_Bytes good = Kovan_WaypointBlock_Write(TwoNodes(7));
  const Kovan_Bytes cut(good.begin(), good.end() - 8);
  // The hand-written blocks stop soon after the oversized count: one claims three nodes and
  // supplies a single byte. The counts must therefore be checked against the bytes that are left.
  const Case cases[] = {
      {"nodes beyond the graph", Kovan_WaypointBlock_Write(tooManyNodes)},
      {"version 5", Kovan_WaypointBlock_Write(version5)},
      {"a group count beyond the bytes", Kovan_ByteWriter().U32(7).U32(0).U32(0x10000000).Bytes()},
      {"a value count beyond the bytes",
       Kovan_ByteWriter().U32(7).U32(0).U32(1).U16(3).U16(900).U32(1).Bytes()},
      {"a node count beyond the bytes", Kovan_ByteWriter().U32(7).U32(3).U8(1).Bytes()},
      {"ranges cut short", cut},
  };
  for (const Case& c : cases) {
    // The good block is loaded again before each bad one; without it, the empty answers below
    // would prove nothing after the first round.
    ASSERT_TRUE(Load(good));
    EXPECT_FALSE(Load(c.m_xBytes)) << c.m_pcName;
    EXPECT_EQ(BH_WaypointManager_GetSummary().m_uNodes, 0u) << c.m_pcName;
    EXPECT_EQ(BH_WaypointManager_FindGroup(5), nullptr) << c.m_pcName;
  }
}

TEST_F(WaypointManagerTest, TheFrameTakesTheQueuedLightChanges) {
  // No block is loaded here, so the queue is taken by the update even without waypoint data.
  BH_WaypointManager_QueueLightChange(100);
  BH_WaypointManager_QueueLightChange(101);
  EXPECT_EQ(BH_WaypointManager_GetQueuedLightChanges(), 2);
  BH_WaypointManager_Update();
  EXPECT_EQ(BH_WaypointManager_GetQueuedLightChanges(), 0);
}

}  // namespace
