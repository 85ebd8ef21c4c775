#include "engine/core/containers/Kovan_HandlePool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <ostream>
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
  pool.Clear();  // the base moves past the two blocks there were
  for (int i = 0; i < 9; ++i) pool.Take();
  // Newest block first, within a block from the last slot taken.
  EXPECT_EQ(Walk(pool), (std::vector<int32_t>{16, 15, 14, 13, 12, 11, 10, 9, 8}));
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

// What a pool that is emptied hands out afterwards, and what the handles from before it
// then name. An owner that outlives a clear (an effect dying after a level reset) must not
// find, nor give back, a record someone else took since.
enum class Emptying { kClear, kRestart };

struct EmptyingCase {
  const char* name;
  Emptying emptying;
  int32_t base;
  int32_t takenBefore;
  int32_t releasedBefore;  // the lowest handles, given back before the emptying
  int32_t firstAfter;      // the handle the first take afterwards gives
};

void PrintTo(const EmptyingCase& c, std::ostream* os) { *os << c.name; }

class HandlePoolEmptying : public ::testing::TestWithParam<EmptyingCase> {};

TEST_P(HandlePoolEmptying, HandlesFromBeforeNameNothingUnlessThePoolStartsAnew) {
  const EmptyingCase& c = GetParam();
  Pool pool(c.base);
  std::vector<int32_t> before;
  for (int32_t i = 0; i < c.takenBefore; ++i) before.push_back(pool.Take());
  for (int32_t i = 0; i < c.releasedBefore; ++i) pool.Release(before[static_cast<size_t>(i)]);
  if (c.emptying == Emptying::kClear) {
    pool.Clear();
  } else {
    pool.Restart();
  }
  EXPECT_EQ(pool.CountTaken(), 0);
  const int32_t first = pool.Take();
  EXPECT_EQ(first, c.firstAfter);
  for (int32_t i = 1; i < c.takenBefore; ++i) pool.Take();
  if (c.firstAfter == c.base) return;  // started anew: the old range is in use again
  for (int32_t handle : before) {
    EXPECT_EQ(pool.Find(handle), nullptr) << handle;
    pool.Release(handle);
  }
  EXPECT_EQ(pool.CountTaken(), std::max(c.takenBefore, 1)) << "a stale release gave back a new handle";
}

constexpr int32_t kHalfRange = std::numeric_limits<int32_t>::max() / 2;

INSTANTIATE_TEST_SUITE_P(
    Cases, HandlePoolEmptying,
    ::testing::Values(EmptyingCase{"AnEmptyPoolKeepsItsBase", Emptying::kClear, 0, 0, 0, 0},
                      EmptyingCase{"APartlyUsedBlock", Emptying::kClear, 0, 3, 0, 4},
                      EmptyingCase{"ABlockEmptiedBeforeTheClearStillCounts", Emptying::kClear, 0, 4, 4, 4},
                      EmptyingCase{"TwoBlocksAboveABase", Emptying::kClear, 8, 5, 1, 16},
                      EmptyingCase{"PastHalfTheHandleRangeBackToTheBase", Emptying::kClear, kHalfRange - 2, 1, 0,
                                   kHalfRange - 2},
                      EmptyingCase{"ARestartHandsOutFromTheBaseAgain", Emptying::kRestart, 8, 5, 0, 8}),
    [](const ::testing::TestParamInfo<EmptyingCase>& info) { return info.param.name; });

// Counts the records alive, to see when a pool makes and unmakes them.
struct alignas(16) Counted {
  static inline int32_t s_iAlive = 0;
  Counted() { ++s_iAlive; }
  ~Counted() { --s_iAlive; }
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;
  int32_t value = 0;
};

class HandlePoolRecordLife : public ::testing::Test {
 protected:
  void SetUp() override { Counted::s_iAlive = 0; }
  void TearDown() override { Counted::s_iAlive = 0; }
};

TEST_F(HandlePoolRecordLife, ARecordPerHandleIsMadeOnTakeAndUnmadeOnReleaseAndClear) {
  Kovan_HandlePool<Counted, 4> pool;
  const int32_t handle = pool.Take();
  EXPECT_EQ(Counted::s_iAlive, 1);
  pool.Find(handle)->value = 7;
  pool.Release(handle);
  EXPECT_EQ(Counted::s_iAlive, 0);
  EXPECT_EQ(pool.Find(pool.Take())->value, 0) << "the slot given back is handed out fresh";
  for (int i = 0; i < 5; ++i) pool.Take();
  EXPECT_EQ(Counted::s_iAlive, 6);
  pool.Release(pool.Take() - 1);
  pool.Clear();
  EXPECT_EQ(Counted::s_iAlive, 0);
}

TEST_F(HandlePoolRecordLife, ARecordPerBlockKeepsWhatItsLastUserLeftUntilTheBlockGoes) {
  {
    Kovan_HandlePool<Counted, 4, Kovan_HandleRecordLife::kPerBlock> pool;
    const int32_t handle = pool.Take();
    EXPECT_EQ(Counted::s_iAlive, 4);
    Counted* record = pool.Find(handle);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(record) % alignof(Counted), 0u);
    record->value = 7;
    pool.Release(handle);
    EXPECT_EQ(pool.Find(handle), nullptr);
    EXPECT_EQ(pool.Take(), handle);
    EXPECT_EQ(pool.Find(handle), record);
    EXPECT_EQ(record->value, 7);
    for (int i = 0; i < 4; ++i) pool.Take();
    EXPECT_EQ(Counted::s_iAlive, 8);
    pool.Clear();
    EXPECT_EQ(Counted::s_iAlive, 0);
    pool.Take();
  }
  EXPECT_EQ(Counted::s_iAlive, 0) << "the pool's end frees its blocks";
}

}  // namespace
