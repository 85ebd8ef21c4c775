/*
 * Builds trees with the tool's builder, passes them through bytes into the runtime reader, and
 * checks what box and ray queries report. Expected results come from plain loops over the items,
 * from a second walk written here, or from numbers worked out by hand. A leaf's number is the
 * index of its item in the list given to the builder. Node boxes are stored coarsely, so a query
 * may report leaves whose items it misses; the tests allow for that where it matters.
 */
#include <algorithm>
#include <vector>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "tests/physics/collision/Kovan_CollisionTestSupport.h"
#include "tools/physics/Kovan_AabbTreeBuilder.h"
#include "tools/physics/Kovan_Xoshiro256.h"

namespace {

// Reads a tree written by the builder.
void LoadTree(Kovan_Collision_AabbTree& tree, const Kovan_ToolAabbTree& built) {
  // A gtest ASSERT leaves by a plain return, so this function has to stay void, and a failure ends
  // only this helper, not the test that called it.
  Kovan_ByteWriter out;
  Kovan_AabbTreeBuilder_Write(out, built);
  Kovan_BufferStream stream(out.Bytes().data(), out.Size());
  ASSERT_TRUE(tree.ReadFromStream(stream, static_cast<int64_t>(out.Size())));
}

std::vector<uint32_t> BoxLeaves(const Kovan_Collision_AabbTree& tree, const Kovan_Bounds& query) {
  std::vector<uint32_t> leaves;
  auto visit = [&leaves](uint32_t leaf) { leaves.push_back(leaf); };
  tree.QueryBox(query, visit, 0);
  return leaves;
}

// A byte moves one face inward by byte/127 of the parent's width: a positive one raises the
// minimum, a negative one lowers the maximum. With the width of 2 used here, 64 gives -1 + 2 *
// 64/127 = 0.00787, and -128 gives 1 - 2 * 128/127 = -1.01575, slightly past the opposite face.
struct ByteCase {
  int8_t m_iByte;
  float m_fMin;
  float m_fMax;
};

class Kovan_AabbNodeByteTest : public ::testing::TestWithParam<ByteCase> {};

TEST_P(Kovan_AabbNodeByteTest, MovesOneFaceOfTheChild) {
  const ByteCase& c = GetParam();
  Kovan_Collision_AabbNode node{{c.m_iByte, 0, 0, 0, 0, 0}};
  // Both boxes go in as the parent's box and are narrowed in place. Only byte 0 is set, which
  // belongs to the first child's x range, so the second child must come out unchanged.
  Kovan_Bounds first{-1, 1, 0, 2, 0, 2};
  Kovan_Bounds second = first;
  Kovan_Collision_AabbTree::DecodeChildBoxes(node, first, second);
  EXPECT_FLOAT_EQ(first.minX, c.m_fMin);
  EXPECT_FLOAT_EQ(first.maxX, c.m_fMax);
  EXPECT_FLOAT_EQ(second.minX, -1.0f);
  EXPECT_FLOAT_EQ(second.maxX, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(EdgeBytes, Kovan_AabbNodeByteTest,
                         ::testing::Values(ByteCase{0, -1, 1}, ByteCase{127, 1, 1}, ByteCase{-127, -1, -1},
                                           ByteCase{-128, -1, -1.0157480f}, ByteCase{64, 0.00787401f, 1}));

// The check goes one way: each item that overlaps the query must be among the leaves found, while
// extra leaves are accepted. The fixed seed makes a failure repeatable.
TEST(Kovan_AabbTreeTest, BuilderBoxesContainTheirItemsAndEveryOverlapIsFound) {
  Kovan_Xoshiro256 random(7);
  std::vector<Kovan_Bounds> items;
  for (int i = 0; i < 777; ++i) {
    const Kovan_Vector3 c{random.InRange(-50, 50), random.InRange(-5, 5), random.InRange(-50, 50)};
    const Kovan_Vector3 h{random.InRange(0, 2), random.InRange(0, 2), random.InRange(0, 2)};
    items.push_back(Kovan_Bounds::FromMinMax(c - h, c + h));
  }
  Kovan_Collision_AabbTree tree;
  LoadTree(tree, Kovan_AabbTreeBuilder_Build(items));
  ASSERT_EQ(tree.GetLeafCount(), items.size());
  for (int q = 0; q < 200; ++q) {
    const Kovan_Vector3 c{random.InRange(-50, 50), random.InRange(-5, 5), random.InRange(-50, 50)};
    const Kovan_Bounds query =
        Kovan_Bounds::FromMinMax(c - Kovan_Vector3{3, 3, 3}, c + Kovan_Vector3{3, 3, 3});
    std::vector<uint32_t> found = BoxLeaves(tree, query);
    // binary_search below needs sorted input, and the walk does not report leaves by number.
    std::sort(found.begin(), found.end());
    for (uint32_t i = 0; i < items.size(); ++i) {
      if (items[i].Overlaps(query)) {
        EXPECT_TRUE(std::binary_search(found.begin(), found.end(), i)) << i;
      }
    }
  }
}

// Overlap includes touching faces, so a query at x = 1 reaches the box that ends there. The second
// query lies in the gap from 1 to 2. The root is 3 wide, so a stored face is off by at most about
// 3/127 = 0.024, too little to reach 1.5 or 1.9.
TEST(Kovan_AabbTreeTest, QueryTouchingAChildFaceReachesItsLeaf) {
  Kovan_Collision_AabbTree tree;
  LoadTree(tree, Kovan_AabbTreeBuilder_Build({{0, 1, 0, 1, 0, 1}, {2, 3, 0, 1, 0, 1}}));
  EXPECT_EQ(BoxLeaves(tree, {1, 1, 0.5f, 0.5f, 0.5f, 0.5f}), std::vector<uint32_t>{0});
  EXPECT_EQ(BoxLeaves(tree, {1.5f, 1.9f, 0, 1, 0, 1}), std::vector<uint32_t>{});
}

// The leaves in the order the depth-first walk finds them: a second child that is a
// leaf is found before the first child's subtree, an inner second child after it.
void FindOrder(const Kovan_Collision_AabbTree& tree, uint32_t node, const Kovan_Bounds& box,
               const Kovan_Bounds& q, std::vector<uint32_t>& found) {
  Kovan_Bounds first = box;
  Kovan_Bounds second = box;
  Kovan_Collision_AabbTree::DecodeChildBoxes(tree.GetNodes()[node], first, second);
  const uint32_t n = tree.GetNodeCount();
  // Children are found by number alone: node k has 2k + 1 and 2k + 2, and numbers from n upwards
  // are leaves. With n = 2, node 0 has node 1 and leaf 0, and node 1 has leaves 1 and 2. The tree
  // needs at least one node for this walk.
  const uint32_t a = 2 * node + 1;
  const uint32_t b = a + 1;
  const bool secondInner = b < n && q.Overlaps(second);
  if (q.Overlaps(second) && !secondInner) found.push_back(b - n);
  if (q.Overlaps(first)) {
    if (a < n) {
      FindOrder(tree, a, first, q, found);
    } else {
      found.push_back(a - n);
    }
  }
  if (secondInner) FindOrder(tree, b, second, q, found);
}

TEST(Kovan_AabbTreeTest, BoxQueryOverMoreThan1024LeavesReportsEachBatchLastFoundFirst) {
  std::vector<Kovan_Bounds> items;
  for (int i = 0; i < 1500; ++i) {
    const float x = static_cast<float>(i);
    items.push_back({x, x + 0.5f, 0, 1, 0, 1});
  }
  Kovan_Collision_AabbTree tree;
  LoadTree(tree, Kovan_AabbTreeBuilder_Build(items));
  const Kovan_Bounds all{-1, 1600, -1, 2, -1, 2};
  std::vector<uint32_t> found;
  FindOrder(tree, 0, tree.GetRootBox(), all, found);
  ASSERT_EQ(found.size(), 1500u);
  // Leaves are handed over in batches of 1024, each backwards. The first part runs from
  // found[1023] down to found[0], the second from found[1499] down to found[1024].
  std::vector<uint32_t> expected(found.rend() - 1024, found.rend());
  expected.insert(expected.end(), found.rbegin(), found.rend() - 1024);
  std::vector<uint32_t> reported;
  auto visit = [&reported](uint32_t leaf) { reported.push_back(leaf); };
  tree.QueryBox(all, visit, 1);
  EXPECT_EQ(reported, expected);
}

struct ColumnCase {
  const char* m_pszName;
  Kovan_Vector3 m_xDirection;
  bool m_bEntersNarrowBox;
};

class Kovan_AabbColumnTest : public ::testing::TestWithParam<ColumnCase> {};

// The box lies above the origin's column but not on it: the slab test of a slightly
// tilted ray still enters it; the column test of an exact +y ray does not.
TEST_P(Kovan_AabbColumnTest, OnlyExactPlusYUsesTheColumnTest) {
  // At y = 9 the tilted ray is at x = 0.127, inside 0.05 to 0.2, while the exact one stays at x =
  // 0. Since 0.05 is also the root's minimum and child boxes only shrink from their parent, coarse
  // storage cannot bring the box over the column.
  const ColumnCase& c = GetParam();
  Kovan_Collision_AabbTree tree;
  LoadTree(tree, Kovan_AabbTreeBuilder_Build({{0.05f, 0.2f, 9, 10, -0.1f, 0.3f}, {5, 6, 0, 1, 5, 6}}));
  std::vector<uint32_t> leaves;
  auto visit = [&leaves](uint32_t leaf) { leaves.push_back(leaf); };
  const float limit = 100.0f;
  tree.QueryRay({0, 0, 0}, c.m_xDirection, &limit, visit, 0);
  EXPECT_EQ(std::count(leaves.begin(), leaves.end(), 0u), c.m_bEntersNarrowBox ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Directions, Kovan_AabbColumnTest,
                         ::testing::Values(ColumnCase{"ExactPlusY", {0, 1, 0}, false},
                                           ColumnCase{"Tilted", {0.0141f, 0.9999f, 0.0}, true}),
                         [](const auto& info) { return std::string(info.param.m_pszName); });

// The float passed in is the limit on entry and the entry distance on success: 10 becomes 3. A
// start inside the box gives 0, and a box that begins beyond the limit is refused.
TEST(Kovan_AabbTreeTest, ColumnAndSlabTestsAgreeOnBoxesOnTheColumn) {
  const Kovan_Bounds box{-1, 1, 3, 4, -1, 1};
  float slab = 10.0f;
  float column = 10.0f;
  EXPECT_TRUE(Kovan_Collision_RayEntersBox({0, 0, 0}, {0, 1, 0}, box, &slab));
  EXPECT_TRUE(Kovan_Collision_ColumnEntersBox({0, 0, 0}, box, &column));
  EXPECT_FLOAT_EQ(slab, 3.0f);
  EXPECT_FLOAT_EQ(column, 3.0f);
  float inside = 10.0f;
  EXPECT_TRUE(Kovan_Collision_RayEntersBox({0, 3.5f, 0}, {1, 0, 0}, box, &inside));
  EXPECT_FLOAT_EQ(inside, 0.0f);
  float shortLimit = 2.0f;
  EXPECT_FALSE(Kovan_Collision_ColumnEntersBox({0, 0, 0}, box, &shortLimit));
}

TEST(Kovan_AabbTreeTest, RayWalkReportsNearerBoxesFirstAndHonoursALoweredLimit) {
  std::vector<Kovan_Bounds> items;
  for (int i = 0; i < 64; ++i) {
    const float z = static_cast<float>(i) * 2.0f;
    items.push_back({-1, 1, -1, 1, z, z + 1});
  }
  Kovan_Collision_AabbTree tree;
  LoadTree(tree, Kovan_AabbTreeBuilder_Build(items));
  std::vector<uint32_t> order;
  float limit = 1000.0f;
  auto visit = [&](uint32_t leaf) {
    order.push_back(leaf);
    // The walk was given a pointer to this limit, so the change takes effect at once. Box 11
    // starts at z = 22, 27 from the ray's start, so it must not be reported any more.
    if (leaf == 10) limit = items[10].minZ + 0.5f;  // a hit inside box 10 ends the walk
  };
  tree.QueryRay({0, 0, -5}, {0, 0, 1}, &limit, visit, 0);
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.front(), 0u);
  EXPECT_EQ(order.back(), 10u);
  // Item numbers grow with z, so sorted leaves mean nearest first.
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
}

TEST(Kovan_AabbTreeTest, ReaderRefusesRecordsThatDoNotFit) {
  Kovan_ByteWriter out;
  // The first word announces 1000, but after the next 24 bytes only 12 are left, room for two
  // nodes of six bytes. The reader has to refuse and leave the tree empty.
  out.U32(1000).Zeros(24).Zeros(12);
  Kovan_BufferStream stream(out.Bytes().data(), out.Size());
  Kovan_Collision_AabbTree tree;
  EXPECT_FALSE(tree.ReadFromStream(stream, static_cast<int64_t>(out.Size())));
  EXPECT_EQ(tree.GetNodeCount(), 0u);
}

// Only the root box holds absolute positions, so the offset shows there: minX 0 + 10 and maxY 1 +
// 20. Node bytes are fractions of the parent's box and must come back unchanged.
TEST(Kovan_AabbTreeTest, WriteAddsTheOffsetAndRoundTrips) {
  Kovan_Collision_AabbTree tree;
  LoadTree(tree, Kovan_AabbTreeBuilder_Build({{0, 1, 0, 1, 0, 1}, {2, 3, 0, 1, 0, 1}, {4, 5, 0, 1, 0, 1}}));
  Kovan_BufferStream written(256);
  ASSERT_TRUE(tree.Write(written, {10, 20, 30}));
  Kovan_BufferStream back(written.GetData(), static_cast<size_t>(written.Tell()));
  Kovan_Collision_AabbTree copy;
  ASSERT_TRUE(copy.ReadFromStream(back, written.Tell()));
  EXPECT_FLOAT_EQ(copy.GetRootBox().minX, 10.0f);
  EXPECT_FLOAT_EQ(copy.GetRootBox().maxY, 21.0f);
  EXPECT_EQ(copy.GetNodeCount(), 2u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(copy.GetNodes()[1].m_aiBytes[i], tree.GetNodes()[1].m_aiBytes[i]);
}

}  // namespace
