// The AI director and its spawners: requests served newest first at the interval, a
// disabled spawner's request dropped, a squad of 7 refused, the player's-zone mode
// spending its count without a player, rule messages handed to every squad; the director
// kept out of the sliced server updates.
#include <gtest/gtest.h>

#include "engine/world/entity/Kovan_EntityTables.h"
#include "game/objects/BH_AIDirector.h"
#include "game/objects/BH_Spawner.h"
#include "tests/game/BH_PopulationTestSupport.h"

namespace {

constexpr uint32_t kDirector = 200001;
constexpr uint32_t kSpawnerA = 200010;
constexpr uint32_t kSpawnerB = 200011;

class BH_AIDirectorTest : public BH_PopulationTest {
 protected:
  void SetUp() override {
    BH_PopulationTest::SetUp();
    m_pxDirector =
        Create<BH_AIDirector>(&BH_AIDirector_CreateFromLevel, kDirector, Kovan_AIDirectorRecord_Write(0.5f));
    Kovan_SpawnerRecordDesc spawner;
    spawner.m_afPosition[0] = 1.0f;
    Create<BH_Spawner>(&BH_Spawner_CreateFromLevel, kSpawnerA, Kovan_SpawnerRecord_Write(spawner));
    spawner.m_afPosition[0] = 2.0f;
    Create<BH_Spawner>(&BH_Spawner_CreateFromLevel, kSpawnerB, Kovan_SpawnerRecord_Write(spawner));
  }
  static void Request(uint32_t spawner, uint32_t count, uint32_t mode = 1, uint32_t squad = 999) {
    Kovan_SpawnRequestDesc request;
    request.m_uSpawner = spawner;
    request.m_uCount = count;
    request.m_uMode = mode;
    request.m_uSquad = squad;
    request.m_uSetHash = kBHTestSoldierSet;
    request.m_uCategoryHash = kBHTestSoldierCategory;
    SendBytes(kDirector, kBHMsgDirectorSpawnRequest, Kovan_SpawnRequestPayload_Write(request));
  }
  // The spawners of the soldiers made so far, in the order they were made.
  static std::vector<uint32_t> Spawned() {
    std::vector<uint32_t> spawners;
    for (uint32_t guid = 10000000; guid < 10000020; ++guid) {
      if (const BH_StandInSoldier* soldier = BH_StandInSoldier_Find(guid))
        spawners.push_back(soldier->GetDesc().m_uSpawner);
    }
    return spawners;
  }
  BH_AIDirector* m_pxDirector = nullptr;
};

TEST_F(BH_AIDirectorTest, TwoRequestsInAFrameAreServedNewestFirstAtTheInterval) {
  ASSERT_EQ(BH_AIDirector_Get(kDirector), m_pxDirector);
  EXPECT_EQ(BH_AIDirector_Get(kDirector + 1), nullptr);
  EXPECT_EQ(m_pxDirector->GetInterval(), 0.5f);
  Request(kSpawnerA, 1);
  Request(kSpawnerB, 2);
  for (int i = 0; i < 30; ++i) Frame(0.1);
  EXPECT_EQ(Spawned(), (std::vector<uint32_t>{kSpawnerB, kSpawnerB, kSpawnerA}));
  EXPECT_FALSE(m_pxDirector->GetCurrent().has_value());
}

TEST_F(BH_AIDirectorTest, ADisabledSpawnersRequestIsDroppedAtItsNextStep) {
  BH_Spawner_Find(kSpawnerA)->SetEnabled(false);
  Request(kSpawnerA, 3);
  Frame(0.1);
  ASSERT_TRUE(m_pxDirector->GetCurrent().has_value());
  Frame(0.1);
  EXPECT_FALSE(m_pxDirector->GetCurrent().has_value());
  EXPECT_TRUE(Spawned().empty());
}

TEST_F(BH_AIDirectorTest, ARequestForASquadOfSevenIsRefusedAndSpawnsJoinTheirSquad) {
  Kovan_SquadRecordDesc seven;
  for (uint32_t i = 0; i < 7; ++i) seven.m_auMembers.push_back(300000 + i);
  Create<BH_Squad>(&BH_Squad_CreateFromLevel, 400001, Kovan_SquadRecord_Write(seven));
  BH_Squad* open = Create<BH_Squad>(&BH_Squad_CreateFromLevel, 400002, Kovan_SquadRecord_Write({}));
  Request(kSpawnerA, 1, 1, 400001);
  EXPECT_TRUE(m_pxDirector->GetRequests().empty());
  Request(kSpawnerA, 1, 1, 400009);
  EXPECT_TRUE(m_pxDirector->GetRequests().empty()) << "a squad that does not exist";
  Request(kSpawnerA, 1, 1, 400002);
  for (int i = 0; i < 10; ++i) Frame(0.1);
  EXPECT_EQ(open->GetMemberCount(), 1);
}

TEST_F(BH_AIDirectorTest, ThePlayersZoneModeSpendsItsCountWithoutAPlayer) {
  Request(999, 2, 0);
  Frame(0.1);
  for (int i = 0; i < 6; ++i) Frame(0.1);
  ASSERT_TRUE(m_pxDirector->GetCurrent().has_value());
  EXPECT_EQ(m_pxDirector->GetCurrent()->m_uRemaining, 1u) << "one count lost to the interval";
  for (int i = 0; i < 6; ++i) Frame(0.1);
  EXPECT_FALSE(m_pxDirector->GetCurrent().has_value());
  EXPECT_TRUE(Spawned().empty());
}

TEST_F(BH_AIDirectorTest, UnknownTypeIndicesAndShortRequestsAreDropped) {
  Kovan_SpawnRequestDesc request;
  request.m_uTypeIndex = 3;
  SendBytes(kDirector, kBHMsgDirectorSpawnRequest, Kovan_SpawnRequestPayload_Write(request));
  Kovan_Bytes shortRequest = Kovan_SpawnRequestPayload_Write({});
  shortRequest.pop_back();
  SendBytes(kDirector, kBHMsgDirectorSpawnRequest, shortRequest);
  EXPECT_TRUE(m_pxDirector->GetRequests().empty());
}

TEST_F(BH_AIDirectorTest, RuleMessagesReachEverySquad) {
  BH_Squad* a = Create<BH_Squad>(&BH_Squad_CreateFromLevel, 400001, Kovan_SquadRecord_Write({}));
  BH_Squad* b = Create<BH_Squad>(&BH_Squad_CreateFromLevel, 400002, Kovan_SquadRecord_Write({}));
  SendBytes(kDirector, kBHMsgSetRules, Kovan_RulePayload_Write({{1, kBHRuleKindEntity, 77, 3}}));
  EXPECT_EQ(a->GetRules().size(), 1u);
  EXPECT_EQ(b->GetRules().size(), 1u);
  Send(kDirector, kBHMsgClearRules);
  EXPECT_TRUE(a->GetRules().empty());
}

// The director works in its frame updates. A place in the sliced server updates would
// take one of each frame's visits and push the level's entities after it in the cycle
// (the sample's figure sending its first record among them) to a later frame.
TEST_F(BH_AIDirectorTest, TheDirectorAndItsSpawnersTakeNoPlaceInTheSlicedServerUpdates) {
  const Kovan_SlicedUpdateList& sliced = Kovan_Entity_GetTables().m_xSliced;
  for (uint32_t guid : {kDirector, kSpawnerA, kSpawnerB}) {
    SCOPED_TRACE(guid);
    EXPECT_EQ(sliced.FindNode(guid), nullptr);
  }
  Request(kSpawnerA, 1);
  for (int i = 0; i < 8; ++i) Frame(0.1);
  EXPECT_EQ(Spawned(), std::vector<uint32_t>{kSpawnerA}) << "its frame updates still serve requests";
}

}  // namespace
