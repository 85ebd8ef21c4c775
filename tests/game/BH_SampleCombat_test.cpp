// The sample level's combat objects through the engine's own start-up and the game's
// level entity factory: the door with its three swings, closed and unlocked (so that the
// use-target search can offer it), and the grenade dispenser, whose throw makes a grenade
// of the default template owned by it.
#include <gtest/gtest.h>

#include "engine/world/levelstate/Kovan_LevelState.h"
#include "game/objects/BH_Door.h"
#include "game/objects/BH_GameHooks.h"
#include "game/objects/BH_Grenade.h"
#include "game/objects/BH_PlacedMarkers.h"
#include "tests/game/BH_SampleRunSupport.h"
#include "tools/sample/Kovan_SampleCombat.h"

namespace {

struct CombatRun {
  bool loaded = false;
  bool doorSwings = false;
  uint32_t doorFlags = 0xFFFFFFFF;
  uint32_t grenadeOwner = 0;
  float grenadeFuse = 0.0f;
};

CombatRun g_xRun;

struct GameHooks {
  GameHooks() { BH_Hooks_Install(); }
  ~GameHooks() { BH_Hooks_Remove(); }
  GameHooks(const GameHooks&) = delete;
  GameHooks& operator=(const GameHooks&) = delete;
};

bool CombatFrame() {
  CombatRun& run = g_xRun;
  const GameHooks hooks;
  run.loaded = Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc");
  const BH_Door* door = BH_Door_Find(kKovanSampleDoorGuid);
  BH_GrenadeDispenser* dispenser = BH_GrenadeDispenser_Find(kKovanSampleDispenserGuid);
  if (!run.loaded || door == nullptr || dispenser == nullptr) return false;
  run.doorSwings = door->GetAnimation(0).IsSet() && door->GetAnimation(2).IsSet();
  run.doorFlags = door->GetDoorFlags();
  if (const BH_ThrownObject* grenade = BH_ThrownObject_Find(dispenser->Launch())) {
    run.grenadeOwner = grenade->GetOwner();
    run.grenadeFuse = grenade->GetFuse();
  }
  BH_ThrownObjectTemplate_Clear();
  return false;
}

TEST(BH_SampleCombat, TheLevelsDoorAndDispenserAreMadeByTheGame) {
  g_xRun = CombatRun{};
  BH_RunSampleFrame(CombatFrame);
  const CombatRun& run = g_xRun;
  ASSERT_TRUE(run.loaded);
  EXPECT_TRUE(run.doorSwings);
  EXPECT_EQ(run.doorFlags & (kBHDoorOpen | kBHDoorLocked | kBHDoorBarred), 0u);
  EXPECT_EQ(run.grenadeOwner, kKovanSampleDispenserGuid);
  EXPECT_FLOAT_EQ(run.grenadeFuse, 0.3f);
}

}  // namespace
