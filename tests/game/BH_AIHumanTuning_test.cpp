#include "game/ai/BH_AIHumanTuning.h"

#include <gtest/gtest.h>

#include "engine/core/props/Kovan_PropertySet.h"

namespace {

// An empty set: every value takes its default.
BH_AIHumanTuning Configured() {
  Kovan_PropertySet set;
  BH_AIHumanTuning tuning;
  tuning.Configure(set);
  return tuning;
}

TEST(BH_AIHumanTuning, TheHitChanceCurveInterpolatesAndScalesBeyondItsFirstThreshold) {
  const BH_AIHumanTuning tuning = Configured();
  struct Case {
    float m_fDistance;  // squared below
    float m_fChance;
  };
  const float factor = 0.5f;
  const Case cases[] = {
      {10.0f, 100.0f},  // below 25: the first value, unscaled
      {24.99f, 100.0f},
      {25.0f, 100.0f * factor},      // on the first threshold: the next span begins
      {37.5f, 89.583336f * factor},  // between 25 and 50 squared
      {100.0f, 25.0f * factor},      // the last threshold is not above it
      {1000.0f, 25.0f * factor},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(tuning.GetHitChance(c.m_fDistance * c.m_fDistance, factor), c.m_fChance, 1e-3f)
        << c.m_fDistance;
  }
}

TEST(BH_AIHumanTuning, TheRangeCurveEndsOnItsLastValue) {
  const BH_AIHumanTuning tuning = Configured();
  EXPECT_EQ(tuning.GetRangeValue(50.0f * 50.0f), 100.0f);
  EXPECT_NEAR(tuning.GetRangeValue(150.0f * 150.0f), 76.0f + 24.0f * (40000.0f - 22500.0f) / 30000.0f, 1e-3f);
  EXPECT_EQ(tuning.GetRangeValue(500.0f * 500.0f), tuning.Get(30));
  EXPECT_EQ(tuning.Get(30), 24.0f);
}

TEST(BH_AIHumanTuning, ValuesComeFromTheSetSquaredWhereTheyAreDistances) {
  BH_AIHumanTuning tuning;
  EXPECT_EQ(tuning.Get(7), 25.0f);  // construction values until the set is read
  EXPECT_EQ(tuning.Get(21), 0.0f);
  Kovan_PropertySet set;
  ASSERT_TRUE(set.Reserve(2));
  Kovan_PropertyEntry threshold;
  threshold.m_uKey = BH_AIHumanTuning_Entry(21).m_uKey;
  threshold.m_xValue = Kovan_PropertyVariant::FromFloat(30.0f);
  Kovan_PropertyEntry count;
  count.m_uKey = BH_AIHumanTuning_Entry(35).m_uKey;
  count.m_xValue = Kovan_PropertyVariant::FromInt(7);
  ASSERT_TRUE(set.InsertEntry(threshold));
  ASSERT_TRUE(set.InsertEntry(count));
  tuning.Configure(set);
  EXPECT_EQ(tuning.Get(21), 900.0f);  // 30 squared
  EXPECT_EQ(tuning.Get(35), 7.0f);
  EXPECT_EQ(tuning.Get(68), 1.2f);           // the defaults for the rest
  EXPECT_EQ(tuning.Get(7), 100.0f);          // 10 squared
  EXPECT_EQ(tuning.Get(11), tuning.Get(7));  // the same key read twice
}

}  // namespace
