/*
 * These tests check a pool that hands out the indices 0 to capacity - 1 and takes them back, in a
 * plain and a strict variant. Take writes the next index, or -1 once the pool is empty, and
 * Release makes an index available again. The plain pool accepts an index that was never taken,
 * while the strict one ignores it. Most tests end by draining the pool, since the order of what is
 * left reveals the state of its table.
 */
#include "engine/core/containers/Kovan_IndexPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {
std::vector<int32_t> TakeAll(Kovan_IndexPool& pool) {
  std::vector<int32_t> taken;
  // Needs no starting value, because Take writes it on failure too; the check after the loop
  // relies on that.
  int32_t index;
  while (pool.Take(&index)) taken.push_back(index);
  EXPECT_EQ(index, -1);
  return taken;
}

TEST(IndexPool, HandsOutInOrderThenMinusOne) {
  Kovan_IndexPool pool(2);
  int32_t index = 7;
  EXPECT_TRUE(pool.Take(&index));
  EXPECT_EQ(index, 0);
  EXPECT_TRUE(pool.Take(&index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(pool.Take(&index));
  EXPECT_EQ(index, -1);
  pool.Release(0);
  EXPECT_TRUE(pool.Take(&index));
  EXPECT_EQ(index, 0);
}

TEST(IndexPool, PlainReleaseOfUntakenIndexHandsItOutTwice) {
  Kovan_IndexPool pool(3);
  int32_t index;
  pool.Take(&index);  // 0
  pool.Release(2);    // never taken: accepted all the same
  // Release puts 2 into the slot that 0 had left, so the table reads 2, 1, 2 and index 2 goes out
  // twice. Callers of the plain pool must release just what they hold.
  EXPECT_EQ(TakeAll(pool), (std::vector<int32_t>{2, 1, 2}));
}

TEST(IndexPool, StrictReleaseOfUntakenIndexChangesNothing) {
  Kovan_StrictIndexPool pool(3);
  int32_t index;
  pool.Take(&index);
  pool.Release(2);
  EXPECT_EQ(pool.TakenCount(), 1);
  EXPECT_EQ(TakeAll(pool), (std::vector<int32_t>{1, 2}));
}

TEST(IndexPool, StrictReleaseMovesLastTakenIntoGap) {
  Kovan_StrictIndexPool pool(4);
  EXPECT_EQ(TakeAll(pool), (std::vector<int32_t>{0, 1, 2, 3}));
  // With the last taken index moved into the gap, the table goes from 0, 1, 2, 3 to 0, 3, 2, 1.
  // Releasing 0 later gives 2, 3, 0, 1, so the free part hands out 0 and then 1.
  pool.Release(1);
  pool.Release(1);  // already free
  EXPECT_EQ(pool.TakenCount(), 3);
  pool.Release(0);
  EXPECT_EQ(TakeAll(pool), (std::vector<int32_t>{0, 1}));
}

struct IgnoredReleaseCase {
  int32_t index;
};

class IndexPoolIgnoredRelease : public ::testing::TestWithParam<IgnoredReleaseCase> {};

TEST_P(IndexPoolIgnoredRelease, KeepsIndicesInsideTable) {
  Kovan_IndexPool pool(2);
  int32_t index;
  // One index is taken first, so the release below is refused for its range and not because
  // nothing is out.
  pool.Take(&index);
  pool.Release(GetParam().index);
  EXPECT_EQ(pool.TakenCount(), 1);
  EXPECT_EQ(TakeAll(pool), (std::vector<int32_t>{1}));
}

INSTANTIATE_TEST_SUITE_P(Kovan, IndexPoolIgnoredRelease,
                         ::testing::Values(IgnoredReleaseCase{-1}, IgnoredReleaseCase{2},
                                           IgnoredReleaseCase{1000}, IgnoredReleaseCase{INT32_MIN}));

TEST(IndexPool, ReleaseWithNothingTakenIsIgnored) {
  Kovan_IndexPool pool(2);
  // Accepting this would take the count of taken indices to -1.
  pool.Release(1);
  EXPECT_EQ(pool.TakenCount(), 0);
  EXPECT_EQ(TakeAll(pool), (std::vector<int32_t>{0, 1}));
}

TEST(IndexPool, ResetRestoresOrder) {
  Kovan_StrictIndexPool pool(3);
  TakeAll(pool);
  // Leaves 0 as the one free index, so without the Reset the drain would give 0 alone.
  pool.Release(0);
  pool.Reset();
  EXPECT_EQ(TakeAll(pool), (std::vector<int32_t>{0, 1, 2}));
}

TEST(IndexPool, NonPositiveCapacityGivesEmptyPool) {
  Kovan_IndexPool pool(-5);
  EXPECT_EQ(pool.Capacity(), 0);
  EXPECT_TRUE(TakeAll(pool).empty());
}

TEST(IndexPool, HeapPoolDeletesThroughBase) {
  Kovan_IndexPool* pool = new (std::nothrow) Kovan_StrictIndexPool(4);
  ASSERT_NE(pool, nullptr);
  int32_t index;
  pool->Take(&index);
  // The call goes through a base pointer, so it tests virtual dispatch: the plain Release would
  // accept 3 and bring the count down to 0.
  pool->Release(3);  // strict: not taken, ignored
  EXPECT_EQ(pool->TakenCount(), 1);
  delete pool;
}

}  // namespace
