// The sample level through the engine's own start-up: its two actors' records make a
// combat human (100000, type 0x802C) and a basic human (100001, type 0x8032, variant 0),
// each in its type's table and the humans', living and with its agent.
#include <gtest/gtest.h>

#include "engine/world/levelstate/Kovan_LevelState.h"
#include "game/characters/BH_BasicHuman.h"
#include "game/characters/BH_CombatHuman.h"
#include "game/objects/BH_GameHooks.h"
#include "tests/game/BH_SampleRunSupport.h"

namespace {

struct HumanRun {
  bool loaded = false;
  struct Human {
    bool found = false;
    bool inTypeTable = false;
    uint16_t type = 0;
    float health = 0.0f;
    bool agent = false;
  } combat, basic;
  uint32_t variant = 99;
};

HumanRun g_xRun;
constexpr uint32_t kCombatGuid = 100000;
constexpr uint32_t kBasicGuid = 100001;

HumanRun::Human Observe(uint32_t guid, bool inTypeTable) {
  const BH_Human* human = BH_ServerHuman_Find(guid);
  if (human == nullptr) return {};
  return {true, inTypeTable, human->GetType(), human->GetHealth(), human->GetAgent() != nullptr};
}

bool HumanFrame() {
  BH_Hooks_Install();
  g_xRun.loaded = Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc");
  g_xRun.combat = Observe(kCombatGuid, BH_CombatHuman_Find(kCombatGuid) != nullptr);
  g_xRun.basic = Observe(kBasicGuid, BH_BasicHuman_Find(kBasicGuid) != nullptr);
  if (const BH_BasicHuman* basic = BH_BasicHuman_Find(kBasicGuid)) g_xRun.variant = basic->GetVariant();
  BH_Hooks_Remove();
  return false;
}

TEST(BH_HumanTypesSample, TheSampleLevelsTwoActorsAreACombatAndABasicHuman) {
  g_xRun = HumanRun{};
  BH_RunSampleFrame(HumanFrame);
  ASSERT_TRUE(g_xRun.loaded);
  struct Case {
    const char* name;
    const HumanRun::Human& human;
    uint16_t type;
  };
  for (const Case& c : {Case{"combat human", g_xRun.combat, kBHTypeCombatHuman},
                        Case{"basic human", g_xRun.basic, kBHTypeBasicHuman}}) {
    ASSERT_TRUE(c.human.found) << c.name;
    EXPECT_TRUE(c.human.inTypeTable) << c.name;
    EXPECT_EQ(c.human.type, c.type) << c.name;
    EXPECT_GT(c.human.health, 0.0f) << c.name;
    EXPECT_TRUE(c.human.agent) << c.name << ": the actor's record inside the human's brings its agent";
  }
  EXPECT_EQ(g_xRun.variant, 0u);
}

}  // namespace
