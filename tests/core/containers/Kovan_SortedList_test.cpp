/*
 * These tests check a doubly linked list that keeps pointers to caller-owned items in ascending
 * order of a comparison passed to Insert. Tags tell items with equal values apart, so the walks
 * from either end reveal where a new equal item went.
 */
#include "engine/core/containers/Kovan_SortedList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {
struct Item {
  int value;
  int tag;
};

// Negative, zero or positive as a comes before, equals or follows b; the small test values keep
// the subtraction from overflowing.
int CompareValue(const Item* a, const Item* b) { return a->value - b->value; }

std::vector<int> Tags(const Kovan_SortedList<Item>& list) {
  std::vector<int> tags;
  for (auto* node = list.Head(); node != nullptr; node = node->m_pxNext) tags.push_back(node->m_pxItem->tag);
  return tags;
}

TEST(SortedList, EqualKeysKeepNewestFirst) {
  Item first{5, 1}, low{3, 2}, second{5, 3};
  Kovan_SortedList<Item> list;
  ASSERT_TRUE(list.Insert(&first, CompareValue));
  ASSERT_TRUE(list.Insert(&low, CompareValue));
  ASSERT_TRUE(list.Insert(&second, CompareValue));
  EXPECT_EQ(Tags(list), (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(list.Count(), 3);
}

TEST(SortedList, LinksAreConsistentBothWays) {
  Item items[] = {{4, 0}, {1, 1}, {9, 2}, {4, 3}, {0, 4}, {9, 5}};
  Kovan_SortedList<Item> list;
  for (Item& item : items)
    list.Insert(&item, [](const Item* a, const Item* b) { return a->value - b->value; });
  // The values read 0, 1, 4, 4, 9, 9. Tag 3 precedes tag 0 and tag 5 precedes tag 2, since a later
  // equal item goes in front.
  EXPECT_EQ(Tags(list), (std::vector<int>{4, 1, 3, 0, 5, 2}));
  std::vector<int> backwards;
  for (auto* node = list.Tail(); node != nullptr; node = node->m_pxPrevious)
    backwards.push_back(node->m_pxItem->tag);
  EXPECT_EQ(backwards, (std::vector<int>{2, 5, 0, 3, 1, 4}));
  EXPECT_EQ(list.Head()->m_pxPrevious, nullptr);
  list.Clear();
  EXPECT_EQ(list.Head(), nullptr);
  EXPECT_EQ(list.Tail(), nullptr);
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
