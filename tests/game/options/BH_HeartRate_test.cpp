// The heart-rate model on small tunings: the climb and hold, the drift back with its pace
// floor, the band thresholds' hysteresis and a paused game clock.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "game/options/BH_HeartRate.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"

namespace {

constexpr uint32_t kResting = 0xEF3568CAu;
constexpr uint32_t kChangeRate = 0xC47BC1CCu;
constexpr uint32_t kEvent0 = 0xE9657210u;
constexpr uint32_t kEvent1 = 0xCEB9DB12u;

class BH_HeartRateTest : public ::testing::Test {
 protected:
  void TearDown() override { Kovan_PropertyDatabase_Clear(); }
  // The player's tuning set holding the float values given.
  static void Tune(const std::vector<std::pair<uint32_t, float>>& values) {
    Kovan_PropertySetDesc set;
    set.m_uSetHash = kBHPlayerHeartRateSet;
    for (const auto& [key, value] : values)
      set.m_axEntries.push_back(Kovan_PropertyEntry_Make(key, Kovan_PropertyVariant::FromFloat(value)));
    Kovan_PropertyCategoryDesc category;
    category.m_uHash = kBHHeartRateCategory;
    category.m_axSets = {set};
    const Kovan_Bytes body = Kovan_PropertyChunk_WriteBody(1, {category});
    Kovan_BufferStream in(body.data(), body.size());
    Kovan_PropertyDatabase_Read(in, static_cast<int64_t>(body.size()));
  }
};

TEST_F(BH_HeartRateTest, AnEmptyTuningKeepsTheRateAtRestWhateverHappens) {
  BH_HeartRate rate(100000);
  rate.LoadFor(kBHPlayerCharacterType);
  for (uint32_t kind = 0; kind < 14; ++kind) rate.AddEvent(kind);
  for (int32_t i = 0; i < 10; ++i) rate.Update(1.0f, 1.0f);
  EXPECT_EQ(rate.GetRate(), 50.0f);
  EXPECT_EQ(rate.GetBand(), 1);
}

TEST_F(BH_HeartRateTest, OnlyThePlayersTypeTakesItsTuning) {
  Tune({{kResting, 30.0f}});
  BH_HeartRate player(1), other(2), missing(3);
  player.LoadFor(kBHPlayerCharacterType);
  other.LoadFor(0x802C);
  missing.Load();  // no such entity: nothing changes
  EXPECT_EQ(player.GetRate(), 30.0f);
  EXPECT_EQ(other.GetRate(), 50.0f);
  EXPECT_EQ(missing.GetRate(), 50.0f);
}

TEST_F(BH_HeartRateTest, TheDriftBackStartsFastFarFromRestAndSlowsToItsFloor) {
  const struct {
    float increment;
    float climbSeconds;
    float afterFirstReturnStep;
  } cases[] = {
      {40.0f, 4.0f, 82.0f},  // from 90: pace 0.4, 10 x 2 x 0.4 = 8
      {10.0f, 1.0f, 56.0f},  // from 60: 0.1 is below the floor 0.2, 10 x 2 x 0.2 = 4
      {80.0f, 5.0f, 90.0f},  // the target stops at the maximum 100: pace 0.5, 10 x 2 x 0.5 = 10
  };
  for (const auto& c : cases) {
    BH_HeartRate rate(1);
    Tune({{kChangeRate, 10.0f}, {kEvent0, c.increment}});
    rate.LoadFor(kBHPlayerCharacterType);
    rate.AddEvent(0);
    rate.Update(c.climbSeconds, 1.0f);
    const float peak = rate.GetRate();
    rate.Update(1.9f, 1.0f);  // held: still at the peak
    EXPECT_EQ(rate.GetRate(), peak) << c.increment;
    EXPECT_FALSE(rate.IsReturning());
    rate.Update(0.1f, 1.0f);  // the hold ends: the return is set up, no move yet at the target
    rate.Update(2.0f, 1.0f);
    EXPECT_TRUE(rate.IsReturning());
    EXPECT_NEAR(rate.GetRate(), c.afterFirstReturnStep, 1e-3f) << c.increment;
    Kovan_PropertyDatabase_Clear();
  }
}

TEST_F(BH_HeartRateTest, BandsChangeOnlyPastTheirLeavingThresholds) {
  Tune({{kResting, 5.0f}, {kChangeRate, 100.0f}, {kEvent0, 15.0f}, {kEvent1, 1.0f}});
  BH_HeartRate rate(1);
  rate.LoadFor(kBHPlayerCharacterType);
  rate.Update(0.0f, 1.0f);
  EXPECT_EQ(rate.GetBand(), 0);
  rate.AddEvent(0);
  rate.Update(1.0f, 1.0f);
  EXPECT_EQ(rate.GetRate(), 20.0f);
  EXPECT_EQ(rate.GetBand(), 0);  // exactly 20 stays low
  rate.AddEvent(1);
  rate.Update(1.0f, 1.0f);
  EXPECT_EQ(rate.GetBand(), 1);
}

TEST_F(BH_HeartRateTest, ATimeScaleOfZeroFreezesTheRateWhileTheHoldRunsOn) {
  Tune({{kChangeRate, 10.0f}, {kEvent0, 20.0f}});
  BH_HeartRate rate(1);
  rate.LoadFor(kBHPlayerCharacterType);
  rate.AddEvent(0);
  rate.Update(2.0f, 1.0f);  // 70 reached, held
  rate.Update(2.0f, 0.0f);  // the hold ends on real time; the return is set
  rate.Update(5.0f, 0.0f);
  EXPECT_EQ(rate.GetRate(), 70.0f);
  EXPECT_TRUE(rate.IsReturning());
  rate.Update(1.0f, 1.0f);
  EXPECT_LT(rate.GetRate(), 70.0f);
  rate.AddEvent(0);  // during the return: from where the rate stands
  EXPECT_NEAR(rate.GetTarget(), rate.GetRate() + 20.0f, 1e-4f);
}

}  // namespace
