// The squad's sight scan of the facing points about the player and the census of the
// AI's soldiers near him: what a collection keeps, one test a tick, the level hiding a
// point, the look behind the player, the weighing of a place, the soldiers counted.
#include "game/ai/BH_AIVisionScan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/physics/collision/Kovan_Physics_Environment.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/physics/collision/Kovan_Physics_LoadLog.h"
#include "engine/world/types/Kovan_FacingPointEntity.h"
#include "game/ai/BH_AIAgent.h"
#include "game/ai/BH_AIBehaviourTypes.h"
#include "game/ai/BH_AISquadCensus.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_Human.h"
#include "game/objects/BH_DamageRecords.h"
#include "zell/perception/Zell_StimulusPool.h"
#include "game/objects/BH_DirectionArea.h"
#include "game/objects/BH_PopulationLink.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tests/physics/collision/Kovan_CollisionTestSupport.h"
#include "tools/characters/Kovan_ActorRecordWriter.h"
#include "tools/characters/Kovan_AgentRecordWriter.h"
#include "tools/characters/Kovan_HumanRecordWriter.h"
#include "tools/chunks/Kovan_GameAgentRecordWriter.h"
#include "tools/chunks/Kovan_NavRecordWriter.h"
#include "tools/chunks/Kovan_PopulationRecordWriter.h"

namespace {

constexpr uint32_t kPlayer = 300100;
constexpr uint32_t kFirstPoint = 300200;
constexpr uint32_t kFirstSoldier = 300300;
constexpr uint32_t kArea = 300400;
constexpr uint16_t kSoldier = 0x802C;

BH_FollowPlayer& Player() {
  static BH_FollowPlayer player;
  return player;
}

const BH_PopulationLink kPlayerLink = [] {
  BH_PopulationLink link;
  link.followPlayer = [](BH_FollowPlayer* player) {
    *player = Player();
    return true;
  };
  return link;
}();

class BH_AIVisionScanTest : public BH_ObjectsTest {
 protected:
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    Kovan_Physics_GetEnvironment().Free();
    Kovan_Physics_SetLoadLogQuiet(true);
    Player() = BH_FollowPlayer{};
    Player().m_uCharacter = kPlayer;
    BH_PopulationLink_Install(&kPlayerLink);
  }
  void TearDown() override {
    Kovan_Physics_GetEnvironment().Free();
    BH_ObjectsTest::TearDown();
  }

  static Kovan_FacingPointEntity* Point(uint32_t guid, const Kovan_Vector3& at, uint32_t flags = 0xFFFF0000u,
                                        const Kovan_Quaternion& facing = Kovan_Quaternion::Identity()) {
    Kovan_FacingPointRecordDesc desc;
    desc.m_xOriented.m_xNode.m_xPosition = at;
    desc.m_xOriented.m_xOrientation = facing;
    desc.m_uFacingFlags = flags;
    return Make<Kovan_FacingPointEntity>(guid, Kovan_FacingPointRecord_Bytes(desc));
  }
  // A quad seen from either side through its four corners.
  static Kovan_ToolPhenMesh Quad(std::vector<Kovan_Vector3> corners) {
    Kovan_ToolPhenMesh mesh;
    mesh.m_axVertices = std::move(corners);
    mesh.m_axFaces = {Kovan_ToolFace{0, 1, 2, 3}, Kovan_ToolFace{3, 2, 1, 0}};
    mesh.m_auFaceFlags.assign(2, 0);
    mesh.m_auSurfaceHashes.assign(2, 0);
    mesh.m_aiMaterialIndices.assign(2, 0);
    return mesh;
  }
  // A wall across x = 5 from z = z0 to z1, between the heights y0 and y1 (y grows down).
  static Kovan_ToolPhenMesh Wall(float y0, float y1, float z0 = -3.0f, float z1 = 3.0f) {
    return Quad({{5.0f, y0, z0}, {5.0f, y0, z1}, {5.0f, y1, z1}, {5.0f, y1, z0}});
  }
  static Kovan_ToolPhenMesh Floor() {
    return Quad({{-20.0f, 0.0f, -20.0f}, {20.0f, 0.0f, -20.0f}, {20.0f, 0.0f, 20.0f}, {-20.0f, 0.0f, 20.0f}});
  }
  static void LoadLevel(std::vector<Kovan_ToolPhenMesh> meshes) {
    Kovan_ToolPhen level;
    level.m_axMeshes = std::move(meshes);
    ASSERT_TRUE(Kovan_Test_LoadLevel(level));
  }
  static void LoadWall() { LoadLevel({Wall(-3.0f, 3.0f)}); }
  // An AI soldier (side 2 unless told) with his agent, alarmed to the level given.
  static BH_Actor* Soldier(uint32_t guid, const Kovan_Vector3& at, int32_t alertLevel, int32_t side = 2,
                           float health = 100.0f) {
    Kovan_ActorRecordDesc record;
    record.m_xServer = BH_Test_ServerRecord(0.0f, 100.0f);
    record.m_xServer.m_xPhysics.m_xPosition = at;
    record.m_xServer.m_xPhysics.m_fHealth = health;
    record.m_xServer.m_xPhysics.m_uObjectFlags |= kKovanObjHasAgent;
    record.m_xServer.m_xPhysics.m_xAgentBlock =
        Kovan_TypesAgentRecord_Write(kSoldier, Kovan_AgentRecord_Write({6, 0, {{kBHBehaviourCombat, 1, 3, {}}}}));
    record.m_iAllegiance = side;
    Kovan_ChunkWriter chunks;
    Kovan_EntityChunk_Add(chunks, 0, guid, kSoldier, Kovan_CombatHumanRecord_Write(Kovan_HumanRecord_OnActor(record)));
    Load(chunks.Finish());
    BH_Actor* soldier = BH_ServerActor_Find(guid);
    if (auto* agent = soldier != nullptr ? dynamic_cast<BH_AIAgent*>(soldier->GetAgent()) : nullptr)
      agent->GetPerception().m_iAlertLevel = alertLevel;
    return soldier;
  }
  static BH_AIVisionScan Started(float outer, float inner, const BH_AISquadCensus* census = nullptr) {
    BH_AIVisionScan scan;
    scan.SetRadii(outer, inner);
    scan.Reset();
    scan.SetCensus(census);
    return scan;
  }
  static const BH_ScanCandidate& SlotOf(const BH_AIVisionScan& scan, uint32_t point) {
    return *scan.GetSlot(scan.FindId(point));
  }
};

// The ring keeps points nearer the player than the outer radius and farther than the
// inner one; excluded and disabled points are not even considered. After the collection
// each candidate is tested on a tick of its own, and what a test found still counts
// after the next collection.
TEST_F(BH_AIVisionScanTest, ACollectionKeepsTheRingAndEachTickTestsOneCandidate) {
  LoadWall();
  const uint32_t open = kFirstPoint, walled = kFirstPoint + 1, nearest = kFirstPoint + 2, far = kFirstPoint + 3,
                 excluded = kFirstPoint + 4, disabled = kFirstPoint + 5;
  Point(open, {0.0f, 0.0f, 10.0f});
  Point(walled, {10.0f, 0.0f, 0.0f});
  Point(nearest, {0.0f, 0.0f, 1.0f});
  Point(far, {0.0f, 0.0f, 30.0f});
  Point(excluded, {0.0f, 0.0f, -10.0f}, 0xFFFF0000u | kKovanFacingExcluded);
  Point(disabled, {-10.0f, 0.0f, 0.0f})->SetEnabled(false);

  BH_AIVisionScan scan = Started(20.0f, 2.0f);
  scan.Update();
  ASSERT_EQ(scan.GetCandidateCount(), 2);
  EXPECT_EQ(scan.GetConsideredCount(), 4) << "all but the excluded and the disabled";
  EXPECT_GE(scan.FindId(open), 0);
  EXPECT_GE(scan.FindId(walled), 0);
  EXPECT_EQ(scan.FindId(nearest), -1);
  EXPECT_EQ(scan.FindId(far), -1);
  EXPECT_TRUE(scan.TakePassComplete());
  EXPECT_FALSE(scan.TakePassComplete());
  EXPECT_EQ(scan.GetVisibleCount(), 0) << "nothing tested yet";

  scan.Update();
  EXPECT_FALSE(scan.TakePassComplete()) << "a test, not a collection";
  scan.Update();
  EXPECT_EQ(scan.GetVisibleCount(), 1);
  EXPECT_TRUE(scan.IsIdVisible(open));
  EXPECT_FALSE(scan.IsIdVisible(walled)) << "the wall stands between";
  EXPECT_TRUE(BH_AIVisionScan::IsSlotHidden(SlotOf(scan, walled)));
  EXPECT_FALSE(scan.IsIdVisible(far));

  scan.Update();
  EXPECT_TRUE(scan.TakePassComplete());
  EXPECT_EQ(SlotOf(scan, open).m_iState, kBHScanFound);
  EXPECT_TRUE(scan.IsIdVisible(open)) << "found again, its last test counts";
  EXPECT_TRUE(BH_AIVisionScan::IsSlotHidden(SlotOf(scan, walled)));
  EXPECT_EQ(scan.GetVisibleCount(), 1);
}

// A point the player leaves behind goes at the next collection; the last candidate
// takes its slot and the freed slot is empty. A candidate destroyed before its test is
// passed over.
TEST_F(BH_AIVisionScanTest, PointsLeftOutOfTheRingGoAtTheNextCollection) {
  const uint32_t a = kFirstPoint, b = kFirstPoint + 1, c = kFirstPoint + 2;
  Point(a, {0.0f, 0.0f, 10.0f});
  Point(b, {10.0f, 0.0f, 0.0f});
  Point(c, {-10.0f, 0.0f, 0.0f});
  const uint32_t doomed = kFirstPoint + 3;
  Point(doomed, {0.0f, 0.0f, -10.0f});
  BH_AIVisionScan scan = Started(12.0f, 0.0f);
  scan.Update();
  ASSERT_EQ(scan.GetCandidateCount(), 4);
  Kovan_Entity_FindServer(doomed)->Delete();
  Kovan_Entity_DeleteSweep();
  for (int tick = 0; tick < 4; ++tick) scan.Update();
  EXPECT_EQ(SlotOf(scan, doomed).m_iState, kBHScanFound) << "not tested: it is gone";
  scan.Update();
  ASSERT_EQ(scan.GetCandidateCount(), 3);
  EXPECT_EQ(scan.FindId(doomed), -1);
  EXPECT_EQ(scan.GetVisibleCount(), 3);
  Player().m_xPosition = {-4.0f, 0.0f, -4.0f};
  for (int tick = 0; tick < 3; ++tick) scan.Update();
  ASSERT_EQ(scan.GetCandidateCount(), 3) << "kept until the next collection";
  scan.Update();
  ASSERT_EQ(scan.GetCandidateCount(), 1);
  EXPECT_EQ(scan.FindId(c), 0);
  EXPECT_EQ(scan.GetSlot(1)->m_uPoint, 999u);
  EXPECT_EQ(scan.GetSlot(2)->m_uPoint, 999u);
  EXPECT_EQ(scan.GetVisibleCount(), 1);
  EXPECT_EQ(scan.GetCandidate(1), nullptr);
}

// However many points stand in the ring, at most 31 are candidates.
TEST_F(BH_AIVisionScanTest, AtMostThirtyOneCandidatesAreKept) {
  for (uint32_t i = 0; i < 36; ++i) {
    const float angle = 0.17f * static_cast<float>(i);
    Point(kFirstPoint + i, {10.0f * std::cos(angle), 0.0f, 10.0f * std::sin(angle)});
  }
  BH_AIVisionScan scan = Started(20.0f, 0.0f);
  scan.Update();
  EXPECT_EQ(scan.GetCandidateCount(), kBHScanMostCandidates);
  EXPECT_EQ(scan.GetConsideredCount(), 36);
  for (int tick = 0; tick < kBHScanMostCandidates; ++tick) scan.Update();
  EXPECT_EQ(scan.GetVisibleCount(), kBHScanMostCandidates);
}

// In the posture that has him look back, only points within 45 degrees behind the player
// are collected.
TEST_F(BH_AIVisionScanTest, LookingBackCollectsOnlyPointsWithinFortyFiveDegreesBehind) {
  Player().m_uPosture = 0x40;
  const struct {
    Kovan_Vector3 at;
    bool collected;
  } rows[] = {{{0.0f, 0.0f, -10.0f}, true}, {{9.0f, 0.0f, -10.0f}, true},
              {{10.0f, 0.0f, -9.0f}, false}, {{0.0f, 0.0f, 10.0f}, false}};
  for (uint32_t i = 0; i < std::size(rows); ++i) Point(kFirstPoint + i, rows[i].at);
  BH_AIVisionScan scan = Started(20.0f, 0.0f);
  scan.Update();
  for (uint32_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(scan.FindId(kFirstPoint + i) >= 0, rows[i].collected);
  }
}

// A place is weighed when it is tested clear: 2 for behind the player (-2 before him),
// 10 a step of facing along the area he stands in (while nobody is counted about him),
// -4 for each of 10, 8 and 6 units an AI soldier stands within, -5 for each soldier
// seeing it (twice for one fighting).
TEST_F(BH_AIVisionScanTest, APlaceIsWeighedByWhereItLiesAndFacesAndWhoSeesIt) {
  Kovan_DirectionAreaRecordDesc area;
  area.m_fRadius = 50.0f;
  Make<BH_DirectionArea>(kArea, Kovan_DirectionAreaRecord_Write(area));
  const uint32_t ahead = kFirstPoint, behind = kFirstPoint + 1;
  Point(ahead, {0.0f, 0.0f, 10.0f});
  Kovan_Matrix33 sideways;
  sideways.SetColumn(0, {0.0f, 0.0f, -1.0f});
  sideways.SetColumn(2, {1.0f, 0.0f, 0.0f});
  Point(behind, {0.0f, 0.0f, -10.0f}, 0xFFFF0000u, Kovan_Quaternion::FromMatrix33(sideways));

  BH_AISquadCensus census;
  census.SetEnabled(true);
  BH_AIVisionScan scan = Started(20.0f, 0.0f, &census);
  const auto weigh = [&] {
    census.Update();
    for (int tick = 0; tick < 3; ++tick) scan.Update();
  };
  weigh();
  EXPECT_EQ(SlotOf(scan, ahead).m_iScore, -2 + 20) << "before him, facing along the area";
  EXPECT_EQ(SlotOf(scan, behind).m_iScore, 2) << "behind him, facing across";

  Soldier(kFirstSoldier, {0.0f, 0.0f, 14.0f}, kBHAlertCombat);
  weigh();
  ASSERT_EQ(census.GetListedCount(), 1);
  EXPECT_EQ(SlotOf(scan, ahead).m_iScore, -2 - 12 - 10) << "crowded and seen by a fighting soldier";
  EXPECT_EQ(SlotOf(scan, behind).m_iScore, 2 - 10) << "seen from 24 units";
}

// The census counts the AI side's living soldiers within 45 units, lists the first 20
// with how alarmed each is, and knows the nearest and the nearest fighting.
TEST_F(BH_AIVisionScanTest, TheCensusCountsTheLivingAISoldiersNearTheCentre) {
  Soldier(kFirstSoldier, {10.0f, 0.0f, 0.0f}, kBHAlertSearching);
  Soldier(kFirstSoldier + 1, {0.0f, 0.0f, 30.0f}, kBHAlertCombat);
  Soldier(kFirstSoldier + 2, {0.0f, 0.0f, 20.0f}, kBHAlertCombat);
  Soldier(kFirstSoldier + 3, {0.0f, 0.0f, 50.0f}, kBHAlertCombat);
  Soldier(kFirstSoldier + 4, {5.0f, 0.0f, 0.0f}, kBHAlertCalm, 1);
  Soldier(kFirstSoldier + 5, {5.0f, 0.0f, 0.0f}, kBHAlertCalm, 2, 0.0f);
  BH_AISquadCensus census;
  census.SetEnabled(true);
  census.Update();
  EXPECT_EQ(census.GetWithinReach(), 3);
  ASSERT_EQ(census.GetListedCount(), 3);
  EXPECT_EQ(census.GetSearchingCount(), 1);
  EXPECT_EQ(census.GetFightingCount(), 2);
  EXPECT_EQ(census.GetNearestId(), kFirstSoldier);
  ASSERT_GE(census.GetNearestFightingIndex(), 0);
  EXPECT_EQ(census.GetEntry(census.GetNearestFightingIndex()).m_uSoldier, kFirstSoldier + 2);
  EXPECT_EQ(census.GetLevel(census.GetListedCount()), kBHAlertCalm) << "outside the listed";

  for (uint32_t i = 6; i < 24; ++i) Soldier(kFirstSoldier + i, {1.0f * static_cast<float>(i), 0.0f, 1.0f}, 0);
  census.Update();
  EXPECT_EQ(census.GetWithinReach(), 21);
  EXPECT_EQ(census.GetListedCount(), kBHCensusMostListed);
}

// The player, his places and the soldiers stand on the floor (y = 0, y growing down): the
// sight lines run a quarter unit above it, so a sill standing on the floor hides what is
// behind it and a beam overhead does not, from the player and from a soldier alike.
TEST_F(BH_AIVisionScanTest, SightLinesRunAQuarterUnitAboveTheFloorTheyStandOn) {
  const struct {
    const char* wall;
    std::vector<Kovan_ToolPhenMesh> meshes;
    bool hidden;
  } rows[] = {{"none", {Floor()}, false},
              {"a sill up to 0.5", {Floor(), Wall(0.0f, -0.5f)}, true},
              {"a beam from 1 to 3 up", {Floor(), Wall(-1.0f, -3.0f)}, false}};
  uint32_t point = kFirstPoint;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.wall);
    Kovan_Physics_GetEnvironment().Free();
    LoadLevel(row.meshes);
    Point(++point, {10.0f, 0.0f, 0.0f});
    BH_AIVisionScan scan = Started(20.0f, 0.0f);
    scan.Update();
    scan.Update();
    EXPECT_EQ(BH_AIVisionScan::IsSlotHidden(SlotOf(scan, point)), row.hidden);
    Kovan_Entity_FindServer(point)->Delete();
    Kovan_Entity_DeleteSweep();
  }

  // A soldier at (10, 0, 10) looks at the place (0, 0, 10) across x = 5 (-5 when he sees
  // it); the place lies before the player (-2).
  Kovan_Physics_GetEnvironment().Free();
  LoadLevel({Floor(), Wall(0.0f, -0.5f, 7.0f, 13.0f)});
  Soldier(kFirstSoldier, {10.0f, 0.0f, 10.0f}, kBHAlertCalm);
  Point(++point, {0.0f, 0.0f, 10.0f});
  BH_AISquadCensus census;
  census.SetEnabled(true);
  census.Update();
  ASSERT_EQ(census.GetListedCount(), 1);
  BH_AIVisionScan scan = Started(20.0f, 0.0f, &census);
  scan.Update();
  scan.Update();
  EXPECT_EQ(SlotOf(scan, point).m_iScore, -2) << "the sill hides the place from the soldier";
}

// Not the scan's, but its soldiers': a hit he survives is reported to the soldier's
// perception as the damage of the one who dealt it, unless a friend did.
TEST_F(BH_AIVisionScanTest, ASoldierHurtByAnEnemyHoldsADamageReportOfHimAndNoneOfAFriend) {
  ASSERT_TRUE(Zell_StimulusPool_Create());
  BH_Actor* soldier = Soldier(300310, {0, 0, 0}, kBHAlertCalm);
  ASSERT_NE(Soldier(300311, {0, 0, 4}, kBHAlertCalm, 1), nullptr);
  ASSERT_NE(Soldier(300312, {2, 0, 0}, kBHAlertCalm), nullptr);
  ASSERT_NE(soldier, nullptr);
  auto* agent = dynamic_cast<BH_AIAgent*>(soldier->GetAgent());
  ASSERT_NE(agent, nullptr);
  for (uint32_t attacker : {300311u, 300312u}) {
    BH_DamageRecord hit;
    hit.m_uType = kBHDamageBullet;
    hit.m_uAttacker = attacker;
    hit.m_fAmount = 10.0f;
    BH_ServerHuman_Find(300310)->ApplyDamage(hit, false);
  }
  const Zell_Stimulus* report = agent->GetPerception().GetReports().Find(300311);
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->m_iValue, kBHReportDamage);
  EXPECT_FLOAT_EQ(report->m_fDistance, 4.0f);
  EXPECT_EQ(agent->GetPerception().GetReports().Find(300312), nullptr);
  agent->GetPerception().ForgetAll();
  Kovan_Entity_DestroyAll();
  Zell_StimulusPool_Destroy();
}

}  // namespace
