#include "engine/core/containers/Kovan_IdIndex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace {

int g_aiValues[4] = {};

// Ids that crowd one stretch of the table (sequential guids, multiples of large powers of
// two, the extremes), so that probing runs and the back-shift on erase are exercised.
struct IdPattern {
  const char* name;
  uint32_t (*id)(uint32_t i);
};

const IdPattern kPatterns[] = {
    {"sequential", [](uint32_t i) { return 1000000 + i; }},
    {"strided", [](uint32_t i) { return i << 20; }},
    {"extremes", [](uint32_t i) { return i % 2 == 0 ? 0xFFFFFFFFu - i : i; }},
};

class IdIndexAgainstModel : public ::testing::TestWithParam<IdPattern> {};

// A seeded run of sets and erases, checked after every step against an ordered map.
TEST_P(IdIndexAgainstModel, AgreesWithAMapThroughGrowthAndErases) {
  Kovan_IdIndex<int> index;
  std::map<uint32_t, int*> model;
  std::mt19937 random(11);
  for (int step = 0; step < 4000; ++step) {
    const uint32_t id = GetParam().id(random() % 300);
    if (random() % 3 == 0) {
      index.Erase(id);
      model.erase(id);
    } else {
      int* value = &g_aiValues[random() % 4];
      ASSERT_TRUE(index.Set(id, value));
      model[id] = value;
    }
    ASSERT_EQ(index.Count(), model.size());
    for (uint32_t i = 0; i < 300; i += 7) {
      const uint32_t probe = GetParam().id(i);
      const auto found = model.find(probe);
      ASSERT_EQ(index.Find(probe), found == model.end() ? nullptr : found->second) << "id " << probe;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kovan, IdIndexAgainstModel, ::testing::ValuesIn(kPatterns),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IdIndex, EmptyAndClearedFindNothing) {
  Kovan_IdIndex<int> index;
  EXPECT_EQ(index.Find(5), nullptr);
  index.Erase(5);
  ASSERT_TRUE(index.Set(5, &g_aiValues[0]));
  index.Clear();
  EXPECT_EQ(index.Find(5), nullptr);
  EXPECT_EQ(index.Count(), 0u);
}

// Addresses as keys: 16-byte aligned values, and two keys that differ only above the low
// 32 bits, which a truncated key would confuse.
TEST(IdIndex, WideKeysKeepTheirHighBits) {
  Kovan_IdIndex<int, uintptr_t> index;
  const uintptr_t low = 0x1000;
  const uintptr_t high = (uintptr_t{1} << 40) | low;
  ASSERT_TRUE(index.Set(low, &g_aiValues[0]));
  ASSERT_TRUE(index.Set(high, &g_aiValues[1]));
  for (uintptr_t key = 0x10000; key < 0x10000 + 16 * 500; key += 16)
    ASSERT_TRUE(index.Set(key, &g_aiValues[2]));
  EXPECT_EQ(index.Find(low), &g_aiValues[0]);
  EXPECT_EQ(index.Find(high), &g_aiValues[1]);
  index.Erase(low);
  EXPECT_EQ(index.Find(low), nullptr);
  EXPECT_EQ(index.Find(high), &g_aiValues[1]);
  EXPECT_EQ(index.Count(), 501u);
}

}  // namespace
