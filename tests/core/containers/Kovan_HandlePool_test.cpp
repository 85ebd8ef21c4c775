#include "engine/core/containers/Kovan_HandlePool.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Pool = Kovan_HandlePool<int, 4>;

std::vector<int32_t> Walk(Pool& pool) {
  std::vector<int32_t> handles;
  pool.ForEach([&handles](int32_t handle, int&) { handles.push_back(handle); });
  return handles;
}

TEST(HandlePool, HandsOutHandlesFromTheBaseAndReusesTheLastGivenBack) {
  Pool pool(8);
  EXPECT_EQ(pool.Take(), 8);
  EXPECT_EQ(pool.Take(), 9);
  EXPECT_EQ(pool.Take(), 10);
  pool.Release(9);
  EXPECT_EQ(pool.Find(9), nullptr);
  EXPECT_EQ(pool.Take(), 9);
  EXPECT_EQ(pool.CountTaken(), 3);
}

TEST(HandlePool, AFullChainGrowsAtItsHeadIntoTheLowestFreeRange) {
  Pool pool;
  for (int i = 0; i < 8; ++i) pool.Take();  // blocks 0..3 and 4..7
  for (int32_t handle = 0; handle < 4; ++handle) pool.Release(handle);
  pool.Clear();
  for (int i = 0; i < 9; ++i) pool.Take();
  // Newest block first, within a block from the last slot taken.
  EXPECT_EQ(Walk(pool), (std::vector<int32_t>{8, 7, 6, 5, 4, 3, 2, 1, 0}));
}

TEST(HandlePool, FindSeesWritesAndForgetsAReleasedHandleEvenWhenCached) {
  Pool pool;
  const int32_t handle = pool.Take();
  *pool.Find(handle) = 42;
  EXPECT_EQ(*pool.Find(handle), 42);  // now cached
  pool.Release(handle);
  EXPECT_EQ(pool.Find(handle), nullptr);
  EXPECT_EQ(pool.Find(kKovanNoHandle), nullptr);
  EXPECT_EQ(pool.Find(1000), nullptr);
  pool.Release(1000);  // not a handle of the pool: nothing happens
  EXPECT_EQ(*pool.Find(pool.Take()), 0) << "a record is handed out fresh";
}

TEST(HandlePool, AVisitMayReleaseTheHandleItIsGiven) {
  Pool pool;
  for (int i = 0; i < 6; ++i) pool.Take();
  std::vector<int32_t> seen;
  pool.ForEach([&](int32_t handle, int&) {
    seen.push_back(handle);
    if (handle % 2 == 0) pool.Release(handle);
  });
  EXPECT_EQ(seen, (std::vector<int32_t>{5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(pool.CountTaken(), 3);
  EXPECT_EQ(pool.Find(4), nullptr);
  EXPECT_NE(pool.Find(5), nullptr);
}

}  // namespace
