// The host metrics' scores from the measured speed and the game counts, and the rating a
// metric list gives.
#include "engine/net/online/Kovan_HostMetrics.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/net/Kovan_NetLinkState.h"
#include "engine/net/online/Kovan_OnlineStats.h"

namespace {

class HostMetrics : public ::testing::Test {
 protected:
  void TearDown() override {
    Kovan_NetLink_MeasuredSpeed() = 0;
    Kovan_OnlineStats_Get() = Kovan_OnlineStats();
  }
};

TEST_F(HostMetrics, TheSpeedScoresByItsBandInTheThresholds) {
  struct Row {
    uint32_t measured;
    float score;
  };
  const Row rows[] = {
      {0, 3.0f / 8 + 0.5f / 8},  // not measured: the default 128 x 1024, half-way from 96 to 160
      {200 * 1024, 4.0f / 8 + (204800.0f - 163840.0f) / (262144.0f - 163840.0f) / 8},
      {1, 1.0f / 32768 / 8},
      {5000 * 1024, 7.0f / 8 + 1.0f / 8},
      {20000 * 1024, 1.0f},  // past every threshold
  };
  Kovan_HostMetric_Thresholds metric;
  for (const Row& row : rows) {
    Kovan_NetLink_MeasuredSpeed() = row.measured;
    EXPECT_FLOAT_EQ(metric.Score(), row.score) << row.measured;
    EXPECT_FALSE(metric.HasChanged());
  }
  Kovan_NetLink_MeasuredSpeed() = 7;
  EXPECT_TRUE(metric.HasChanged()) << "a new measurement since the last score";
}

TEST_F(HostMetrics, TablesWithoutABandScoreInRange) {
  Kovan_NetLink_MeasuredSpeed() = 5;
  Kovan_HostMetric_Thresholds two(131072, {0, 100});
  EXPECT_EQ(two.Score(), 0.0f);
  Kovan_HostMetric_Thresholds equalNeighbours(131072, {10, 10, 20, 30});
  EXPECT_EQ(equalNeighbours.Score(), 0.0f);
}

TEST_F(HostMetrics, CompletionScoresTheShareOfCompletedGames) {
  Kovan_HostMetric_Completion metric;
  EXPECT_EQ(metric.Score(), 0.5f) << "statistics not available: the fallback";
  Kovan_OnlineStats& stats = Kovan_OnlineStats_Get();
  stats.available = true;
  stats.started[1] = 3;
  stats.completed[1] = 2;
  EXPECT_FLOAT_EQ(metric.Score(), (2.5f / 4.0f - 0.2f) / 0.8f);
  stats.completed[1] = 9;
  EXPECT_FLOAT_EQ(metric.Score(), (0.5f - 0.2f) / 0.8f) << "more completed than started";
  stats.started[1] = 99;
  stats.completed[1] = 0;
  EXPECT_EQ(metric.Score(), 0.0f) << "held at 0 below the low mark";

  const Kovan_HostMetric_Completion taken(0.1f, 0.9f, 0.9f);
  EXPECT_EQ(taken.low, 0.1f);
  const Kovan_HostMetric_Completion kept(0.1f, 0.9f, 0.5f);
  EXPECT_EQ(kept.low, 0.2f) << "a fallback other than high keeps the defaults";
  EXPECT_EQ(kept.high, 1.0f);
}

TEST_F(HostMetrics, ARatingFromTheSpeedMetric) {
  Kovan_HostMetric_Thresholds speed;
  Kovan_HostMetric* list[] = {&speed, nullptr};
  Kovan_HostRating rating;
  rating.Attach(list);
  EXPECT_EQ(rating.rating, 5) << "ceil(0.4375 x 10)";
  EXPECT_FALSE(rating.Reevaluate());
  Kovan_NetLink_MeasuredSpeed() = 20000 * 1024;
  EXPECT_TRUE(rating.Reevaluate());
  EXPECT_EQ(rating.rating, 10);
}

}  // namespace
