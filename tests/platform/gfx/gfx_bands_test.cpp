// The band pool: its size from the machine and the environment's setting, and a run over
// the largest pool drawing every row once, whatever the number of bands.

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/gfx/Kovan_GfxBands.h"

namespace {

TEST(GfxBands, ThePoolsSizeComesFromTheSettingOrTheProcessors) {
  struct Case {
    const char* setting;
    int32_t processors;
    bool valid;
    int32_t threads;
  };
  const Case cases[] = {
      {nullptr, 1, true, 0},   {nullptr, 4, true, 3},  {nullptr, 8, true, 7},    {nullptr, 16, true, 15},
      {nullptr, 64, true, 15},  // more processors than the pool grows to
      {"0", 8, true, 0},       {"5", 8, true, 5},      {"15", 2, true, 15},      // the setting over the machine
      {"16", 8, false, 7},     {"-1", 8, false, 7},    {"", 8, false, 7},        {"four", 8, false, 7},
      {"3 ", 8, false, 7},     {"2x", 4, false, 3},
  };
  for (const Case& c : cases) {
    int32_t threads = -1;
    EXPECT_EQ(Kovan_GfxBands_ThreadsFor(c.setting, c.processors, &threads), c.valid)
        << (c.setting ? c.setting : "(none)") << " on " << c.processors;
    EXPECT_EQ(threads, c.threads) << (c.setting ? c.setting : "(none)") << " on " << c.processors;
  }
}

struct RowCounts {
  std::vector<std::atomic<int32_t>> drawn;
  std::atomic<int32_t> bands{0};
  int32_t top = 0;
};

void CountRows(void* context, int32_t /*index*/, int32_t top, int32_t bottom) {
  RowCounts& counts = *static_cast<RowCounts*>(context);
  counts.bands.fetch_add(1);
  for (int32_t row = top; row < bottom; ++row) counts.drawn[static_cast<size_t>(row - counts.top)].fetch_add(1);
}

TEST(GfxBands, EveryRowIsDrawnOnceOverTheLargestPool) {
  ASSERT_GT(Kovan_GfxBands_Threads(kGfxBandsMostThreads), 0);
  // Fewer bands than threads, as many as the pool draws with, and more than rows.
  for (const int32_t bands : {1, 5, kGfxBandsMostThreads + 1, 48, 700}) {
    RowCounts counts;
    counts.top = 20;
    counts.drawn = std::vector<std::atomic<int32_t>>(701);
    Kovan_GfxBands_Run(counts.top, counts.top + 701, bands, CountRows, &counts);
    EXPECT_EQ(counts.bands.load(), bands);
    for (size_t row = 0; row < counts.drawn.size(); ++row)
      ASSERT_EQ(counts.drawn[row].load(), 1) << "row " << row << " of " << bands << " bands";
  }
}

}  // namespace
