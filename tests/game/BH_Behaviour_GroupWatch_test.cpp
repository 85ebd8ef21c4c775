// The group agent's watch of its entity group: its walk reaches the agents of the living
// members only, it starts active, and its member table goes with its first stop.
#include "game/ai/BH_Behaviour_GroupWatch.h"

#include "game/ai/BH_AIAgentKinds.h"
#include "game/objects/BH_EntityGroup.h"
#include "tests/game/BH_HumanTestSupport.h"
#include "tests/game/BH_RouteLineTestSupport.h"

namespace {

constexpr uint32_t kWatchedGroup = 101290;
constexpr uint32_t kLivingMember = 101291;
constexpr uint32_t kDeadMember = 101292;
constexpr uint32_t kGoneMember = 101293;

class GroupWatchTest : public BH_HumanTest {};

TEST_F(GroupWatchTest, TheWalkReachesOnlyTheLivingMembersAgents) {
  Load(BH_Test_SoldierLevel(kLivingMember));
  Load(BH_Test_SoldierLevel(kDeadMember));
  BH_ServerActor_Find(kDeadMember)->SetHealth(0.0f);
  auto* group = new BH_EntityGroup(kWatchedGroup);
  for (uint32_t member : {kLivingMember, kDeadMember, kGoneMember}) ASSERT_TRUE(group->AddMember(member));
  BH_AIAgent_Group agent(kWatchedGroup);
  BH_Behaviour_GroupWatch watch(&agent);
  ASSERT_TRUE(watch.Start());
  EXPECT_TRUE(watch.IsRunning()) << "started, it is active";
  watch.PerFrameUpdate(0.1f);
  EXPECT_EQ(watch.GetWatchedCount(), 1);
}

TEST_F(GroupWatchTest, TheFirstStopFreesTheTableAndASecondOnlyClearsTheFlag) {
  BH_AIAgent_Group agent(kWatchedGroup);
  BH_Behaviour_GroupWatch watch(&agent);
  ASSERT_TRUE(watch.HasMemberTable());
  watch.Start();
  for (int stop = 0; stop < 2; ++stop) {
    watch.Stop();
    EXPECT_FALSE(watch.HasMemberTable()) << stop;
    EXPECT_FALSE(watch.IsRunning()) << stop;
  }
  watch.PerFrameUpdate(0.1f);
  EXPECT_EQ(watch.GetWatchedCount(), 0) << "no group: nothing walked";
}

}  // namespace
