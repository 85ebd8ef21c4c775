// The sample level through the engine's own start-up: its two soldiers' records (type
// 0x8033, the human's version-13 record) make squad humans that wear the sample's
// equipment set and idle in their cover stance graphs; the player's soldier plays none.
#include <gtest/gtest.h>

#include "engine/core/Kovan_Hash.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "game/characters/BH_CoverStanceGraph.h"
#include "game/characters/BH_SquadHuman.h"
#include "game/objects/BH_GameHooks.h"
#include "tests/game/BH_SampleRunSupport.h"
#include "tools/sample/Kovan_SampleHumanTables.h"

namespace {

struct SoldierRun {
  bool loaded = false;
  int32_t squadHumans = 0;
  struct Soldier {
    bool found = false;
    uint16_t type = 0;
    float health = 0.0f;
    uint32_t equipmentSet = 0;
    bool general = false;
    bool coverGraph = false;
    uint32_t stance = 0;
  } soldiers[2];
  bool playersSoldierHasGraph = true;
};

SoldierRun g_xRun;
constexpr uint32_t kSoldiers[2] = {100002, 100003};
constexpr uint32_t kPlayersSoldier = 101000;

bool SoldierFrame() {
  BH_Hooks_Install();
  g_xRun.loaded = Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc");
  g_xRun.squadHumans = BH_ServerSquadHuman_Count();
  for (int32_t i = 0; i < 2; ++i) {
    const BH_SquadHuman* human = BH_ServerSquadHuman_Find(kSoldiers[i]);
    if (human == nullptr) continue;
    g_xRun.soldiers[i] = {
        true,
        human->GetType(),
        human->GetHealth(),
        human->GetEquipmentSet(),
        human->UsesGeneralKillMoveList(),
        dynamic_cast<const BH_CoverStanceGraph*>(human->GetStanceGraph()) != nullptr,
        human->GetStanceGraph() != nullptr ? human->GetStanceGraph()->GetCurrentStance() : 0};
  }
  if (const BH_SquadHuman* player = BH_ServerSquadHuman_Find(kPlayersSoldier))
    g_xRun.playersSoldierHasGraph = player->GetStanceGraph() != nullptr;
  BH_Hooks_Remove();
  return false;
}

TEST(BH_SquadHumanSample, TheSampleLevelsTwoSoldiersAreSquadHumans) {
  g_xRun = SoldierRun{};
  BH_RunSampleFrame(SoldierFrame);
  ASSERT_TRUE(g_xRun.loaded);
  EXPECT_EQ(g_xRun.squadHumans, 3);  // the two soldiers and the player's own
  for (int32_t i = 0; i < 2; ++i) {
    const SoldierRun::Soldier& soldier = g_xRun.soldiers[i];
    ASSERT_TRUE(soldier.found) << kSoldiers[i];
    EXPECT_EQ(soldier.type, kBHTypeSquadHuman) << kSoldiers[i];
    EXPECT_GT(soldier.health, 0.0f) << kSoldiers[i];
    EXPECT_EQ(soldier.equipmentSet, Kovan_Hash_NameNoCase(kKovanSampleEquipment)) << kSoldiers[i];
    EXPECT_TRUE(soldier.general) << kSoldiers[i] << ": a plain human's record keeps the general list";
    EXPECT_TRUE(soldier.coverGraph) << kSoldiers[i];
    EXPECT_EQ(soldier.stance, kBHStanceIdle) << kSoldiers[i];
  }
  EXPECT_FALSE(g_xRun.playersSoldierHasGraph);
}

}  // namespace
