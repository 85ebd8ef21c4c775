// The sample level's follow squad through the program's own start-up: the level factory
// makes it from its 0x804D record, the population entries the start-up installs name it
// the current squad and give it the local player's character, and in the level's frames
// its anchor follows that character inside an AI zone, and its two soldiers hear its
// orders in their agents' order objects; the AI's step, as the program's frame runs it,
// has the squad's agent scan the facing points in the ring about the character.
#include <gtest/gtest.h>

#include <vector>

#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "game/ai/BH_AIAgentHuman.h"
#include "game/ai/BH_AIAgentSquad.h"
#include "game/characters/BH_Actor.h"
#include "game/objects/BH_AIZone.h"
#include "game/objects/BH_FollowSquad.h"
#include "game/player/BH_LocalPlayer.h"
#include "tests/game/BH_SampleRunSupport.h"
#include "tools/sample/Kovan_SamplePopulation.h"
#include "zell/system/Zell_System.h"

namespace {

constexpr int kFrames = 20;  // of 0.05 s
constexpr uint32_t kPlayersSoldier = 101000;

struct FollowRun {
  bool loaded = false;
  bool made = false;
  uint32_t type = 0;
  uint32_t currentSquad = 0;
  uint32_t leader = 0;
  bool anchorAtCharacter = false;
  uint32_t areaKind = 99;
  uint32_t zoneKind = 98;
  int32_t orders[2] = {-1, -1};
  uint32_t lastKind[2] = {0, 0};
  std::vector<BH_SquadBrainPoint> brainPoints;
  int32_t scanned = -1;
  int32_t inSight = -1;
};
FollowRun g_xRun;

bool FollowFrame() {
  FollowRun& run = g_xRun;
  if (!BH_SampleRun_Begin()) return false;
  run.loaded = Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc");
  BH_LocalPlayer* player = BH_LocalPlayer_Create();
  if (player != nullptr) player->SetControlledCharacter(kPlayersSoldier);
  for (int frame = 0; frame < kFrames; ++frame) {
    BH_SampleRun_AdvanceClock(0.05);
    Kovan_Entity_FrameStep();
    Kovan_Entity_ServerPass(true);
    Zell_System_UpdateAgents();
  }
  if (const BH_FollowSquad* squad = BH_FollowSquad_Current()) {
    run.brainPoints = squad->GetBrain().m_axPoints;
    if (const BH_AIAgent_Squad* agent = squad->GetSquadAgent()) {
      run.scanned = agent->GetSightScan().GetCandidateCount();
      run.inSight = agent->GetSightScan().GetVisibleCount();
    }
    run.made = true;
    run.type = squad->GetType();
    run.currentSquad = BH_Population_CurrentSquad();
    run.leader = squad->GetLeader();
    const BH_Actor* character = BH_ServerActor_Find(kPlayersSoldier);
    run.anchorAtCharacter =
        character != nullptr && (character->GetPosition() - squad->GetAnchor()).Length() == 0.0f;
    run.areaKind = squad->GetAreaKind();
    const BH_AIZone* zone = BH_AIZone_FindContaining(squad->GetAnchor(), 999);
    if (zone != nullptr) run.zoneKind = zone->GetAreaKind();
  }
  for (int32_t i = 0; i < 2; ++i) {
    const BH_Actor* member = BH_ServerActor_Find(kKovanSampleFollowerGuids[i]);
    const auto* agent = member != nullptr ? dynamic_cast<const BH_AIAgent_Human*>(member->GetAgent()) : nullptr;
    if (agent == nullptr || agent->GetOrder() == nullptr) continue;
    run.orders[i] = agent->GetOrder()->GetCount();
    run.lastKind[i] = agent->GetOrder()->GetKind();
  }
  delete player;
  Kovan_Level_Reset();
  BH_SampleRun_End();
  return false;
}

TEST(BH_FollowSquadSample, TheSampleFollowSquadIsCurrentGathersAroundThePlayersCharacterAndOrdersItsSoldiers) {
  g_xRun = FollowRun{};
  BH_RunSampleFrame(FollowFrame);
  ASSERT_TRUE(g_xRun.loaded);
  ASSERT_TRUE(g_xRun.made);
  EXPECT_EQ(g_xRun.type, kBHTypeFollowSquad);
  EXPECT_EQ(g_xRun.currentSquad, kKovanSampleFollowSquadGuid) << "the start-up's population entries";
  EXPECT_EQ(g_xRun.leader, kPlayersSoldier);
  EXPECT_TRUE(g_xRun.anchorAtCharacter);
  EXPECT_EQ(g_xRun.areaKind, g_xRun.zoneKind) << "the kind of the zone the character stands in";
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_GT(g_xRun.orders[i], 0) << kKovanSampleFollowerGuids[i] << ": the start-up's entries give it an order object";
    EXPECT_NE(g_xRun.lastKind[i], kBHFollowOrderNone) << kKovanSampleFollowerGuids[i];
  }
}

// The ring between the default radii 1 and 2 about the character's start holds the two
// points either side of him, both in his sight; the brain offers both.
TEST(BH_FollowSquadSample, TheSquadsAgentScansTheFacingPointsEitherSideOfThePlayersCharacter) {
  g_xRun = FollowRun{};
  BH_RunSampleFrame(FollowFrame);
  ASSERT_TRUE(g_xRun.made);
  EXPECT_EQ(g_xRun.scanned, 2);
  EXPECT_EQ(g_xRun.inSight, 2);
  ASSERT_EQ(g_xRun.brainPoints.size(), 2u);
  for (const BH_SquadBrainPoint& point : g_xRun.brainPoints) {
    EXPECT_TRUE(point.m_uGuid == kKovanSampleFollowPointGuids[0] || point.m_uGuid == kKovanSampleFollowPointGuids[1])
        << point.m_uGuid;
    EXPECT_FALSE(point.m_bUnusable) << point.m_uGuid;
  }
}

}  // namespace
