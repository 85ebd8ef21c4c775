// The sample level through the engine's own start-up: a soldier is tuned by his
// definition set when the session's start binds his resource: his health and tag are the
// set's, his health is cut into the set's segments, and his reach is the rifle the set
// names with the set's range bonus.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "game/characters/BH_Actor.h"
#include "game/flow/BH_GameSetup.h"
#include "game/flow/BH_SampleLoader.h"
#include "game/items/BH_Item.h"
#include "game/items/BH_WeaponTuning.h"
#include "tests/game/BH_SampleRunSupport.h"
#include "tools/sample/Kovan_SampleHuman.h"

namespace {

struct DefinitionRun {
  bool loaded = false;
  bool found = false;
  float maxHealth = 0.0f;
  BH_ActorHealthTuning health;
  BH_ActorTuning tuning;
  float weaponRange = 0.0f;
  float rifleReach = 0.0f;
  uint32_t weapon = 0;
};

DefinitionRun g_xRun;
// A soldier of the sample's squad, whose definition set is the sample human's.
constexpr uint32_t kSoldierGuid = 100002;

bool DefinitionFrame() {
  if (!BH_SampleRun_Begin()) return false;
  // The common file first, as the game's init loads it: the humans' definition set.
  for (const BH_SampleFile& file : BH_SampleLoader_GetFiles()) {
    if (std::string(file.m_pcPath) == "Misc\\Common.kvr") BH_SampleLoader_LoadFile(file);
  }
  g_xRun.loaded = Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc");
  // The session's start binds every resource and finishes the load, as the program's does.
  BH_Game_StartSession(true);
  if (BH_Actor* human = BH_ServerActor_Find(kSoldierGuid)) {
    g_xRun.found = true;
    g_xRun.maxHealth = human->GetMaxHealth();
    g_xRun.health = human->GetHealthModel().GetTuning();
    g_xRun.tuning = human->GetTuning();
    g_xRun.weaponRange = human->GetWeaponRange();
    g_xRun.weapon = human->GetInventory()->Weapons().GetCurrentId();
    BH_WeaponTuning rifle;
    rifle.Load(Kovan_PropertySet_Find(kBHItemsCategoryKey, Kovan_Hash_NameNoCase("Sample.Rifle")));
    g_xRun.rifleReach = rifle.m_afRange[3];
  }
  Kovan_Level_Reset();
  BH_SampleRun_End();
  return false;
}

TEST(BH_ActorDefinitionSample, TheSampleSoldiersHealthAndReachComeFromHisDefinition) {
  g_xRun = DefinitionRun{};
  BH_RunSampleFrame(DefinitionFrame);
  ASSERT_TRUE(g_xRun.loaded);
  ASSERT_TRUE(g_xRun.found);
  // Each differs from its default (100 health from the level record, 5 segments, tag 0, a
  // range bonus of 20), so a value read from the set shows.
  EXPECT_FLOAT_EQ(g_xRun.maxHealth, kKovanSampleHumanHealth);
  EXPECT_EQ(g_xRun.health.m_uSegments, static_cast<uint32_t>(kKovanSampleHumanSegments));
  EXPECT_FLOAT_EQ(g_xRun.health.m_fSegmentSize, kKovanSampleHumanHealth / kKovanSampleHumanSegments);
  EXPECT_EQ(g_xRun.tuning.m_uTag, static_cast<uint32_t>(kKovanSampleHumanTag));
  EXPECT_EQ(g_xRun.tuning.m_iRangeBonus, kKovanSampleHumanRangeBonus);
  EXPECT_EQ(g_xRun.weapon, Kovan_Hash_NameNoCase("Sample.Rifle")) << "the definition's Weapon01 is selected";
  EXPECT_FLOAT_EQ(g_xRun.weaponRange,
                  g_xRun.rifleReach * (1.0f + static_cast<float>(g_xRun.tuning.m_iRangeBonus) / 100.0f));
}

}  // namespace
