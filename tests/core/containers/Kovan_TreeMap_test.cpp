/*
 * These tests check an unbalanced search tree from unsigned 32-bit keys to values held in its
 * nodes, with an optional parent map for fallback lookups. Entries can be walked by ForEach,
 * children before their parent, or by an Iterator in key order. While either walk is open the map
 * refuses structural changes and queues erases, which are applied when the outermost walk ends.
 * Erasing a node with two children picks its replacement by whether the count is odd or even, so
 * tests check the shape of the tree as well as its contents. A random run against an ordered map
 * ties these rules together.
 */
#include "engine/core/containers/Kovan_TreeMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace {

using IntMap = Kovan_TreeMap<int32_t>;

// The remainder keeps the product inside 32 signed bits: 0xFFFFFFFF leaves 67295 and gives 672950.
int32_t ValueOf(uint32_t key) { return static_cast<int32_t>(key % 100000) * 10; }

void InsertAll(IntMap& map, const std::vector<uint32_t>& keys) {
  // A failed assertion here leaves just this helper, so the calling test carries on.
  for (uint32_t key : keys) ASSERT_NE(map.Insert(key, ValueOf(key)), nullptr) << key;
}

std::vector<uint32_t> KeysChildrenFirst(IntMap& map) {
  std::vector<uint32_t> keys;
  map.ForEach([&keys](uint32_t key, int32_t*) {
    keys.push_back(key);
    return true;
  });
  return keys;
}

TEST(TreeMap, FindsInsertedValuesAndRefusesDuplicates) {
  IntMap map;
  InsertAll(map, {50, 20, 80});
  ASSERT_NE(map.Find(20), nullptr);
  EXPECT_EQ(*map.Find(20), 200);
  EXPECT_EQ(map.Find(21), nullptr);
  // A refused duplicate gives null and not the existing entry, and the old value stays as it was.
  EXPECT_EQ(map.Insert(20, 7), nullptr);
  EXPECT_EQ(*map.Find(20), 200);
  EXPECT_EQ(map.Count(), 3);
}

TEST(TreeMap, InsertWithoutValueZeroFills) {
  struct Record {
    uint32_t a;
    float b;
  };
  Kovan_TreeMap<Record> map;
  Record* record = map.Insert(9);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->a, 0u);
  EXPECT_EQ(record->b, 0.0f);
}

TEST(TreeMap, KeysCompareUnsigned) {
  IntMap map;
  // Compared as signed numbers the last two keys would be negative and go to the left of 0x10; the
  // root's empty left side rules that out.
  InsertAll(map, {0x10, 0x80000000u, 0xFFFFFFFFu});
  ASSERT_NE(map.Root(), nullptr);
  EXPECT_EQ(map.Root()->m_uKey, 0x10u);
  ASSERT_NE(map.Root()->m_pxRight, nullptr);
  EXPECT_EQ(map.Root()->m_pxLeft, nullptr);
  EXPECT_EQ(map.Root()->m_pxRight->m_uKey, 0x80000000u);
}

TEST(TreeMap, FallbackFindsThroughParentChain) {
  IntMap grandparent, parent, child;
  ASSERT_TRUE(parent.SetParent(&grandparent));
  ASSERT_TRUE(child.SetParent(&parent));
  grandparent.Insert(7, 70);
  parent.Insert(7, 71);
  grandparent.Insert(3, 30);

  EXPECT_EQ(child.Find(3), nullptr);
  // The second argument turns on the search through parents; without it the lookup above stops at
  // the child.
  ASSERT_NE(child.Find(3, true), nullptr);
  EXPECT_EQ(*child.Find(3, true), 30);
  EXPECT_EQ(*child.Find(7, true), 71) << "the nearest map wins";
  EXPECT_EQ(child.Find(4, true), nullptr);
}

TEST(TreeMap, ParentChainCannotFormCycle) {
  IntMap a, b;
  ASSERT_TRUE(b.SetParent(&a));
  // b already falls back to a. Accepting the reverse link would make a fallback search for an
  // absent key go round for ever.
  EXPECT_FALSE(a.SetParent(&b));
  EXPECT_FALSE(a.SetParent(&a));
  EXPECT_EQ(a.Parent(), nullptr);
}

struct EraseShapeCase {
  const char* name;
  std::vector<uint32_t> keys;  // inserted in this order; the first is the root
  uint32_t erased;
  uint32_t newRoot;
  std::vector<uint32_t> childrenFirstAfter;
};

class TreeMapEraseShape : public ::testing::TestWithParam<EraseShapeCase> {};

TEST_P(TreeMapEraseShape, ReplacesTwoChildNodeByCountParity) {
  // The count is taken before the erase. In OddHangsDeep, five nodes make 20 the new root, and 80
  // goes to the right end of its chain 20, 30, 35. In EvenHangsDeep, six nodes make 80 the new
  // root, and 20 goes to the left end of 80, 70, 60. The visiting order together with the root
  // pins down these shapes.
  const EraseShapeCase& c = GetParam();
  IntMap map;
  InsertAll(map, c.keys);
  EXPECT_TRUE(map.Erase(c.erased));
  ASSERT_NE(map.Root(), nullptr);
  EXPECT_EQ(map.Root()->m_uKey, c.newRoot);
  EXPECT_EQ(KeysChildrenFirst(map), c.childrenFirstAfter);
  EXPECT_EQ(map.Count(), static_cast<int32_t>(c.keys.size()) - 1);
  EXPECT_EQ(map.Find(c.erased), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Kovan, TreeMapEraseShape,
                         ::testing::Values(
                             // Odd count: the left child takes the place, the right subtree hangs below it.
                             EraseShapeCase{"OddTakesLeft", {20, 10, 30}, 20, 10, {30, 10}},
                             // Even count: the right child takes the place, the left subtree hangs below it.
                             EraseShapeCase{"EvenTakesRight", {20, 10, 30, 40}, 20, 30, {10, 40, 30}},
                             // The hung subtree descends to the far end of the replacing child.
                             EraseShapeCase{"OddHangsDeep", {50, 20, 80, 30, 35}, 50, 20, {80, 35, 30, 20}},
                             EraseShapeCase{
                                 "EvenHangsDeep", {50, 20, 80, 70, 60, 90}, 50, 80, {20, 60, 70, 90, 80}},
                             // At most one child: that child takes the place.
                             EraseShapeCase{"OneChild", {20, 10, 5}, 20, 10, {5, 10}},
                             EraseShapeCase{"Leaf", {20, 10, 30}, 30, 20, {10, 20}}),
                         [](const auto& info) { return info.param.name; });

TEST(TreeMap, EraseOfAbsentKeyFails) {
  IntMap map;
  EXPECT_FALSE(map.Erase(1));
  InsertAll(map, {1});
  EXPECT_FALSE(map.Erase(2));
  EXPECT_TRUE(map.Erase(1));
  EXPECT_TRUE(map.IsEmpty());
  EXPECT_EQ(map.Root(), nullptr);
}

TEST(TreeMap, ForEachVisitsChildrenFirstAndStopsOnFalse) {
  IntMap map;
  InsertAll(map, {50, 20, 80, 10, 30, 90});
  EXPECT_EQ(KeysChildrenFirst(map), (std::vector<uint32_t>{10, 30, 20, 90, 80, 50}));

  std::vector<uint32_t> seen;
  map.ForEach([&seen](uint32_t key, int32_t*) {
    seen.push_back(key);
    // False on the second visit, so the walk ends after 10 and 30 without reaching their parent
    // 20.
    return seen.size() < 2;
  });
  EXPECT_EQ(seen, (std::vector<uint32_t>{10, 30}));
}

TEST(TreeMap, ForEachDefersErasesUntilWalkEnds) {
  IntMap map;
  InsertAll(map, {50, 20, 80});
  std::vector<uint32_t> seen;
  // The callback tries the operations that would change the tree under the walk. Erase answers
  // true because it is queued; the others report failure and leave the entries alone.
  map.ForEach([&](uint32_t key, int32_t*) {
    seen.push_back(key);
    EXPECT_TRUE(map.Erase(key));
    // Key 50 is queued again on each of the three visits, so applying the queue must cope with a
    // key that is already gone.
    EXPECT_TRUE(map.Erase(50)) << "an erase of a node still to come is deferred too";
    EXPECT_NE(map.Find(key), nullptr) << "the node stays until the walk ends";
    EXPECT_EQ(map.Insert(99, 1), nullptr);
    EXPECT_EQ(map.Unlink(key), nullptr);
    EXPECT_FALSE(map.ChangeKey(key, 1000));
    EXPECT_FALSE(map.Clear());
    return true;
  });
  EXPECT_EQ(seen, (std::vector<uint32_t>{20, 80, 50}));
  EXPECT_TRUE(map.IsEmpty());
  EXPECT_EQ(map.Find(99), nullptr);
  EXPECT_NE(map.Insert(99, 1), nullptr) << "the map takes inserts again";
}

TEST(TreeMap, DeferredErasesBeyondCountAreKept) {
  IntMap map;
  InsertAll(map, {1, 2});
  map.ForEach([&](uint32_t, int32_t*) {
    // Two visits queue twenty keys for a map of two entries, so the queue cannot be sized by the
    // count. True means the erase was accepted, not that the key exists.
    for (uint32_t key = 100; key < 110; ++key) EXPECT_TRUE(map.Erase(key)) << "absent keys still answer true";
    return true;
  });
  map.ForEach([&](uint32_t key, int32_t*) {
    map.Erase(key);
    map.Erase(key);
    return true;
  });
  EXPECT_TRUE(map.IsEmpty());
}

TEST(TreeMap, NestedWalkDoesNotFlushUnderOuterWalk) {
  IntMap map;
  InsertAll(map, {20, 10, 30});
  std::vector<uint32_t> outer;
  map.ForEach([&](uint32_t key, int32_t* value) {
    outer.push_back(key);
    // Erase returns true during a walk, so the inner walk runs to its end and queues the whole
    // tree. If its end applied the queue, the outer walk would be left standing on a freed node.
    map.ForEach([&](uint32_t innerKey, int32_t*) { return map.Erase(innerKey); });
    EXPECT_EQ(*value, ValueOf(key)) << "outer node still alive";
    return true;
  });
  EXPECT_EQ(outer, (std::vector<uint32_t>{10, 30, 20}));
  EXPECT_TRUE(map.IsEmpty());
}

TEST(TreeMap, IteratorReturnsKeyOrderAndKeepsErasedEntriesUntilEnd) {
  IntMap map;
  InsertAll(map, {20, 30, 10});
  IntMap::Iterator it(map);
  it.Begin();
  // If this took a second hold on the map, the end of the iteration would release just one and the
  // last Insert of the test would still be refused.
  it.Begin();  // a second Begin changes nothing

  uint32_t key = 0;
  int32_t* value = nullptr;
  ASSERT_TRUE(it.Next(&key, &value));
  EXPECT_EQ(key, 10u);
  EXPECT_TRUE(map.Erase(30));
  EXPECT_EQ(map.Insert(5, 1), nullptr) << "inserts fail during an iteration";

  ASSERT_TRUE(it.Next(&key, &value));
  EXPECT_EQ(key, 20u);
  ASSERT_TRUE(it.Next(&key, &value));
  EXPECT_EQ(key, 30u) << "an erased entry is still returned";
  EXPECT_EQ(*value, 300) << "and its value is readable until the next step";

  // The failing Next is what ends the iteration: it releases the map and applies the queued erase
  // of 30, leaving 10 and 20.
  EXPECT_FALSE(it.Next(&key, &value));
  EXPECT_FALSE(it.IsActive());
  EXPECT_EQ(map.Find(30), nullptr);
  EXPECT_EQ(map.Count(), 2);
  EXPECT_NE(map.Insert(5, 1), nullptr);
}

TEST(TreeMap, AbandonedIteratorFlushesOnDestruction) {
  IntMap map;
  InsertAll(map, {1, 2, 3});
  {
    // The iterator never reaches its end, so its destructor at the brace has to release the map
    // and apply the erase.
    IntMap::Iterator it(map);
    it.Begin();
    map.Erase(2);
  }
  EXPECT_FALSE(map.IsWalked());
  EXPECT_EQ(map.Find(2), nullptr);
}

TEST(TreeMap, IteratorOverEmptyMapHasNoSteps) {
  IntMap map;
  IntMap::Iterator it(map);
  it.Begin();
  uint32_t key;
  int32_t* value;
  // With nothing to return, the first Next must already release the map.
  EXPECT_FALSE(it.Next(&key, &value));
  EXPECT_FALSE(map.IsWalked());
}

TEST(TreeMap, ChangeKeyMovesEntry) {
  IntMap parent, map;
  map.SetParent(&parent);
  parent.Insert(500, 0);
  InsertAll(map, {50, 20, 80});
  EXPECT_TRUE(map.ChangeKey(20, 90));
  EXPECT_EQ(map.Find(20), nullptr);
  ASSERT_NE(map.Find(90), nullptr);
  // The value 200 belongs to old key 20, where ValueOf(90) would be 900: the entry moved with its
  // value and was not made anew.
  EXPECT_EQ(*map.Find(90), 200);
  EXPECT_EQ(map.Count(), 3);
  EXPECT_FALSE(map.ChangeKey(90, 80)) << "new key present";
  // A key held by a parent counts as taken, as the moved entry would otherwise hide the parent's
  // from fallback lookups.
  EXPECT_FALSE(map.ChangeKey(90, 500)) << "new key present in the parent";
  EXPECT_FALSE(map.ChangeKey(1, 2)) << "old key absent";
}

// Values that own memory are destroyed when erased, cleared, or when the map goes.
TEST(TreeMap, NestedMapValuesAreDestroyed) {
  Kovan_TreeMap<IntMap> outer;
  for (uint32_t i = 0; i < 4; ++i) {
    IntMap* inner = outer.Insert(i);
    ASSERT_NE(inner, nullptr);
    for (uint32_t k = 0; k < 8; ++k) inner->Insert(k * 7919u, 1);
  }
  // One inner map goes by Erase and the other three by Clear. The entry added afterwards is left
  // for the destructor of the outer map.
  EXPECT_TRUE(outer.Erase(2));
  EXPECT_TRUE(outer.Clear());
  outer.Insert(1)->Insert(5, 5);
  // Leaks would be reported by the address sanitizer.
}

// Keys in order make a list-shaped tree far deeper than the walks' inline path.
TEST(TreeMap, SequentialKeysMakeDeepTreeThatWalksAndFrees) {
  IntMap map;
  constexpr uint32_t kCount = 3000;
  for (uint32_t key = 0; key < kCount; ++key) ASSERT_NE(map.Insert(key, 1), nullptr);
  uint32_t visited = 0;
  // The comma expression counts the visit and then yields true, which keeps the walk going.
  map.ForEach([&](uint32_t, int32_t*) { return ++visited, true; });
  EXPECT_EQ(visited, kCount);
  IntMap::Iterator it(map);
  it.Begin();
  // Keys run from 0 without gaps, so a single counter serves as the expected next key and, at the
  // end, as the number of steps.
  uint32_t key, expected = 0;
  int32_t* value;
  while (it.Next(&key, &value)) ASSERT_EQ(key, expected++);
  EXPECT_EQ(expected, kCount);
}

// Random operations against std::map: contents after every step, and erases during
// walks and iterations applied when they end.
TEST(TreeMap, MatchesReferenceMapUnderRandomOperations) {
  std::mt19937 random(12345);
  IntMap map;
  std::map<uint32_t, int32_t> reference;
  // With 64 possible keys, duplicates and repeated erases are frequent. The factor spreads them
  // over the unsigned range, up to 0xFC00003F for 63, so half of them have the top bit set.
  auto randomKey = [&] { return static_cast<uint32_t>(random() % 64) * 0x04000001u; };

  for (int step = 0; step < 3000; ++step) {
    const uint32_t key = randomKey();
    switch (random() % 5) {
      case 0:
      case 1: {
        const bool added = map.Insert(key, step) != nullptr;
        // Both sides keep the old value on a duplicate: Insert gives null where emplace reports
        // false.
        EXPECT_EQ(added, reference.emplace(key, step).second);
        break;
      }
      case 2:
        EXPECT_EQ(map.Erase(key), reference.erase(key) == 1);
        break;
      case 3:
        map.ForEach([&](uint32_t visitedKey, int32_t*) {
          if (random() % 3 == 0) {
            map.Erase(visitedKey);
            // The reference can drop the key at once because it is not being walked; the map
            // catches up when ForEach returns, before the counts are compared.
            reference.erase(visitedKey);
          }
          return true;
        });
        break;
      default: {
        IntMap::Iterator it(map);
        it.Begin();
        uint32_t stepKey;
        int32_t* value;
        auto expected = reference.begin();
        // Victims are collected and not erased from the reference yet, for two reasons: the map
        // goes on returning erased entries until the iteration ends, and erasing the element that
        // expected points to would invalidate it.
        std::vector<uint32_t> erased;
        while (it.Next(&stepKey, &value)) {
          ASSERT_NE(expected, reference.end());
          EXPECT_EQ(stepKey, expected->first);
          EXPECT_EQ(*value, expected->second);
          ++expected;
          // Chosen without regard to the current position, so it may lie behind or ahead of the
          // iterator, be absent or be erased twice.
          const uint32_t victim = randomKey();
          map.Erase(victim);
          erased.push_back(victim);
        }
        // By now the failing Next has applied the map's own queue, so both sides have lost the
        // same keys.
        for (uint32_t victim : erased) reference.erase(victim);
        break;
      }
    }
    ASSERT_EQ(map.Count(), static_cast<int32_t>(reference.size())) << "step " << step;
  }
  // The counts already agree, so finding each reference key with its value proves that the
  // contents are the same.
  for (const auto& [key, value] : reference) {
    ASSERT_NE(map.Find(key), nullptr);
    EXPECT_EQ(*map.Find(key), value);
  }
}

}  // namespace
