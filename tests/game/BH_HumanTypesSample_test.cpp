// The sample level through the engine's own start-up: its two actors' records make a
// combat human (100000, type 0x802C) and a basic human (100001, type 0x8032, variant 0),
// each in its type's table and the humans', living, with its agent, and idle in its
// type's stance graph (the combat human's cover graph, the basic human's typed one).
#include <gtest/gtest.h>

#include <typeinfo>

#include "engine/world/levelstate/Kovan_LevelState.h"
#include "game/characters/BH_BasicHuman.h"
#include "game/characters/BH_CombatHuman.h"
#include "game/characters/BH_CoverStanceGraph.h"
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
    const std::type_info* graph = nullptr;
    uint32_t stance = 0;
  } combat, basic;
  uint32_t variant = 99;
};

HumanRun g_xRun;
constexpr uint32_t kCombatGuid = 100000;
constexpr uint32_t kBasicGuid = 100001;

HumanRun::Human Observe(uint32_t guid, bool inTypeTable) {
  const BH_Human* human = BH_ServerHuman_Find(guid);
  if (human == nullptr) return {};
  const BH_StanceGraph* graph = human->GetStanceGraph();
  return {true,
          inTypeTable,
          human->GetType(),
          human->GetHealth(),
          human->GetAgent() != nullptr,
          graph != nullptr ? &typeid(*graph) : nullptr,
          graph != nullptr ? graph->GetCurrentStance() : 0};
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
    const std::type_info& graph;
  };
  for (const Case& c : {Case{"combat human", g_xRun.combat, kBHTypeCombatHuman, typeid(BH_CoverStanceGraph)},
                        Case{"basic human", g_xRun.basic, kBHTypeBasicHuman, typeid(BH_TypedStanceGraph)}}) {
    ASSERT_TRUE(c.human.found) << c.name;
    EXPECT_TRUE(c.human.inTypeTable) << c.name;
    EXPECT_EQ(c.human.type, c.type) << c.name;
    EXPECT_GT(c.human.health, 0.0f) << c.name;
    EXPECT_TRUE(c.human.agent) << c.name << ": the actor's record inside the human's brings its agent";
    ASSERT_NE(c.human.graph, nullptr) << c.name;
    EXPECT_EQ(*c.human.graph, c.graph) << c.name;
    EXPECT_EQ(c.human.stance, kBHStanceIdle) << c.name;
  }
  EXPECT_EQ(g_xRun.variant, 0u);
}

}  // namespace
