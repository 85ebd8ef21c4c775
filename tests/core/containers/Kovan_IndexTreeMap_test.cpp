/*
 * These tests check a search tree that maps 32-bit keys to small indices, drawn from an optional
 * index pool or else from the node count. Insert returns true when the key was already there and
 * writes the index in either case. Remove hands the index to the caller, who must release it to
 * the pool. A helper walks the nodes to verify key order and stored subtree sizes, and a long
 * random run is compared with an ordered map. The global random generator is reset around each
 * test of the fixture.
 */
#include "engine/core/containers/Kovan_IndexTreeMap.h"

#include "engine/core/math/Kovan_Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace {

class IndexTreeMap : public ::testing::Test {
 protected:
  // Reset before and after, so random state used up in one test does not carry over into another.
  void SetUp() override { Kovan_Random_ResetGlobal(); }
  void TearDown() override { Kovan_Random_ResetGlobal(); }

  // Checks the search order and every subtree size; returns the subtree's size.
  static int32_t CheckSubtree(const Kovan_IndexTreeMap::Node* node, uint64_t low, uint64_t high) {
    // The range is half open, low included and high excluded. Bounds are 64 bits wide because the
    // first high is 2^32, and because key + 1 for the largest key would wrap to 0 in 32 bits.
    if (node == nullptr) return 0;
    EXPECT_GE(node->m_uKey, low);
    EXPECT_LT(node->m_uKey, high);
    const int32_t size = CheckSubtree(node->m_pxLeft, low, node->m_uKey) +
                         CheckSubtree(node->m_pxRight, static_cast<uint64_t>(node->m_uKey) + 1, high) + 1;
    EXPECT_EQ(node->m_iSize, size) << "key " << node->m_uKey;
    return size;
  }

  void CheckTree(const Kovan_IndexTreeMap& map) {
    EXPECT_EQ(CheckSubtree(map.Root(), 0, uint64_t{1} << 32), map.Count());
  }
};

TEST_F(IndexTreeMap, PoolOfFourGivesIndicesThenMinusOne) {
  Kovan_IndexTreeMap map;
  ASSERT_TRUE(map.CreateIdPool(4));
  // Deliberately out of order and including a key above the signed range, to show that indices
  // follow the order of insertion and not that of the keys.
  const uint32_t keys[] = {0xDEAD, 7, 0x80000000u, 42, 99};
  const int32_t expected[] = {0, 1, 2, 3, -1};
  for (int i = 0; i < 5; ++i) {
    // 100 is no possible result here, so an index that Insert failed to write would be noticed.
    int32_t index = 100;
    EXPECT_FALSE(map.Insert(keys[i], &index)) << keys[i];
    EXPECT_EQ(index, expected[i]) << keys[i];
  }
  EXPECT_EQ(map.Count(), 5) << "an exhausted pool still adds the node";

  int32_t index = 100;
  EXPECT_TRUE(map.Insert(7, &index));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(map.FindIndex(42), 3);
  EXPECT_EQ(map.FindIndex(43), -1);
  CheckTree(map);
}

TEST_F(IndexTreeMap, WithoutPoolIndexIsNodeCount) {
  Kovan_IndexTreeMap map;
  int32_t index;
  for (uint32_t key = 10; key < 15; ++key) {
    EXPECT_FALSE(map.Insert(key, &index));
    // The index is the count before the new node is added: key 10 finds an empty tree and gets 0,
    // key 14 gets 4.
    EXPECT_EQ(index, static_cast<int32_t>(key - 10));
  }
  EXPECT_EQ(map.FindByIndex(3)->m_uKey, 13u);
  EXPECT_EQ(map.FindByIndex(9), nullptr);
}

TEST_F(IndexTreeMap, RemoveReturnsIndexAndCallerReleasesIt) {
  Kovan_IndexTreeMap map;
  ASSERT_TRUE(map.CreateIdPool(2));
  int32_t index;
  map.Insert(5, &index);
  map.Insert(6, &index);
  EXPECT_FALSE(map.Remove(7, &index));
  ASSERT_TRUE(map.Remove(5, &index));
  EXPECT_EQ(index, 0);
  EXPECT_EQ(map.FindIndex(5), -1);
  EXPECT_EQ(map.Count(), 1);
  EXPECT_EQ(map.IdPool()->TakenCount(), 2) << "Remove does not give the index back";

  // Index 0 stayed reserved until now. Once released it is the next one handed out, so key 8 takes
  // over the index of key 5.
  map.IdPool()->Release(index);
  map.Insert(8, &index);
  EXPECT_EQ(index, 0);
}

TEST_F(IndexTreeMap, ClearResetsPool) {
  Kovan_IndexTreeMap map;
  ASSERT_TRUE(map.CreateIdPool(3));
  EXPECT_FALSE(map.CreateIdPool(3)) << "one pool per map";
  int32_t index;
  map.Insert(1, &index);
  map.Insert(2, &index);
  map.Clear();
  EXPECT_EQ(map.Count(), 0);
  EXPECT_EQ(map.Root(), nullptr);
  // Two of the three indices were out before Clear; getting 0 and not 2 shows that the pool began
  // again.
  map.Insert(3, &index);
  EXPECT_EQ(index, 0);
}

TEST_F(IndexTreeMap, PoolOnlyOnEmptyMap) {
  Kovan_IndexTreeMap map;
  int32_t index;
  // This node has an index from the count, 0, which a pool added now would hand out a second time.
  map.Insert(1, &index);
  EXPECT_FALSE(map.CreateIdPool(4));
}

// Random inserts and removals against std::map: indices, order and subtree sizes.
TEST_F(IndexTreeMap, MatchesReferenceAndStaysShallowForSortedKeys) {
  Kovan_IndexTreeMap map;
  // Keys stay below 3000, so there are never more nodes than indices and -1 does not occur.
  ASSERT_TRUE(map.CreateIdPool(4096));
  std::map<uint32_t, int32_t> reference;
  std::mt19937 random(7);
  for (uint32_t key = 0; key < 2000; ++key) {
    int32_t index;
    ASSERT_FALSE(map.Insert(key, &index));
    reference[key] = index;
  }
  for (int step = 0; step < 3000; ++step) {
    // Keys below 2000 start out present and the rest absent, so both outcomes of Insert and Remove
    // are met.
    const uint32_t key = random() % 3000;
    int32_t index;
    if (random() % 2 == 0) {
      const bool present = map.Insert(key, &index);
      EXPECT_EQ(present, reference.count(key) == 1);
      // Compared before the assignment below overwrites the reference: inserting a known key must
      // report its old index and not draw a new one.
      if (present) {
        EXPECT_EQ(index, reference[key]);
      }
      reference[key] = index;
    } else if (map.Remove(key, &index)) {
      ASSERT_EQ(reference.count(key), 1u);
      EXPECT_EQ(index, reference[key]);
      reference.erase(key);
      // Without this the index would stay reserved. Its reuse by later keys is what puts the
      // lookup by index to the test.
      map.IdPool()->Release(index);
    } else {
      EXPECT_EQ(reference.count(key), 0u);
    }
  }
  ASSERT_EQ(map.Count(), static_cast<int32_t>(reference.size()));
  for (const auto& [key, index] : reference) {
    EXPECT_EQ(map.FindIndex(key), index);
    EXPECT_EQ(map.FindByIndex(index)->m_uKey, key);
  }
  CheckTree(map);

  int32_t depth = 0;
  // An explicit stack of nodes with their levels, the root being level 1, finds the deepest level
  // without recursion.
  std::vector<std::pair<const Kovan_IndexTreeMap::Node*, int32_t>> pending{{map.Root(), 1}};
  while (!pending.empty()) {
    auto [node, level] = pending.back();
    pending.pop_back();
    if (node == nullptr) continue;
    depth = std::max(depth, level);
    pending.push_back({node->m_pxLeft, level + 1});
    pending.push_back({node->m_pxRight, level + 1});
  }
  // The first 2000 keys came in ascending order, which in an unbalanced tree would form a chain
  // 2000 levels deep.
  EXPECT_LT(depth, 60) << "keys given in order still make a shallow tree";
}

}  // namespace
