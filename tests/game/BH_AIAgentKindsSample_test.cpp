// The sample level through the engine's own start-up: each character is given the agent
// of its type, which reads the agent record of its level record and runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/world/levelstate/Kovan_LevelState.h"
#include "game/ai/BH_AIAgentKinds.h"
#include "game/characters/BH_Actor.h"
#include "game/objects/BH_GameHooks.h"
#include "tests/game/BH_SampleRunSupport.h"
#include "zell/agent/Zell_Behaviour.h"

namespace {

struct AgentSeen {
  uint32_t m_uOwner;
  std::string m_xClass;
  int32_t m_iKind = 0;
  bool m_bActive = false;
  int32_t m_iTop = -1;
};

bool g_bLoaded = false;
std::vector<AgentSeen> g_axSeen;

// The sample's characters: the combat, basic and squad humans, the player's soldier, the
// gamescene walker (a combat human) and the sentry gun.
constexpr uint32_t kCharacters[] = {100000, 100001, 100002, 100003, 101000, 101203, 101250};

bool AgentsFrame() {
  BH_Hooks_Install();
  g_bLoaded = Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc");
  for (uint32_t guid : kCharacters) {
    AgentSeen seen{guid, {}};
    const BH_Actor* actor = BH_ServerActor_Find(guid);
    if (const auto* agent = actor != nullptr ? dynamic_cast<const BH_AIAgent*>(actor->GetAgent()) : nullptr) {
      seen.m_xClass = agent->GetClassName();
      seen.m_iKind = agent->GetAgentKind();
      seen.m_bActive = agent->IsActive();
      seen.m_iTop = agent->GetTopBehaviour() != nullptr ? agent->GetTopBehaviour()->GetType() : -1;
    }
    g_axSeen.push_back(seen);
  }
  BH_Hooks_Remove();
  return false;
}

TEST(BH_AIAgentKindsSample, EachSampleCharacterRunsTheAgentOfItsType) {
  g_bLoaded = false;
  g_axSeen.clear();
  BH_RunSampleFrame(AgentsFrame);
  ASSERT_TRUE(g_bLoaded);
  struct Expected {
    const char* m_pcClass;
    int32_t m_iKind;
    int32_t m_iTop;  // the root its level record gave it; -1 none (the walker's scene starts later)
  };
  // The soldiers start under their combat root; the basic human and the gun are given
  // theirs when configured, after the load.
  const Expected expected[] = {
      {"BH_AIAgent_Human", kBHAgentKindHuman, kBHBehaviourCombat}, {"BH_AIAgent_Basic", kBHAgentKindBasic, -1},
      {"BH_AIAgent_Human", kBHAgentKindHuman, kBHBehaviourCombat}, {"BH_AIAgent_Human", kBHAgentKindHuman, kBHBehaviourCombat},
      {"BH_AIAgent_Human", kBHAgentKindHuman, kBHBehaviourCombat}, {"BH_AIAgent_Human", kBHAgentKindHuman, -1},
      {"BH_AIAgent_Stationary", kBHAgentKindStationary, -1},
  };
  ASSERT_EQ(g_axSeen.size(), std::size(expected));
  for (size_t i = 0; i < g_axSeen.size(); ++i) {
    const AgentSeen& seen = g_axSeen[i];
    EXPECT_EQ(seen.m_xClass, expected[i].m_pcClass) << seen.m_uOwner;
    EXPECT_EQ(seen.m_iKind, expected[i].m_iKind) << seen.m_uOwner;
    EXPECT_TRUE(seen.m_bActive) << seen.m_uOwner;
    EXPECT_EQ(seen.m_iTop, expected[i].m_iTop) << seen.m_uOwner;
  }
}

}  // namespace
