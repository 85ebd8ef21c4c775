// The automatch tuning from the game's property set, by revision.
#include "game/frontend/BH_MultiplayerTuning.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/net/online/Kovan_Automatch.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"

namespace {

// Three pieces of process-wide state link these tests: the property database, the last applied
// revision and the automatch tuning. TearDown resets them all; without the revision reset, a set
// with no revision would be refused in any test that runs after one has been applied.
class BH_MultiplayerTuningTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Kovan_PropertyDatabase_Clear();
    BH_Multiplayer_ResetTuningRevision();
    Kovan_Automatch_Tuning() = Kovan_AutomatchTuning();
  }
  // The tuning set with these entries (and nothing else in the database).
  static void Data(const std::vector<std::pair<uint32_t, Kovan_PropertyVariant>>& entries) {
    // Each call replaces the previous set outright, so a key left out of the new list is truly
    // absent. The applied revision is not part of the database and survives this clear, which the
    // revision test depends on.
    Kovan_PropertyDatabase_Clear();
    Kovan_PropertySetDesc set;
    set.m_uSetHash = kBHMultiplayerTuningSet;
    for (const auto& [key, value] : entries) set.m_axEntries.push_back(Kovan_PropertyEntry_Make(key, value));
    Kovan_PropertyCategoryDesc category;
    category.m_uHash = kBHMultiplayerTuningCategory;
    category.m_axSets = {set};
    const Kovan_Bytes body = Kovan_PropertyChunk_WriteBody(1, {category});
    Kovan_BufferStream in(body.data(), body.size());
    Kovan_PropertyDatabase_Read(in, static_cast<int64_t>(body.size()));
  }
  static Kovan_PropertyVariant Int(int32_t v) { return Kovan_PropertyVariant::FromInt(v); }
  static Kovan_PropertyVariant Float(float v) { return Kovan_PropertyVariant::FromFloat(v); }
};

TEST_F(BH_MultiplayerTuningTest, EveryValueReachesItsSetter) {
  Data({{kBHTuningRevision, Int(3)},
        {kBHTuningMaximumPlayers, Int(12)},
        {kBHTuningMinimumPlayers, Int(2)},
        {kBHTuningInitialQuality, Float(0.8f)},
        {kBHTuningQualityStep, Float(0.1f)},
        {kBHTuningSearchParameter, Int(42)},
        {kBHTuningSettleSeconds, Float(3.0f)},
        {kBHTuningHostingSeconds, Float(45.0f)},
        {kBHTuningJoinSeconds, Float(20.0f)},
        {kBHTuningRetryMilliseconds, Int(5000)}});
  ASSERT_TRUE(BH_Multiplayer_LoadTuning());
  const Kovan_AutomatchTuning& t = Kovan_Automatch_Tuning();
  EXPECT_EQ(t.minimumPlayers, 2);
  EXPECT_EQ(t.maximumPlayers, 8) << "held to the lobby's eight";
  EXPECT_EQ(t.initialQuality, 0.8f);
  EXPECT_EQ(t.qualityStep, 0.1f);
  // The search parameter is read back through its own getter at index 0, not from the tuning
  // struct.
  EXPECT_EQ(Kovan_Automatch_GetSearchParameter(0), 42);
  EXPECT_EQ(t.settleSeconds, 3.0f);
  EXPECT_EQ(t.fullTargetSeconds, 45.0f);
  EXPECT_EQ(t.waitSeconds, 20.0f);
  EXPECT_EQ(t.retryIntervalMs, 5000u);
}

TEST_F(BH_MultiplayerTuningTest, RevisionsOnlyMoveForward) {
  Data({{kBHTuningRevision, Int(5)}, {kBHTuningSettleSeconds, Float(2.0f)}});
  EXPECT_TRUE(BH_Multiplayer_LoadTuning());
  Data({{kBHTuningRevision, Int(4)}, {kBHTuningSettleSeconds, Float(9.0f)}});
  EXPECT_FALSE(BH_Multiplayer_LoadTuning()) << "older";
  // Leaving the revision out is not a way round the check: once 5 has been applied, a set without
  // one is refused like an older one.
  Data({{kBHTuningSettleSeconds, Float(9.0f)}});
  EXPECT_FALSE(BH_Multiplayer_LoadTuning()) << "no revision after one was applied";
  // A refused load changes nothing: the 2.0 from revision 5 stands, and neither 9.0 got through.
  EXPECT_EQ(Kovan_Automatch_Tuning().settleSeconds, 2.0f);
  // Only a lower revision is refused. With 5 applied, 4 fails and another 5 loads and overwrites
  // 2.0 with 7.0.
  Data({{kBHTuningRevision, Int(5)}, {kBHTuningSettleSeconds, Float(7.0f)}});
  EXPECT_TRUE(BH_Multiplayer_LoadTuning()) << "the same revision again";
  EXPECT_EQ(Kovan_Automatch_Tuning().settleSeconds, 7.0f);
}

TEST_F(BH_MultiplayerTuningTest, AnIncompleteRangeAndMissingValuesKeepTheDefaults) {
  // Unusable values are skipped one by one and the load still succeeds. Six differs from the
  // default of eight, so a maximum applied without its minimum would show.
  Data({{kBHTuningMaximumPlayers, Int(6)}, {kBHTuningSettleSeconds, Kovan_PropertyVariant::FromBool(true)}});
  EXPECT_TRUE(BH_Multiplayer_LoadTuning()) << "no revision, none applied before";
  EXPECT_EQ(Kovan_Automatch_Tuning().maximumPlayers, 8) << "a maximum without a minimum";
  EXPECT_EQ(Kovan_Automatch_Tuning().settleSeconds, 5.0f) << "not a number";
  Kovan_PropertyDatabase_Clear();
  EXPECT_FALSE(BH_Multiplayer_LoadTuning()) << "no set";
}

}  // namespace
