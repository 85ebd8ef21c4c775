// The game's cutscene event of kind 1000: it moves the local player's character into its
// area while it runs and back when it ends or the cutscene stops, only when the character
// stands in an area; its record reads back, and a record of another version leaves it
// as made.
#include "game/objects/BH_CutsceneAreaChange.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "engine/cutscene/Kovan_Cutscene.h"
#include "engine/cutscene/Kovan_CutsceneBody.h"

namespace {

constexpr uint32_t kHall = 0xA11, kVault = 0xB22;

uint32_t g_uCurrentArea = 0;
std::vector<std::tuple<uint32_t, uint32_t, bool>> g_axChanges;
const BH_CutsceneAreaLink kLink{[] { return g_uCurrentArea; },
                                [](uint32_t area, uint32_t previous, bool atOnce) {
                                  g_axChanges.emplace_back(area, previous, atOnce);
                                }};

class AreaChangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_uCurrentArea = kHall;
    g_axChanges.clear();
    BH_CutsceneAreaChange_SetLink(&kLink);
  }
  void TearDown() override { BH_CutsceneAreaChange_SetLink(nullptr); }
  Kovan_Cutscene m_xCutscene{"AreaChange"};
};

TEST_F(AreaChangeTest, AppliesWhileItRunsAndRevertsWhenTheCutsceneStops) {
  BH_CutsceneEvent_AreaChange event(&m_xCutscene);
  event.Set(kVault, 5.0f, kBHAreaChangeAtOnce);
  event.Fire(m_xCutscene);
  EXPECT_TRUE(event.IsApplied());
  event.Stop();
  EXPECT_FALSE(event.IsApplied());
  using Change = std::tuple<uint32_t, uint32_t, bool>;
  EXPECT_EQ(g_axChanges, (std::vector<Change>{{kVault, kHall, true}, {kHall, kVault, false}}));
}

TEST_F(AreaChangeTest, RevertsOnceItsEndHasPassed) {
  BH_CutsceneEvent_AreaChange event(&m_xCutscene);
  event.Set(kVault, 1.0f, kBHAreaChangeBackAtOnce);
  event.Fire(m_xCutscene);
  event.Update(m_xCutscene);
  EXPECT_TRUE(event.IsApplied());  // the cutscene is still before the end
  event.Set(kVault, -1.0f, kBHAreaChangeBackAtOnce | kBHAreaChangeApplied);
  event.Update(m_xCutscene);
  EXPECT_FALSE(event.IsApplied());
  EXPECT_EQ(std::get<2>(g_axChanges.back()), true);
}

TEST_F(AreaChangeTest, WithoutACharacterInAnAreaNothingHappens) {
  g_uCurrentArea = 0;
  BH_CutsceneEvent_AreaChange event(&m_xCutscene);
  event.Set(kVault, 5.0f, 0);
  event.Fire(m_xCutscene);
  EXPECT_FALSE(event.IsApplied());
  EXPECT_TRUE(g_axChanges.empty());
}

// The record through the event's own writer and reader (the body, without the chunk
// header the size counts).
TEST_F(AreaChangeTest, ItsRecordReadsBackAndAnotherVersionIsLeftUnread) {
  BH_CutsceneEvent_AreaChange written(&m_xCutscene);
  written.Set(kVault, 2.5f, kBHAreaChangeAtOnce | kBHAreaChangeApplied);
  std::vector<uint8_t> body(written.GetWriteSize() - kKovanCtevHeaderBytes);
  uint8_t* cursor = body.data();
  written.WriteToMemory(&cursor);
  ASSERT_EQ(cursor, body.data() + body.size());
  BH_CutsceneEvent_AreaChange read(&m_xCutscene);
  Kovan_CutsceneIn in(body.data(), body.size(), kKovanCtevNewestVersion, "CTEV", -1);
  ASSERT_TRUE(read.ReadFromFile(in));
  EXPECT_EQ(read.GetArea(), kVault);
  EXPECT_FLOAT_EQ(read.GetTimeOffset(), 2.5f);
  EXPECT_EQ(read.GetAreaFlags(), kBHAreaChangeAtOnce);  // applied is never stored
  body[0] = 1;  // the version word
  BH_CutsceneEvent_AreaChange other(&m_xCutscene);
  Kovan_CutsceneIn again(body.data(), body.size(), kKovanCtevNewestVersion, "CTEV", -1);
  EXPECT_TRUE(other.ReadFromFile(again));
  EXPECT_EQ(other.GetArea(), 0u);
}

TEST(BH_CutsceneEventFactory, MakesOnlyKind1000) {
  Kovan_Cutscene cutscene("Factory");
  Kovan_CutsceneEvent* event = BH_Hooks_CreateCutsceneEvent(kBHCutsceneEventAreaChange, &cutscene);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->GetType(), kBHCutsceneEventAreaChange);
  delete event;
  EXPECT_EQ(BH_Hooks_CreateCutsceneEvent(3, &cutscene), nullptr);
}

}  // namespace
