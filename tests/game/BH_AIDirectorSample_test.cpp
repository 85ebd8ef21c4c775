// The sample level's AI director through the program's own start-up: the level factory
// makes it from its record, and every soldier's agent, whose registration waits for a
// director, completes it in the level's frames and is found on the director's list. The
// agents' behaviours stand in the pool the start-up's AI system made, and the level's
// reset gives every block back.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "game/ai/BH_AIAgentHuman.h"
#include "game/ai/BH_AIBehaviourPool.h"
#include "game/characters/BH_Actor.h"
#include "game/flow/BH_EngineHooks.h"
#include "game/objects/BH_AIDirector.h"
#include "game/flow/BH_GameSetup.h"
#include "tests/game/BH_SampleRunSupport.h"
#include "tools/sample/Kovan_SamplePopulation.h"

namespace {

constexpr int kFrames = 10;  // of 0.05 s

struct SoldierRegistration {
  uint32_t owner = 0;
  uint32_t bits = 0;
  bool listed = false;
};

struct DirectorRun {
  bool loaded = false;
  uint32_t director = 0;
  std::vector<SoldierRegistration> soldiers;
  bool pooled = false;
  uint32_t blocksInLevel = 0;
  uint32_t blocksAfterReset = 99;
};
DirectorRun g_xRun;

void NoteSoldiers(const BH_AIDirector* director) {
  Kovan_EntityTypeList::Walk walk(Kovan_Entity_GetTables().m_xServerList);
  for (Kovan_Entity* entity = walk.Next(); entity != nullptr; entity = walk.Next()) {
    const BH_Actor* actor = BH_ServerActor_Find(entity->GetGuid());
    const auto* agent = actor != nullptr ? dynamic_cast<const BH_AIAgent_Human*>(actor->GetAgent()) : nullptr;
    if (agent == nullptr) continue;
    const std::vector<Zell_Agent*>& listed = director->GetAgents();
    g_xRun.soldiers.push_back({entity->GetGuid(), agent->GetAgentFlags() & kBHAIAgentRegistrationBits,
                               std::find(listed.begin(), listed.end(), agent) != listed.end()});
  }
}

bool DirectorFrame() {
  if (!BH_SampleRun_Begin()) return false;
  g_xRun.loaded = Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc");
  for (int frame = 0; frame < kFrames; ++frame) {
    BH_SampleRun_AdvanceClock(0.05);
    Kovan_Entity_FrameStep();
    Kovan_Entity_ServerPass(true);
  }
  if (const BH_AIDirector* director = BH_AIDirector_Current()) {
    g_xRun.director = director->GetGuid();
    NoteSoldiers(director);
  }
  g_xRun.pooled = BH_AIBehaviourPool_Exists();
  g_xRun.blocksInLevel = BH_AIBehaviourPool_InUse();
  Kovan_Level_Reset();
  g_xRun.blocksAfterReset = BH_AIBehaviourPool_InUse();
  BH_SampleRun_End();
  return false;
}

TEST(BH_AIDirectorSample, EverySoldierRegistersWithTheDirectorAndTheAgentsBehavioursStandInThePool) {
  g_xRun = DirectorRun{};
  BH_Game_InstallEngineHooks();  // as the program's main does: they install the game's AI system
  BH_RunSampleFrame(DirectorFrame);
  BH_Game_RemoveEngineHooks();
  BH_Pause_SetPreset(false, true);  // the level reset queued the pause preset through the hooks
  ASSERT_TRUE(g_xRun.loaded);
  EXPECT_EQ(g_xRun.director, kKovanSampleDirectorGuid);
  ASSERT_FALSE(g_xRun.soldiers.empty());
  for (const SoldierRegistration& soldier : g_xRun.soldiers) {
    EXPECT_EQ(soldier.bits, kBHAIAgentRegistered) << soldier.owner << ": registered, nothing pending";
    EXPECT_TRUE(soldier.listed) << soldier.owner;
  }
  EXPECT_TRUE(g_xRun.pooled);
  EXPECT_GE(g_xRun.blocksInLevel, g_xRun.soldiers.size()) << "each soldier's root behaviour at least";
  EXPECT_EQ(g_xRun.blocksAfterReset, 0u);
}

}  // namespace
