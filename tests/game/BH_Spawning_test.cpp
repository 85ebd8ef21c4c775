// Spawn points and spawn controllers: how a point weighs a query (distance, limits,
// being seen), what a spawn counts and fires, the controller's frames within its limits,
// its draw among equally good sources, and the removal walks that stop at the first
// owner.
#include <gtest/gtest.h>

#include <map>

#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "tests/game/BH_PopulationTestSupport.h"

namespace {

// Builds spawn points and controllers from level records, then drives them with queries, direct
// spawns, messages and timed frames. A source answers a query with a weight and the guid of the
// point to use, where weight 0 goes with guid 999, meaning none. Soldiers made by a spawn count
// against the limits of their source until they are removed, and both steps fire events. Fired()
// hands over the events since it was last called, so each check sees only what its own step caused
// and the order of these calls matters.
class BH_SpawningTest : public BH_PopulationTest {
 protected:
  // Sweeps straight after the deletes, so a test can read the removal events and the new counts
  // without running a frame. A failed ASSERT here leaves only this helper: the sweep is skipped
  // and the calling test goes on.
  static void Kill(const std::vector<uint32_t>& soldiers) {
    for (uint32_t guid : soldiers) {
      BH_StandInSoldier* soldier = BH_StandInSoldier_Find(guid);
      ASSERT_NE(soldier, nullptr) << guid;
      soldier->Delete();
    }
    Kovan_Entity_DeleteSweep();
  }
  static float WeightOf(BH_SpawnPointQuery& source, const BH_SpawnQuery& query) {
    // Starts at -1, which is no valid answer, so a source that writes nothing cannot pass for one
    // that refused with 0.
    float weight = -1.0f;
    uint32_t point = 0;
    source.Evaluate(&query, &weight, &point);
    return weight;
  }
};

// The weight is best at exactly the radius and falls to 0 over twice the radius on either side.
// The values fit 1 - |distance - 10| / 20: 0 and 20 both give 0.5, 30 gives 0, and 40 would give
// -0.5 but is held at 0.
TEST_F(BH_SpawningTest, DistanceWeighsTheQueryAgainstItsRadius) {
  BH_AISpawnPoint* point = PlacePoint(200001, OpenPoint(0.0f));
  ASSERT_NE(point, nullptr);
  struct Case {
    float distance;
    float weight;
  };
  for (const Case& c : {Case{10, 1.0f}, Case{0, 0.5f}, Case{30, 0.0f}, Case{40, 0.0f}, Case{20, 0.5f}}) {
    BH_SpawnQuery query = QueryFor(kBHTestSoldierSet);
    query.m_bUseDistance = true;
    query.m_fRadius = 10.0f;
    query.m_xPosition = {c.distance, 0.0f, 0.0f};
    float weight = -1.0f;
    // Starts at neither expected value, so a 999 afterwards shows that a refusal writes the guid
    // too.
    uint32_t guid = 0;
    point->Evaluate(&query, &weight, &guid);
    EXPECT_FLOAT_EQ(weight, c.weight) << c.distance;
    EXPECT_EQ(guid, c.weight > 0.0f ? 200001u : 999u) << c.distance;
  }
}

TEST_F(BH_SpawningTest, ProfilesDecideWhichQueriesAPointTakes) {
  BH_AISpawnPoint* listed = PlacePoint(200001, OpenPoint(0.0f));
  Kovan_SpawnPointRecordDesc open = OpenPoint(0.0f);
  // An empty entry list means no restriction, not that nothing may spawn here.
  open.m_axEntries.clear();
  BH_AISpawnPoint* any = PlacePoint(200002, open);
  EXPECT_EQ(WeightOf(*listed, QueryFor(kBHTestSoldierSet)), 1.0f);
  EXPECT_EQ(WeightOf(*listed, QueryFor(kBHTestOtherSet)), 0.0f) << "no entry lists the set";
  EXPECT_EQ(WeightOf(*any, QueryFor(kBHTestOtherSet)), 1.0f) << "a point without entries takes any";
  float weight = -1.0f;
  uint32_t guid = 0;
  // A missing query is refused like an unsuitable one: both outputs are still written.
  listed->Evaluate(nullptr, &weight, &guid);
  EXPECT_EQ(weight, 0.0f);
  EXPECT_EQ(guid, 999u);
}

TEST_F(BH_SpawningTest, HiddenOnlyRefusesWhileAViewerSeesThePoint) {
  Kovan_SpawnPointRecordDesc desc = OpenPoint(10.0f);
  desc.m_bHiddenOnly = true;
  BH_AISpawnPoint* point = PlacePoint(200001, desc);
  // The viewer stands at the origin looking along x, straight at the point ten units away.
  BH_Test_Population().m_axViewers.push_back({1000, {0, 0, 0}, {1, 0, 0}});
  struct Case {
    const char* what;
    bool hits;
    float hit;
    float weight;
  };
  // A ray that hits nothing means the point is in view. A hit at 9.95 is close enough to the point
  // to count as reaching it, so it is still seen; a hit at 9 is a wall in between, and the point
  // may be used.
  const Case cases[] = {
      {"nothing in the way", false, 0.0f, 0.0f},
      {"a hit just short of the point", true, 10.0f - 0.05f, 0.0f},
      {"a wall a metre before it", true, 10.0f - 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    BH_Test_Population().m_bRayHits = c.hits;
    BH_Test_Population().m_fRayHit = c.hit;
    EXPECT_EQ(WeightOf(*point, QueryFor(kBHTestSoldierSet)), c.weight) << c.what;
  }
  BH_Test_Population().m_axViewers[0].m_xForward = {-1, 0, 0};
  // The count is cleared after the cases above, which cast rays, so that the 0 checked below
  // belongs to this one query.
  BH_Test_Population().m_iRays = 0;
  BH_Test_Population().m_bRayHits = false;
  EXPECT_EQ(WeightOf(*point, QueryFor(kBHTestSoldierSet)), 1.0f) << "a viewer looking away";
  EXPECT_EQ(BH_Test_Population().m_iRays, 0) << "no ray behind the viewer";
}

TEST_F(BH_SpawningTest, MaxActiveOneAnswersAgainOnlyAfterItsSoldierIsRemoved) {
  Kovan_SpawnPointRecordDesc desc = OpenPoint(0.0f, 1);
  // Links the point's events to the test's recorder; Fired() reads them from there.
  desc.m_xNode.m_xNode.m_xServer = ReportingSpawns();
  // Two in total with one alive at a time: the first spawn meets the active limit and the second
  // meets the total.
  desc.m_uMaxTotal = 2;
  BH_AISpawnPoint* point = PlacePoint(200001, desc);
  BH_SpawnRequest request;
  request.m_uCategoryHash = kBHTestSoldierCategory;
  request.m_uSetHash = kBHTestSoldierSet;
  request.m_bCounted = true;
  const uint32_t soldier = point->Spawn(200001, &request);
  ASSERT_NE(soldier, 999u);
  ASSERT_NE(BH_StandInSoldier_Find(soldier), nullptr);
  EXPECT_EQ(Fired(), (std::vector<uint16_t>{kBHConditionSpawned}));
  EXPECT_EQ(WeightOf(*point, QueryFor(kBHTestSoldierSet)), 0.0f) << "its one soldier lives";
  // Removing the point's only soldier fires two events in this order: one for the soldier, then
  // one because none are left.
  Kill({soldier});
  EXPECT_EQ(Fired(), (std::vector<uint16_t>{kBHConditionSoldierRemoved, kBHConditionNoneLeft}));
  EXPECT_EQ(WeightOf(*point, QueryFor(kBHTestSoldierSet)), 1.0f);
  point->Spawn(200001, &request);
  // The second spawn uses up the total of 2, so the total event follows the spawn event in the
  // same call.
  EXPECT_EQ(Fired(), (std::vector<uint16_t>{kBHConditionSpawned, kBHConditionTotalReached}));
}

TEST_F(BH_SpawningTest, AFailedSpawnLeavesTheCooldownAndCountsAlone) {
  Kovan_SpawnPointRecordDesc desc = OpenPoint(0.0f);
  // Equal bounds leave the random cool-down a single possible value, so it can be compared
  // exactly.
  desc.m_fCooldownMin = desc.m_fCooldownMax = 4.0f;
  BH_AISpawnPoint* point = PlacePoint(200001, desc);
  BH_SpawnRequest unknown;
  unknown.m_uCategoryHash = kBHTestSoldierCategory;
  unknown.m_uSetHash = kBHTestOtherSet;
  unknown.m_bCounted = true;
  // Returns 999 instead of a soldier's guid. The checks that follow show that the cool-down starts
  // and the total rises only once a soldier has really been made.
  EXPECT_EQ(point->Spawn(200001, &unknown), 999u);
  EXPECT_EQ(point->GetCooldown(), 0.0f);
  EXPECT_EQ(point->GetSpawnedTotal(), 0u);
  // The order message names no set: the weighted pick supplies the point's entry.
  Send(200001, kBHMsgSpawnOrder, {0, 0, 0, 999});
  EXPECT_EQ(point->GetSpawnedTotal(), 1u);
  EXPECT_EQ(point->GetCooldown(), 4.0f);
  EXPECT_EQ(WeightOf(*point, QueryFor(kBHTestSoldierSet)), 0.0f) << "cooling down";
  // 41 frames of 0.1 s make 4.1 s, one frame more than the cool-down of 4 s, so rounding in the
  // sum cannot leave a remainder.
  for (int i = 0; i < 41; ++i) Frame(0.1);
  EXPECT_EQ(WeightOf(*point, QueryFor(kBHTestSoldierSet)), 1.0f);
}

TEST_F(BH_SpawningTest, PointRecordsKeepTheirFieldsAtBothVersions) {
  for (uint32_t version : {0u, 2u}) {
    Kovan_SpawnPointRecordDesc desc = OpenPoint(3.0f, 2);
    desc.m_uVersion = version;
    desc.m_bHiddenOnly = true;
    desc.m_uSpawnedTotal = 4;
    desc.m_auActive = {10000005, 10000006};
    desc.m_uNameHash = 0x11112222;
    // Gives each version its own guid, 200000 and 200002, because the point from the first round
    // still exists in the second.
    const uint32_t guid = 200000 + version;
    BH_AISpawnPoint* point = PlacePoint(guid, desc);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->GetPosition().x, 3.0f);
    EXPECT_EQ(Kovan_NodeTable().Find(guid), point) << "the navigation finds it as a node";
    EXPECT_TRUE(point->IsKindOf(kKovanTypeOrientedNode));
    EXPECT_EQ(point->GetMaxActive(), 2);
    // A version 0 record carries neither the hidden-only flag nor the name hash. They load as
    // false and 0x7AE8CB1F, whatever the description above holds.
    EXPECT_EQ(point->IsHiddenOnly(), version == 2) << version;
    EXPECT_EQ(point->GetNameHash(), version == 2 ? 0x11112222u : 0x7AE8CB1Fu);
    EXPECT_EQ(point->GetActive(), desc.m_auActive);
    EXPECT_EQ(point->GetSpawnedTotal(), 4u);
    // Points are written at version 2 whichever version they were read from, so the expected
    // record takes that version and the two fields as they were loaded.
    desc.m_uVersion = 2;
    desc.m_bHiddenOnly = version == 2;
    desc.m_uNameHash = point->GetNameHash();
    const Kovan_Bytes written = BH_Test_Written(*point), expected = Kovan_SpawnPointRecord_Write(desc);
    // The sizes must agree first, since the loop below indexes both buffers by the length of one.
    ASSERT_EQ(written.size(), expected.size());
    for (size_t i = 0; i < written.size(); ++i) ASSERT_EQ(written[i], expected[i]) << version << " at " << i;
  }
}

TEST_F(BH_SpawningTest, DamagedCountsAreRefusedBeforeAnythingIsAllocated) {
  Kovan_SpawnPointRecordDesc desc = OpenPoint(0.0f);
  Kovan_Bytes bytes = Kovan_SpawnPointRecord_Write(desc);
  Kovan_Bytes broken = bytes;
  // The entry count comes before its one entry, three words, the active count and the
  // name hash.
  const size_t countOffset = bytes.size() - (4 + 12 + 12 + 4 + 4);
  // Read lowest byte first, the count of 1 becomes 0x7F000001, over two billion entries in a
  // record that holds one.
  broken[countOffset + 3] = 0x7F;
  const uint8_t* cursor = broken.data();
  Kovan_MemoryReadStream stream(&cursor, broken.size());
  BH_AISpawnPoint_CreateFromLevel(200001, stream);
  BH_AISpawnPoint* point = BH_AISpawnPoint_Find(200001);
  // The point is still created; the impossible count leaves it with an empty entry list.
  ASSERT_NE(point, nullptr);
  EXPECT_TRUE(point->GetEntries().empty());
}

// Each pair is a point's guid and its weight as a source. An empty list gives a controller with
// nowhere to spawn, which suits the tests that only look at records or removals. The limits are
// left at the record's defaults, three alive and six in total.
Kovan_SpawnControllerRecordDesc ControllerOver(std::vector<std::pair<uint32_t, float>> points) {
  Kovan_SpawnControllerRecordDesc desc;
  desc.m_axProfiles = {{kBHTestSoldierSet, kBHTestSoldierCategory, 1.0f}};
  desc.m_auEquipment = {0x5EED0001};
  desc.m_axPoints = std::move(points);
  return desc;
}

TEST_F(BH_SpawningTest, ControllerKeepsThreeAliveUntilSixAreMade) {
  PlacePoint(200001, OpenPoint(0.0f));
  PlacePoint(200002, OpenPoint(5.0f));
  Kovan_SpawnControllerRecordDesc desc = ControllerOver({{200001, 1.0f}, {200002, 1.0f}});
  desc.m_xServer = ReportingSpawns();
  BH_SpawnController* controller = PlaceController(200010, desc);
  ASSERT_NE(controller, nullptr);
  Frame(0.1);
  // One frame fills all the free places, not one place per frame.
  EXPECT_EQ(controller->GetAlive().size(), 3u);
  EXPECT_EQ(Fired(), (std::vector<uint16_t>(3, kBHConditionSpawned)));
  Frame(0.1);
  EXPECT_EQ(controller->GetSpawnedTotal(), 3u) << "full: nothing more";
  Kill({controller->GetAlive()[0]});
  // Two soldiers are still alive, so the event for none left does not fire.
  EXPECT_EQ(Fired(), (std::vector<uint16_t>{kBHConditionSoldierRemoved}));
  Frame(0.1);
  EXPECT_EQ(controller->GetSpawnedTotal(), 4u);
  Kill(controller->GetAlive());
  // Drops the events of the fourth spawn and of the three removals, so that the check below sees
  // the next frame alone.
  Fired();
  Frame(0.1);
  // Four were made before, so three free places meet a remaining total of 6 - 4 = 2, and the
  // smaller number decides.
  EXPECT_EQ(controller->GetSpawnedTotal(), 6u);
  EXPECT_EQ(controller->GetAlive().size(), 2u) << "only two were left to make";
  EXPECT_EQ(Fired(),
            (std::vector<uint16_t>{kBHConditionSpawned, kBHConditionSpawned, kBHConditionTotalReached}));
  Kill(controller->GetAlive());
  Frame(0.1);
  EXPECT_TRUE(controller->GetAlive().empty()) << "the total is spent";
  // Sets the count of soldiers made back to 0 and leaves the limit as it was; the next frame fills
  // the three places again.
  Send(200010, kBHMsgResetSpawnedTotal);
  Frame(0.1);
  EXPECT_EQ(controller->GetAlive().size(), 3u) << "0x801F allows six more";
  EXPECT_EQ(controller->GetSpawnedTotal(), 3u);
}

TEST_F(BH_SpawningTest, EqualBestSourcesAreDrawnByTheirSourceWeights) {
  PlacePoint(200001, OpenPoint(0.0f));
  PlacePoint(200002, OpenPoint(0.0f));
  BH_SpawnController* controller = PlaceController(200010, ControllerOver({{200001, 1.0f}, {200002, 3.0f}}));
  // A fixed seed makes the counts the same on every run.
  Kovan_Random_Global().Seed(2718);
  std::map<uint32_t, int> chosen;
  constexpr int kDraws = 10000;
  const BH_SpawnQuery query = QueryFor(kBHTestSoldierSet);
  for (int i = 0; i < kDraws; ++i) {
    float weight = 0.0f;
    uint32_t point = 999;
    // Evaluating spawns nothing, so thousands of queries use up no limit. The guid returned is the
    // chosen point's, not the controller's.
    controller->Evaluate(&query, &weight, &point);
    // The source weights 1 and 3 steer only the draw between equals; the weight reported is the
    // point's own.
    ASSERT_EQ(weight, 1.0f);
    ++chosen[point];
  }
  // Weights 1 and 3 should give 2500 and 7500 draws. The margin is 200, more than four standard
  // deviations of about 43.
  EXPECT_NEAR(chosen[200001], kDraws / 4, kDraws / 50);
  EXPECT_NEAR(chosen[200002], 3 * kDraws / 4, kDraws / 50);
  EXPECT_EQ(WeightOf(*controller, QueryFor(kBHTestOtherSet)), 0.0f) << "no profile lists the set";
}

TEST_F(BH_SpawningTest, ControllerRecordVersionsAndMessages) {
  Kovan_SpawnControllerRecordDesc old = ControllerOver({});
  old.m_uVersion = 0;
  old.m_axProfiles.push_back(Rifleman(2.0f));
  BH_SpawnController* controller = PlaceController(200010, old);
  // Version 0 has no equipment list, so the 0x5EED0001 in the description never reaches the
  // controller. It fills in one default for each of its two profiles.
  EXPECT_EQ(controller->GetEquipment(), (std::vector<uint32_t>{0x7AE8CB1F, 0x7AE8CB1F}));
  // The new limit is the second word of the payload.
  Send(200010, kBHMsgSetMaxTotal, {0, 9});
  Send(200010, kBHMsgSetMaxActive, {0, 4});
  Send(200010, kBHMsgSetMaxActive);
  EXPECT_EQ(controller->GetMaxTotal(), 9);
  EXPECT_EQ(controller->GetMaxActive(), 4) << "a payload-less 0x8020 changes nothing";
  Kovan_SpawnControllerRecordDesc expected = old;
  // Controllers are written back at version 1, with the limits set by the messages and the
  // equipment filled in on loading.
  expected.m_uVersion = 1;
  expected.m_iMaxTotal = 9;
  expected.m_iMaxActive = 4;
  expected.m_auEquipment = controller->GetEquipment();
  EXPECT_EQ(BH_Test_Written(*controller), Kovan_SpawnControllerRecord_Write(expected));
}

TEST_F(BH_SpawningTest, RemovalFiresAtTheFirstControllerThatKnewTheSoldier) {
  Kovan_SpawnControllerRecordDesc desc = ControllerOver({});
  desc.m_xServer = ReportingSpawns();
  // Both controllers claim the same two soldiers from their records. No such soldiers exist; the
  // removal walk needs only their guids.
  desc.m_auAlive = {10000050, 10000051};
  PlaceController(200001, desc);
  PlaceController(200002, desc);
  EXPECT_TRUE(BH_SpawnController_NotifyRemoved(10000050));
  EXPECT_EQ(Fired(), (std::vector<uint16_t>{kBHConditionSoldierRemoved}));
  EXPECT_EQ(BH_SpawnController_Find(200001)->GetAlive(), (std::vector<uint32_t>{10000051}));
  EXPECT_EQ(BH_SpawnController_Find(200002)->GetAlive().size(), 2u) << "the walk ended at the first";
  EXPECT_TRUE(BH_SpawnController_NotifyRemoved(10000051));
  // The first controller's list is now empty, so it also reports none left, even though the second
  // still lists both.
  EXPECT_EQ(Fired(), (std::vector<uint16_t>{kBHConditionSoldierRemoved, kBHConditionNoneLeft}));
  // The result tells whether a controller knew the soldier.
  EXPECT_FALSE(BH_SpawnController_NotifyRemoved(10000099));
}

TEST_F(BH_SpawningTest, MarkedControllersFlagTheirSoldiersNowAndLater) {
  PlacePoint(200001, OpenPoint(0.0f));
  Kovan_SpawnControllerRecordDesc desc = ControllerOver({{200001, 1.0f}});
  // One place only, so the soldier made after the kill is the replacement for the marked one.
  desc.m_iMaxActive = 1;
  BH_SpawnController* controller = PlaceController(200010, desc);
  Frame(0.1);
  ASSERT_EQ(controller->GetAlive().size(), 1u);
  Send(200010, kBHMsgMarkSpawned);
  // The message acts at once on the soldiers already alive, with no frame in between.
  EXPECT_EQ(BH_Test_Population().m_auMarked, controller->GetAlive());
  Kill(controller->GetAlive());
  Frame(0.1);
  ASSERT_EQ(BH_Test_Population().m_auMarked.size(), 2u);
  // The list of marks grows and is never cleared here: entry 0 is the dead soldier, entry 1 the
  // one marked as it spawned.
  EXPECT_EQ(BH_Test_Population().m_auMarked[1], controller->GetAlive()[0]);
}

}  // namespace

namespace {

TEST_F(BH_SpawningTest, AFrameEndsItsSpawnsAtTheFirstAttemptThatFindsNoSource) {
  PlacePoint(200001, OpenPoint(0.0f, 3));
  Kovan_SpawnControllerRecordDesc desc = ControllerOver({{200001, 1.0f}});
  // Both limits are 2147483647, so the controller itself gives no reason to stop.
  desc.m_iMaxActive = 0x7FFFFFFF;
  desc.m_iMaxTotal = 0x7FFFFFFF;
  BH_SpawnController* controller = PlaceController(200010, desc);
  // The point takes three soldiers and then answers with weight 0. The fourth attempt finds no
  // source, and that must end the loop, or this frame would go on for about two billion attempts.
  Frame(0.1);
  EXPECT_EQ(controller->GetAlive().size(), 3u)
      << "the point's own limit; the frame did not try two billion more";
}

}  // namespace
