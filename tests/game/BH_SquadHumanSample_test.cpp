// The sample level through the engine's own start-up: its two soldiers' records (type
// 0x8033, the human's version-13 record) make squad humans that wear the sample's
// equipment set and idle in their cover stance graphs; the player's soldier plays none;
// and the soldiers its spawn controllers make are squad humans too.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Kovan_Hash.h"
#include "engine/world/entity/Kovan_Entity.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "game/characters/BH_ActorInventory.h"
#include "game/characters/BH_CoverStanceGraph.h"
#include "game/characters/BH_SquadHuman.h"
#include "game/flow/BH_SampleLoader.h"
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

namespace {

// The soldiers the sample's spawn controllers make for its squad, as the game's run makes
// them: humans of the squad type, of the "Guard" set, readied as loaded AI humans, each
// carrying the sample rifle with a full clip and rounds in store, and a grenade.
struct SpawnedRun {
  bool loaded = false;
  int32_t spawned = 0;
  int32_t squadHumans = 0;
  int32_t guards = 0;
  int32_t alertWithGraphAndAgent = 0;
  int32_t armed = 0;
};

SpawnedRun g_xSpawned;

bool IsArmed(BH_Human& human) {
  BH_ActorInventory* inventory = human.GetInventory();
  if (inventory == nullptr || inventory->Explosives().IsEmpty()) return false;
  const BH_ActorItem* rifle = inventory->Weapons().FindItem(Kovan_Hash_NameNoCase(kKovanSampleWeapon));
  return rifle != nullptr && rifle->GetClipSize() > 0 && rifle->GetClip() == rifle->GetClipSize() &&
         inventory->GetAmmo(rifle->GetAmmoKind()) > 0.0f;
}

bool SpawnedFrame() {
  if (!BH_SampleRun_Begin()) return false;
  // The common file first, as the game's init loads it: the soldiers' property sets.
  for (const BH_SampleFile& file : BH_SampleLoader_GetFiles()) {
    if (std::string(file.m_pcPath) == "Misc\\Common.kvr") BH_SampleLoader_LoadFile(file);
  }
  g_xSpawned.loaded = Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc");
  for (int frame = 0; frame < 20; ++frame) {
    BH_SampleRun_AdvanceClock(0.05);
    Kovan_Entity_FrameStep();
    Kovan_Entity_ServerPass(true);
  }
  for (BH_Human* human : BH_ServerHuman_All()) {
    if (human->GetGuid() < kKovanGuidFirstRunTime) continue;
    ++g_xSpawned.spawned;
    g_xSpawned.squadHumans += BH_ServerSquadHuman_Find(human->GetGuid()) != nullptr ? 1 : 0;
    g_xSpawned.guards += human->GetPropertySetHash() == Kovan_Hash_NameNoCase("Guard") ? 1 : 0;
    g_xSpawned.alertWithGraphAndAgent +=
        human->IsAlert() && human->GetStanceGraph() != nullptr && human->GetAgent() != nullptr ? 1 : 0;
    g_xSpawned.armed += IsArmed(*human) ? 1 : 0;
  }
  Kovan_Level_Reset();
  BH_SampleRun_End();
  return false;
}

TEST(BH_SquadHumanSample, TheSpawnControllersMakeSquadHumansOfTheGuardSet) {
  g_xSpawned = SpawnedRun{};
  BH_RunSampleFrame(SpawnedFrame);
  ASSERT_TRUE(g_xSpawned.loaded);
  EXPECT_GT(g_xSpawned.spawned, 0) << "the controllers made no human";
  EXPECT_EQ(g_xSpawned.squadHumans, g_xSpawned.spawned);
  EXPECT_EQ(g_xSpawned.guards, g_xSpawned.spawned);
  EXPECT_EQ(g_xSpawned.alertWithGraphAndAgent, g_xSpawned.spawned);
  EXPECT_EQ(g_xSpawned.armed, g_xSpawned.spawned) << "the Guard set arms each soldier it makes";
}

}  // namespace
