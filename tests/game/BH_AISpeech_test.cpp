// The soldiers' speech: the shared cool-down as the game frame's world services age it,
// which lines a soldier's speech plays, and the speaker sets the level's dialogue brings.
#include "game/ai/BH_AISpeech.h"

#include <gtest/gtest.h>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"
#include "game/world/BH_EngineWorldServices.h"

namespace {

TEST(BH_AISpeech, ALineHoldsOthersBackUntilTheGameFramesHaveAgedTheCooldownAway) {
  Kovan_Random_ResetGlobal();
  EXPECT_TRUE(BH_AISpeech_IsGlobalReady(14)) << "nothing said yet";
  BH_AISpeech_StartGlobalCooldown();
  // The length is drawn at random between 2.5 and 5 seconds, so the steps below work from the
  // value read here.
  const float cooldown = BH_AISpeech_GetCooldown();
  EXPECT_GE(cooldown, 2.5f);
  EXPECT_LE(cooldown, 5.0f);
  struct Case {
    int32_t category;
    bool ready;
  };
  const Case whileCooling[] = {
      {0, false}, {kBHSpeechDeath, true}, {kBHSpeechInjured, true}, {14, false}, {17, false}};
  for (const Case& c : whileCooling) EXPECT_EQ(BH_AISpeech_IsGlobalReady(c.category), c.ready) << c.category;

  BH_WorldServices& world = BH_EngineWorldServices_Get();
  world.AgeSpeechCooldown(0.0f);
  EXPECT_FLOAT_EQ(BH_AISpeech_GetCooldown(), cooldown) << "a paused game ages nothing";
  float aged = 0.0f;
  // Stops at the last half second that still leaves some cooldown. With 3.2 the loop ages it by
  // 3.0 in six steps, each checked as not ready, and the step after it takes it to -0.3.
  while (aged + 0.5f < cooldown) {
    world.AgeSpeechCooldown(0.5f);
    aged += 0.5f;
    EXPECT_FALSE(BH_AISpeech_IsGlobalReady(14)) << "after " << aged << " s";
  }
  world.AgeSpeechCooldown(0.5f);
  EXPECT_TRUE(BH_AISpeech_IsGlobalReady(14));
  // The last step may overshoot, so the value can be a little below zero; ageing it further must
  // leave it there.
  const float spent = BH_AISpeech_GetCooldown();
  world.AgeSpeechCooldown(1.0f);
  EXPECT_FLOAT_EQ(BH_AISpeech_GetCooldown(), spent) << "no further below zero";
}

// Every category of the set holds one line, 100 + its index.
BH_AISpeechSet FullSet() {
  // Numbering from 100 lets a result show which category it came from, and keeps every line apart
  // from the 0 that Play returns when nothing is said.
  BH_AISpeechSet set;
  for (int32_t c = 0; c < kBHSpeechCategoryCount; ++c) set.m_axCategories[c].m_auLines = {100u + c};
  return set;
}

class AISpeechPlayTest : public ::testing::Test {
 protected:
  // Cooldown, switch and random generator are shared by all speakers, so each test begins with the
  // cooldown spent, speech on and a fixed seed.
  void SetUp() override {
    Kovan_Random_ResetGlobal();
    Kovan_Random_Global().Seed(63);
    BH_AISpeech_TickCooldown(100.0f);
    BH_AISpeech_Enable();
  }
  void TearDown() override {
    BH_AISpeech_TickCooldown(100.0f);
    BH_AISpeech_Disable();
    Kovan_Random_ResetGlobal();
  }
  // Speakers are given this set's address, so a list emptied during a test is empty for them at
  // once. The set must outlive them, which it does as a member of the fixture.
  BH_AISpeechSet m_xSet = FullSet();
};

TEST_F(AISpeechPlayTest, TheSecondSoldierOfAFrameWaitsForTheCooldownUnlessHeDiesOrIsHurt) {
  struct Case {
    int32_t m_iCategory;
    bool m_bPlayed;
  };
  const Case cases[] = {{14, false}, {0, false}, {kBHSpeechDeath, true}, {kBHSpeechInjured, true}, {17, false}};
  for (const Case& c : cases) {
    // Clears what the previous case left, or the first soldier would be held back himself.
    BH_AISpeech_TickCooldown(100.0f);
    BH_AISpeech first(700), second(701);
    first.SetSet(&m_xSet);
    second.SetSet(&m_xSet);
    EXPECT_EQ(first.Play(1, false), 101u) << c.m_iCategory;
    const float cooldown = BH_AISpeech_GetCooldown();
    EXPECT_GE(cooldown, 2.5f);
    EXPECT_LE(cooldown, 5.0f);
    EXPECT_EQ(second.Play(c.m_iCategory, false) != 0, c.m_bPlayed) << c.m_iCategory;
    // Takes off all but a hundredth of a second of the first line's cooldown, to show that it
    // holds right to its end.
    BH_AISpeech_TickCooldown(cooldown - 0.01f);
    EXPECT_EQ(BH_AISpeech_IsGlobalReady(14), false) << "still cooling";
  }
  BH_AISpeech_TickCooldown(100.0f);
  BH_AISpeech speaker(702);
  speaker.SetSet(&m_xSet);
  // Even force does not play 17. The refusal starts no cooldown, which is why the unforced 14 on
  // the next line goes through.
  EXPECT_EQ(speaker.Play(17, true), 0u) << "17 is never played, its list filled or not";
  EXPECT_EQ(speaker.Play(14, false), 114u) << "the cooldown spent";
}

// Force overrides a speaker's own switch but neither a missing set, nor speech being off for
// everyone, nor an empty category. The speaker stays disabled from here on, so the later calls are
// forced to get past that.
TEST_F(AISpeechPlayTest, WhatKeepsASoldierQuiet) {
  BH_AISpeech speaker(703);
  EXPECT_EQ(speaker.Play(14, true), 0u) << "no speaker set";
  speaker.SetSet(&m_xSet);
  speaker.SetEnabled(false);
  EXPECT_EQ(speaker.Play(14, false), 0u) << "disabled";
  EXPECT_EQ(speaker.Play(14, true), 114u) << "forced";
  // Spends the cooldown so that the last check can tell whether the empty category started one.
  BH_AISpeech_TickCooldown(100.0f);
  BH_AISpeech_Disable();
  EXPECT_EQ(speaker.Play(14, true), 0u) << "speech off";
  BH_AISpeech_Enable();
  m_xSet.m_axCategories[12].m_auLines.clear();
  EXPECT_EQ(speaker.Play(12, true), 0u) << "an empty category";
  EXPECT_EQ(speaker.GetLastCategory(), 12) << "which still notes the category";
  EXPECT_LE(BH_AISpeech_GetCooldown(), 0.0f) << "and starts no cooldown";
}

class AISpeechSetsTest : public BH_ObjectsTest {
 protected:
  void TearDown() override {
    // The speaker sets are global and would otherwise still be there for the next test.
    BH_AISpeech_FreeSets();
    BH_ObjectsTest::TearDown();
  }
};

TEST_F(AISpeechSetsTest, TheLevelsDialogueSetsFillTheTableOfTenAndTheRestAreLeftOut) {
  const uint32_t base = Kovan_Hash_NameNoCase("New");
  Kovan_PropertyCategoryDesc dialogue;
  dialogue.m_uHash = Kovan_Hash_NameNoCase("Dialogue");
  Kovan_PropertySetDesc root;
  root.m_uSetHash = base;
  // A key of the parent is every set's unless it has its own.
  root.m_axEntries = {Kovan_PropertyEntry_Make(Kovan_Hash_NameNoCase("RELOADING"), Kovan_PropertyVariant::FromInt(7))};
  dialogue.m_axSets.push_back(root);
  // Eleven sets compete for ten places. Which one is left out is not fixed here, so the check
  // below counts those found and skips the missing one.
  for (uint32_t i = 0; i < 11; ++i) {
    Kovan_PropertySetDesc set;
    set.m_uSetHash = 0x5000 + i;
    set.m_uParentKey = base;
    set.m_axEntries = {
        Kovan_PropertyEntry_Make(Kovan_Hash_NameNoCase("ENEMY_SPOTTED"), Kovan_PropertyVariant::FromInt(40 + i)),
        Kovan_PropertyEntry_Make(Kovan_Hash_NameNoCase("INJURED"), Kovan_PropertyVariant::FromInt(60))};
    dialogue.m_axSets.push_back(set);
  }
  BH_Test_LoadProperties({dialogue});
  BH_AISpeech_ReloadSets();
  ASSERT_EQ(BH_AISpeech_GetSetCount(), kBHSpeechSetSlots);
  int32_t found = 0;
  for (uint32_t i = 0; i < 11; ++i) {
    const BH_AISpeechSet* set = BH_AISpeech_FindSet(0x5000 + i);
    if (set == nullptr) continue;
    ++found;
    // Each set has its own number, 40 plus its index, so 0x5003 must hold 43; a set filed under
    // another's hash would show.
    EXPECT_EQ(set->m_axCategories[14].m_auLines, std::vector<uint32_t>{40 + i});
    EXPECT_EQ(set->m_axCategories[12].m_auLines, std::vector<uint32_t>{7}) << "from the parent";
    EXPECT_EQ(set->m_axCategories[10].m_auLines, std::vector<uint32_t>{60}) << "both \"INJURED\" entries";
    EXPECT_EQ(set->m_axCategories[17].m_auLines, std::vector<uint32_t>{60});
    EXPECT_TRUE(set->m_axCategories[0].m_auLines.empty()) << "no key, no line";
  }
  // All ten places are taken by the numbered sets, so the parent set uses none of them.
  EXPECT_EQ(found, kBHSpeechSetSlots);
  BH_AISpeech_FreeSets();
  EXPECT_EQ(BH_AISpeech_GetSetCount(), 0);
  EXPECT_EQ(BH_AISpeech_FindSet(0x5000), nullptr);
}

}  // namespace
