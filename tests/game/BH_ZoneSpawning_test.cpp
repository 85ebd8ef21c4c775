// AI zones as the population's zones: a zone spawns at the spawn points inside it (the
// best weight, equal best drawn uniformly), lists the spawners inside it for the
// director, and answers which zone holds a point; a level loaded with the game's hooks
// reaches them through the installed link.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/math/Kovan_Random.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "game/characters/BH_SquadHuman.h"
#include "game/objects/BH_AIDirector.h"
#include "game/objects/BH_AIZone.h"
#include "game/objects/BH_Spawner.h"
#include "tests/game/BH_PopulationTestSupport.h"
#include "tools/chunks/Kovan_NavRecordWriter.h"
#include "tools/worldtypes/Kovan_WorldObjectWriter.h"

namespace {

constexpr uint32_t kZone = 600001;
constexpr uint32_t kOtherZone = 600002;

// A zone record whose one box reaches `half` units each way from the centre.
Kovan_Bytes ZoneRecord(const Kovan_Vector3& centre, float half) {
  Kovan_ShapeDesc box;
  box.m_xBox = {centre.x - half, centre.x + half, centre.y - half,
                centre.y + half, centre.z - half, centre.z + half};
  Kovan_AIZoneRecordDesc desc;
  desc.m_xShapes = Kovan_ShapeList_Write({box}, 1, false);
  return Kovan_AIZoneRecord_Bytes(desc);
}

// A spawn point that can serve at once and repeatedly: no cooldown, room for eight active, and the
// test's soldier as its single entry with weight 1.
Kovan_SpawnPointRecordDesc ReadyPoint(const Kovan_Vector3& position) {
  Kovan_SpawnPointRecordDesc desc;
  desc.m_xNode.m_xNode.m_xPosition = position;
  desc.m_iMaxActive = 8;
  desc.m_fCooldownMin = desc.m_fCooldownMax = 0.0f;
  desc.m_axEntries = {{kBHTestSoldierSet, kBHTestSoldierCategory, 1.0f}};
  return desc;
}

class BH_ZoneSpawningTest : public BH_PopulationTest {
 protected:
  void SetUp() override {
    BH_PopulationTest::SetUp();
    // Installed after the base fixture is up, so population queries in these cases are answered by
    // real zones.
    BH_PopulationLink_Install(&BH_AIZone_PopulationLink());
  }
  void TearDown() override {
    BH_PopulationTest::TearDown();
    // One case seeds the shared generator, which would otherwise carry its sequence into later
    // tests.
    Kovan_Random_ResetGlobal();
  }
  // The zone comes back without its content lists. The caller builds them once the points and
  // spawners are placed, since the lists name what is inside at that time.
  static BH_AIZone* PlaceZone(uint32_t guid, const Kovan_Vector3& centre, float half) {
    return Create<BH_AIZone>(&BH_AIZone_CreateFromLevel, guid, ZoneRecord(centre, half));
  }
  static void PlaceSpawner(uint32_t guid, const Kovan_Vector3& position) {
    Kovan_SpawnerRecordDesc spawner;
    spawner.m_afPosition[0] = position.x;
    spawner.m_afPosition[1] = position.y;
    spawner.m_afPosition[2] = position.z;
    Create<BH_Spawner>(&BH_Spawner_CreateFromLevel, guid, Kovan_SpawnerRecord_Write(spawner));
  }
  // A query for the test's soldier weighing distance from the origin with radius 10.
  static BH_SpawnQuery NearOrigin() {
    BH_SpawnQuery query = QueryFor(kBHTestSoldierSet);
    query.m_bUseDistance = true;
    // The weight peaks at a distance equal to the radius, not at the origin. The values expected
    // from it fit 1 - |d - 10| / 20: a point at 15 gets 0.75, and points at 6 and 14 both get 0.8.
    query.m_fRadius = 10.0f;
    return query;
  }
  static std::pair<float, uint32_t> Answer(BH_SpawnPointQuery& source, const BH_SpawnQuery& query) {
    // Neither start value is one the cases expect, so an answer that was never written would show.
    float weight = -1.0f;
    uint32_t point = 0;
    source.Evaluate(&query, &weight, &point);
    return {weight, point};
  }
};

TEST_F(BH_ZoneSpawningTest, EqualBestPointsInsideAreDrawnUniformlyAndOutsidePointsNever) {
  PlacePoint(200001, ReadyPoint({15, 0, 0}));  // 0.75
  PlacePoint(200002, ReadyPoint({6, 0, 0}));   // 0.8
  PlacePoint(200003, ReadyPoint({14, 0, 0}));  // 0.8
  PlacePoint(200004, ReadyPoint({0, 10, 0}));  // 1, but outside the zone
  // The box spans x from 4.5 to 15.5 and y from -5.5 to 5.5. The point at (0, 10, 0) has the best
  // weight of all and would win every draw if the zone did not limit the choice.
  BH_AIZone* zone = PlaceZone(kZone, {10, 0, 0}, 5.5f);
  zone->BuildContentLists();
  ASSERT_EQ(zone->GetContents(kBHZoneSpawnPoints), (std::vector<uint32_t>{200001, 200002, 200003}));
  // A fixed seed makes the counts below the same on every run.
  Kovan_Random_Global().Seed(2718);
  std::map<uint32_t, int> chosen;
  constexpr int kDraws = 10000;
  for (int i = 0; i < kDraws; ++i) {
    const auto [weight, point] = Answer(*zone, NearOrigin());
    ASSERT_FLOAT_EQ(weight, 0.8f);
    ++chosen[point];
  }
  EXPECT_EQ(chosen.size(), 2u);
  // An even choice over 10000 draws has a standard deviation of 50, so the margin of 200 is four
  // of them: wide enough for chance, narrow enough to catch a bias.
  EXPECT_NEAR(chosen[200002], kDraws / 2, kDraws / 50);
  EXPECT_NEAR(chosen[200003], kDraws / 2, kDraws / 50);
}

TEST_F(BH_ZoneSpawningTest, AZoneServesOnlyTheSpawnPointsItStillHolds) {
  BH_AISpawnPoint* inside = PlacePoint(200001, ReadyPoint({1, 0, 0}));
  PlacePoint(200002, ReadyPoint({50, 0, 0}));
  BH_AIZone* zone = PlaceZone(kZone, {0, 0, 0}, 5.0f);
  BH_AIZone* empty = PlaceZone(kOtherZone, {100, 100, 0}, 5.0f);
  zone->BuildContentLists();
  empty->BuildContentLists();
  // With nothing to offer, the answer is weight 0 and 999, the id that stands for no point.
  EXPECT_EQ(Answer(*empty, QueryFor(kBHTestSoldierSet)), std::make_pair(0.0f, 999u)) << "no point inside";
  EXPECT_EQ(Answer(*zone, QueryFor(kBHTestSoldierSet)), std::make_pair(1.0f, 200001u));
  // The set does not match, yet the point's id is returned, so a caller has to look at the weight
  // and not only at the id.
  EXPECT_EQ(Answer(*zone, QueryFor(kBHTestOtherSet)), std::make_pair(0.0f, 200001u))
      << "a point of weight 0 ties with the starting best";
  const BH_SpawnRequest request{kBHTestSoldierCategory, kBHTestSoldierSet};
  struct Case {
    uint32_t point;
    bool held;
  };
  // 200002 is a real spawn point but lies outside the zone, so the zone must refuse it just as it
  // refuses an id that no point has.
  for (const Case& c : {Case{200001, true}, Case{200002, false}, Case{999, false}}) {
    EXPECT_EQ(zone->HasPoint(c.point), c.held) << c.point;
    if (!c.held) {
      EXPECT_EQ(zone->Spawn(c.point, &request), 999u) << c.point;
    }
  }
  const uint32_t soldier = zone->Spawn(200001, &request);
  ASSERT_NE(soldier, 999u);
  // The soldier stands at x = 1, the position of the point that was asked for.
  EXPECT_EQ(BH_StandInSoldier_Find(soldier)->GetPosition().x, 1.0f);
  // The lists are not rebuilt after the deletion, so the zone still has the id on record and must
  // notice on each use that the point is gone.
  inside->Delete();
  Kovan_Entity_DeleteSweep();
  EXPECT_EQ(Answer(*zone, QueryFor(kBHTestSoldierSet)), std::make_pair(0.0f, 999u))
      << "a deleted point is skipped";
  EXPECT_EQ(zone->Spawn(200001, &request), 999u);
}

TEST_F(BH_ZoneSpawningTest, TheLinkAnswersWithTheZonesTheirSpawnersAndContainment) {
  PlaceSpawner(200010, {1, 0, 0});
  PlaceSpawner(200011, {50, 0, 0});
  PlaceSpawner(200012, {-2, 0, 0});
  // The zones build their lists after all three spawners are placed. This one reaches from -5 to 5
  // and takes the spawners at 1 and -2, and the other takes the one at 50.
  PlaceZone(kZone, {0, 0, 0}, 5.0f)->BuildContentLists();
  PlaceZone(kOtherZone, {50, 0, 0}, 5.0f)->BuildContentLists();
  EXPECT_EQ(BH_Population_ZoneSpawners(kZone), (std::vector<uint32_t>{200010, 200012}));
  EXPECT_EQ(BH_Population_ZoneSpawners(kOtherZone), (std::vector<uint32_t>{200011}));
  EXPECT_TRUE(BH_Population_ZoneSpawners(600009).empty());
  EXPECT_EQ(BH_Population_FindZoneQuery(kZone), BH_AIZone_Table().Find(kZone));
  EXPECT_EQ(BH_Population_FindZoneQuery(600009), nullptr);
  EXPECT_FALSE(BH_Population_ZoneTableAcceptsNone());
  struct Case {
    Kovan_Vector3 point;
    uint32_t zone;
  };
  // x = 25 lies between the zones, which cover -5 to 5 and 45 to 55, so the fallback passed by the
  // caller comes back.
  for (const Case& c : {Case{{0, 0, 0}, kZone}, Case{{52, 0, 0}, kOtherZone}, Case{{25, 0, 0}, 999}}) {
    EXPECT_EQ(BH_Population_FindContainingZone(c.point, 999), c.zone) << c.point.x;
  }
}

TEST_F(BH_ZoneSpawningTest, ADirectorZoneRequestSpawnsOnlyAtTheZonesSpawners) {
  Create<BH_AIDirector>(&BH_AIDirector_CreateFromLevel, 200001, Kovan_AIDirectorRecord_Write(0.1f));
  PlaceSpawner(200010, {1, 0, 0});
  PlaceSpawner(200011, {50, 0, 0});
  // The list has to be there before the request is sent, because the director picks its spawners
  // from it.
  PlaceZone(kZone, {0, 0, 0}, 5.0f)->BuildContentLists();
  Kovan_SpawnRequestDesc request;
  request.m_uMode = 2;
  request.m_uZone = kZone;
  request.m_uCount = 3;
  request.m_uSetHash = kBHTestSoldierSet;
  request.m_uCategoryHash = kBHTestSoldierCategory;
  SendBytes(200001, kBHMsgDirectorSpawnRequest, Kovan_SpawnRequestPayload_Write(request));
  // Ten frames of 0.1 s give the director a second to work through the request for three.
  for (int i = 0; i < 10; ++i) Frame(0.1);
  std::vector<uint32_t> spawners;
  // Spawned soldiers are looked for from guid 10000000 up. Ten guids are tried for three soldiers,
  // so a few spawned in excess would show up too.
  for (uint32_t guid = 10000000; guid < 10000010; ++guid) {
    if (const BH_StandInSoldier* soldier = BH_StandInSoldier_Find(guid))
      spawners.push_back(soldier->GetDesc().m_uSpawner);
  }
  // The zone holds a single spawner, so it must have served all three; 200011 at x = 50 must not
  // appear.
  EXPECT_EQ(spawners, (std::vector<uint32_t>(3, 200010u)));
}

// The game's hooks install the zones as the population's and the humans as its soldiers: a
// loaded level's controller spawns in its zone source's spawn points only.
class BH_ZoneSpawningLevelTest : public BH_ObjectsTest {
 protected:
  void TearDown() override {
    BH_ObjectsTest::TearDown();
    // The creator is global and was set by the game's hooks; clearing it keeps squad humans out of
    // tests that make other soldiers.
    BH_Soldier_SetCreator(nullptr);
  }
};

TEST_F(BH_ZoneSpawningLevelTest, ALoadedControllerSpawnsInItsZonesPoints) {
  // The category is built in place by a lambda called at once. It gives the soldier's set
  // something to resolve to, so it is loaded before the level.
  BH_Test_LoadProperties({[] {
    Kovan_PropertyCategoryDesc soldiers;
    soldiers.m_uHash = kBHTestSoldierCategory;
    soldiers.m_axSets.push_back({});
    soldiers.m_axSets.back().m_uSetHash = kBHTestSoldierSet;
    return soldiers;
  }()});
  Kovan_SpawnControllerRecordDesc controller;
  controller.m_axProfiles = {{kBHTestSoldierSet, kBHTestSoldierCategory, 1.0f}};
  controller.m_auEquipment = {0};
  // The controller names its zone only by guid, and the zone's own record follows in the chunks
  // below.
  controller.m_axZones = {{kZone, 1.0f}};
  Kovan_ChunkWriter chunks;
  Kovan_EntityChunk_Add(chunks, 0, 200001, kBHTypeSpawnPoint,
                        Kovan_SpawnPointRecord_Write(ReadyPoint({2, 0, 0})));
  Kovan_EntityChunk_Add(chunks, 0, 200002, kBHTypeSpawnPoint,
                        Kovan_SpawnPointRecord_Write(ReadyPoint({40, 0, 0})));
  // The zone reaches from -5 to 5, so it holds point 200001 at x = 2 and not 200002 at x = 40. No
  // list is built by hand here: the load has to do it.
  Kovan_EntityChunk_Add(chunks, 0, kZone, kBHTypeAIZone, ZoneRecord({0, 0, 0}, 5.0f));
  Kovan_EntityChunk_Add(chunks, 0, 200010, kBHTypeSpawnController,
                        Kovan_SpawnControllerRecord_Write(controller));
  Load(chunks.Finish());
  Frames(3);
  const BH_SpawnController* loaded = BH_SpawnController_Find(200010);
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->GetAlive().size(), 3u);
  // The game's soldiers are squad humans, standing where the zone's near point put them.
  for (uint32_t soldier : loaded->GetAlive()) {
    // Finding the guid among the squad humans shows that the installed creator made the soldier;
    // its position then shows which point was used.
    EXPECT_NE(BH_ServerSquadHuman_Find(soldier), nullptr) << soldier;
    Kovan_Vector3 at;
    ASSERT_TRUE(BH_Soldier_GetPosition(soldier, &at)) << soldier;
    EXPECT_FLOAT_EQ(at.x, 2.0f) << soldier << ": at point 200001";
  }
}

}  // namespace
