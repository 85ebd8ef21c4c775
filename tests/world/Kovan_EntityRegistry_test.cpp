/*
 * Tests the containers that hold entities and the rules for updating, deleting and numbering them.
 * A type list keeps entities in buckets sorted by type, with those of type 0 waiting in a pending
 * chain, and puts off freeing entries while a walk is open. The sliced list spreads one update
 * cycle over several frames, and an entity's update mode decides how long it stays there. The
 * tests use the global tables, which entities join as they are constructed.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "tests/world/Kovan_WorldTestSupport.h"

namespace {

using Kovan_EntityRegistryTest = Kovan_WorldTest;

// The list may report more buckets than fit in the array, so the count is capped before it is used
// as a range.
std::vector<uint32_t> BucketTypes(const Kovan_EntityTypeList& list) {
  uint32_t types[16] = {};
  const int32_t count = list.BucketTypes(types, 16);
  return std::vector<uint32_t>(types, types + std::min(count, 16));
}

TEST_F(Kovan_EntityRegistryTest, TypeZeroStaysPendingThenSortsBetweenItsNeighbours) {
  Kovan_TestServerEntity low(kKovanGuidNone, 36);
  Kovan_TestServerEntity high(kKovanGuidNone, 40);
  Kovan_TestServerEntity late(kKovanGuidNone, 0);
  Kovan_EntityTypeList& list = Kovan_Entity_GetTables().m_xServerList;
  {
    Kovan_EntityTypeList::Walk walk(list);
    // Walks to the end to show that a walk alone does not file an entity whose type is still 0.
    while (walk.Next() != nullptr) {
    }
  }
  EXPECT_TRUE(list.IsPending(&late));
  EXPECT_EQ(BucketTypes(list), (std::vector<uint32_t>{36, 40}));
  // Once it has a type, the entity is filed by the next walk, between types 36 and 40.
  late.SetType(37);
  Kovan_EntityTypeList::Walk walk(list);
  EXPECT_EQ(walk.Next(), &low);
  EXPECT_EQ(walk.Next(), &late);
  EXPECT_EQ(walk.Next(), &high);
  EXPECT_FALSE(list.IsPending(&late));
  EXPECT_EQ(BucketTypes(list), (std::vector<uint32_t>{36, 37, 40}));
}

TEST_F(Kovan_EntityRegistryTest, RemovalInNestedWalksIsFreedWhenTheOutermostEnds) {
  Kovan_TestServerEntity a(kKovanGuidNone, 40);
  Kovan_TestServerEntity b(kKovanGuidNone, 40);
  Kovan_EntityTypeList& list = Kovan_Entity_GetTables().m_xActiveList;
  ASSERT_EQ(list.EntryCount(), 2);
  {
    Kovan_EntityTypeList::Walk outer(list);
    {
      Kovan_EntityTypeList::Walk inner(list);
      // With walks open the entry is only marked as removed. Finds no longer see it, but its
      // memory stays, because the outer walk may still be standing on it.
      EXPECT_TRUE(list.Remove(&a));
    }
    EXPECT_EQ(list.EntryCount(), 2) << "a nested walk's end frees nothing";
    EXPECT_EQ(list.Find(a.GetGuid(), false), nullptr);
  }
  // The outer walk has closed, and the marked entry is freed now.
  EXPECT_EQ(list.EntryCount(), 1);
  EXPECT_EQ(list.Find(b.GetGuid(), true), &b);
}

TEST_F(Kovan_EntityRegistryTest, DestroyAllTakesEntitiesWhoseTypeWasNeverSet) {
  // Not held by the test: DestroyAll deletes it, after calling OnDelete.
  new Kovan_TestServerEntity(kKovanGuidNone, 0, "untyped");
  Kovan_Entity_DestroyAll();
  EXPECT_EQ(Kovan_Test_Calls(), (std::vector<std::string>{"untyped:OnDelete", "untyped:destroyed"}));
  EXPECT_EQ(Kovan_Entity_GetTables().m_xServerList.EntryCount(), 0);
}

TEST_F(Kovan_EntityRegistryTest, PendingEntryRemovedDuringAWalkIsUnlinkedAtOnce) {
  Kovan_TestServerEntity pending(kKovanGuidNone, 0);
  Kovan_EntityTypeList& list = Kovan_Entity_GetTables().m_xActiveList;
  Kovan_EntityTypeList::Walk walk(list);
  EXPECT_TRUE(list.Remove(&pending));
  // Unlike a bucket entry, a pending one goes at once, even though the walk is still open.
  EXPECT_EQ(list.EntryCount(), 0);
}

std::vector<Kovan_Entity*> WalkAll(Kovan_EntityTypeList& list) {
  std::vector<Kovan_Entity*> seen;
  // Entities still pending are not visited, so they are missing from the result.
  Kovan_EntityTypeList::Walk walk(list);
  while (Kovan_Entity* entity = walk.Next()) seen.push_back(entity);
  return seen;
}

// Entries leave from the middle, the head and the tail of bucket and pending chains; the
// others keep their walk order, an emptied bucket goes, and the oldest pending entry is
// the one left.
TEST_F(Kovan_EntityRegistryTest, RemovalAnywhereKeepsTheOrderOfTheRest) {
  Kovan_TestServerEntity a(kKovanGuidNone, 40);
  Kovan_TestServerEntity b(kKovanGuidNone, 40);
  Kovan_TestServerEntity c(kKovanGuidNone, 40);
  Kovan_TestServerEntity lone(kKovanGuidNone, 36);
  Kovan_TestServerEntity p1(kKovanGuidNone, 0);
  Kovan_TestServerEntity p2(kKovanGuidNone, 0);
  Kovan_TestServerEntity p3(kKovanGuidNone, 0);
  Kovan_EntityTypeList& list = Kovan_Entity_GetTables().m_xActiveList;
  // Type 36 comes before 40, and within a bucket the newest entity comes first.
  ASSERT_EQ(WalkAll(list), (std::vector<Kovan_Entity*>{&lone, &c, &b, &a}));
  EXPECT_TRUE(list.Remove(&b));
  EXPECT_TRUE(list.Remove(&lone));
  EXPECT_TRUE(list.Remove(&p2));
  EXPECT_EQ(WalkAll(list), (std::vector<Kovan_Entity*>{&c, &a}));
  EXPECT_EQ(BucketTypes(list), (std::vector<uint32_t>{40}));
  // p1 was added first and so is the oldest, although p2 next to it has gone.
  EXPECT_EQ(list.OldestPending(), &p1);
  EXPECT_TRUE(list.Remove(&p1));
  EXPECT_EQ(list.OldestPending(), &p3);
  EXPECT_FALSE(list.Remove(&p1)) << "a second removal finds nothing";
  // a, c and p3 are left.
  EXPECT_EQ(list.EntryCount(), 3);
  EXPECT_TRUE(list.Holds(&a, true));
  EXPECT_FALSE(list.Holds(&b, false));
}

// A deleted entity is not held live, so adding it again pushes a second entry; each
// removal then takes one of them.
TEST_F(Kovan_EntityRegistryTest, DeletedEntityAddedAgainHoldsTwoEntries) {
  Kovan_TestServerEntity entity(kKovanGuidNone, 40);
  Kovan_EntityTypeList& list = Kovan_Entity_GetTables().m_xActiveList;
  EXPECT_FALSE(list.Add(&entity)) << "a live entity is listed once";
  entity.Delete();
  // The second argument asks for live entities only; the deleted one is still listed but no longer
  // counts as live.
  EXPECT_FALSE(list.Holds(&entity, true));
  EXPECT_TRUE(list.Holds(&entity, false));
  EXPECT_TRUE(list.Add(&entity));
  EXPECT_EQ(list.EntryCount(), 2);
  EXPECT_TRUE(list.Remove(&entity));
  EXPECT_TRUE(list.Holds(&entity, false));
  EXPECT_TRUE(list.Remove(&entity));
  EXPECT_FALSE(list.Holds(&entity, false));
  EXPECT_EQ(list.EntryCount(), 0);
}

TEST(Kovan_SlicedBudget, BudgetIsTheShareOfATenthOfASecondRoundedHalfToEven) {
  struct Case {
    uint32_t count;
    float rate;
    uint32_t budget;
  };
  // 25 entities at 20 frames give 25 * 10 / 20 = 12.5, which rounds to the even 12, while 15 give
  // 7.5 and round to 8. 100 at 30 give 33.3, so 33.
  for (const Case& c : {Case{25, 20.0f, 12}, Case{100, 30.0f, 33}, Case{15, 20.0f, 8}, Case{10, 2.0f, 20}}) {
    EXPECT_EQ(Kovan_SlicedUpdateList::ComputeBudget(c.count, c.rate), c.budget) << c.count << " at " << c.rate;
  }
}

TEST_F(Kovan_EntityRegistryTest, HundredEntitiesAtThirtyFramesTakeFourSlices) {
  std::vector<std::unique_ptr<Kovan_TestServerEntity>> entities;
  for (int i = 0; i < 100; ++i) entities.push_back(std::make_unique<Kovan_TestServerEntity>());
  Kovan_SlicedUpdateList& sliced = Kovan_Entity_GetTables().m_xSliced;
  std::vector<int> visits;
  for (int slice = 0; slice < 5; ++slice) {
    Kovan_Test_Calls().clear();
    sliced.RunSlice(30.0f);
    visits.push_back(static_cast<int>(Kovan_Test_Calls().size()));
  }
  // The budget stays at 33 for the whole cycle, leaving one entity for the fourth slice and none
  // for the fifth.
  EXPECT_EQ(visits, (std::vector<int>{33, 33, 33, 1, 0}));
  // Closes the cycle. Without this the next slice would still belong to the old one and visit
  // nothing.
  sliced.RunRest();
  for (const auto& entity : entities) EXPECT_EQ(entity->m_iUpdates, 1) << "a finished cycle visits nothing more";
  Kovan_Test_Calls().clear();
  sliced.RunSlice(30.0f);
  EXPECT_EQ(Kovan_Test_Calls().size(), 33u) << "the send frame started a new cycle";
}

// Removal from any place of one chain (the point a slice stopped at, the head, the tail)
// leaves the rest in their order, and an entity listed twice leaves newest node first.
TEST_F(Kovan_EntityRegistryTest, RemovalAnywhereInAChainKeepsTheRestInOrder) {
  // One chain: each guid's low five bits are 0; the newest is at the chain's head.
  const uint32_t guids[] = {4096, 4128, 4160, 4192, 4224};
  std::vector<std::unique_ptr<Kovan_TestServerEntity>> entities;
  for (uint32_t guid : guids) entities.push_back(std::make_unique<Kovan_TestServerEntity>(guid));
  Kovan_SlicedUpdateList& sliced = Kovan_Entity_GetTables().m_xSliced;
  ASSERT_EQ(sliced.EntryCount(), 5u);
  auto updates = [&entities] {
    std::vector<int> counts;
    for (const auto& entity : entities) counts.push_back(entity->m_iUpdates);
    return counts;
  };
  // Five entries at 25 frames a second give 5 * 10 / 25 = 2.
  sliced.RunSlice(25.0f);  // a budget of two: 4224 and 4192, stopping at 4160
  EXPECT_EQ(updates(), (std::vector<int>{0, 0, 0, 1, 1}));
  // Takes out the very node the next slice would resume at, so the list must move its resume point
  // on to 4128.
  EXPECT_TRUE(sliced.Remove(entities[2].get()));
  sliced.RunSlice(25.0f);
  EXPECT_EQ(updates(), (std::vector<int>{1, 1, 0, 1, 1})) << "the slice goes on past the node removed";
  EXPECT_TRUE(sliced.Remove(entities[4].get()));
  EXPECT_TRUE(sliced.Remove(entities[0].get()));
  EXPECT_FALSE(sliced.Remove(entities[0].get())) << "listed no more";
  EXPECT_EQ(sliced.EntryCount(), 2u);
  for (int i : {1, 3}) EXPECT_EQ(sliced.FindEntity(guids[i], true), entities[i].get()) << guids[i];
  for (int i : {0, 2, 4}) EXPECT_EQ(sliced.FindNode(guids[i]), nullptr) << guids[i];

  Kovan_SlicedUpdateList::Node* older = sliced.FindNode(guids[1]);
  // Lists the entity a second time, with the new node in front of the older one.
  ASSERT_NE(sliced.Add(entities[1].get()), nullptr);
  EXPECT_TRUE(sliced.Remove(entities[1].get()));
  EXPECT_EQ(sliced.FindNode(guids[1]), older) << "the newer node left first";
  EXPECT_TRUE(sliced.Remove(entities[1].get()));
  EXPECT_EQ(sliced.FindNode(guids[1]), nullptr);
  sliced.RunRest();  // the end of the cycle the slices began
  sliced.RunRest();  // a whole cycle
  // The first RunRest finds nothing left in the old cycle; the second visits 4192 once more. The
  // removed entities keep their counts.
  EXPECT_EQ(updates(), (std::vector<int>{1, 1, 0, 2, 1})) << "only 4192 is left to visit";
}

TEST_F(Kovan_EntityRegistryTest, CountdownModeInSinglePlayerUpdatesOnceAndLeaves) {
  Kovan_TestServerEntity entity;
  entity.SetUpdateMode(false);
  EXPECT_EQ(entity.GetUpdateMode(), kKovanUpdateCountdown);
  Kovan_Entity_ServerPass(true);
  // The second pass finds the entity already off the list, so the count stays at 1 and the mode
  // reads -1.
  Kovan_Entity_ServerPass(true);
  EXPECT_EQ(entity.m_iUpdates, 1);
  EXPECT_EQ(entity.GetUpdateMode(), -1);
}

TEST_F(Kovan_EntityRegistryTest, CountdownModeNetworkedTurnsPeriodicAfterFiveVisits) {
  // The fixture's own session has to end before a networked one can start.
  Kovan_Net_SessionEnd();
  StartSession(true, 1, 2);
  // Seeded just before the entity is made, because the check below replays the same draw and needs
  // no other draw to come before it.
  Kovan_Random_Global().Seed(1234);
  Kovan_TestServerEntity entity;
  entity.SetUpdateMode(false);
  for (int visit = 0; visit < 5; ++visit) Kovan_Entity_ServerPass(true);
  EXPECT_EQ(entity.m_iUpdates, 5);
  EXPECT_EQ(entity.GetUpdateMode(), kKovanUpdatePeriodic);
  const uint32_t due = Kovan_Entity_GetTables().m_xSliced.FindNode(entity.GetGuid())->m_uCountdown;
  Kovan_Random check;
  check.Seed(1234);
  // The wait is 100 ms plus a remainder from 0 to 4900, so it lies between 100 and 5000 ms.
  EXPECT_EQ(due - Kovan_Time_GetMilliseconds(), 100 + check.Next() % 4901)
      << "the first due time is drawn from the seeded generator";
}

TEST_F(Kovan_EntityRegistryTest, ScheduleUpdateLeavesEveryCycleModeAlone) {
  Kovan_TestServerEntity entity;
  // Already on the list in every-cycle mode, so the call changes nothing; only an entity off the
  // list is put into countdown mode.
  entity.ScheduleUpdate();
  EXPECT_EQ(entity.GetUpdateMode(), kKovanUpdateEveryCycle);
  ASSERT_TRUE(entity.RemoveFromUpdateList());
  entity.ScheduleUpdate();
  EXPECT_EQ(entity.GetUpdateMode(), kKovanUpdateCountdown);
}

TEST_F(Kovan_EntityRegistryTest, SeventeenthDeleteSetsTheOverflowFlagInsteadOfAQueueSlot) {
  std::vector<Kovan_TestServerEntity*> entities;
  for (int i = 0; i < 17; ++i) entities.push_back(new Kovan_TestServerEntity(kKovanGuidNone, 40, std::to_string(i)));
  for (Kovan_TestServerEntity* entity : entities) entity->Delete();
  const Kovan_EntityTables& tables = Kovan_Entity_GetTables();
  // The queue has 16 slots. The seventeenth delete leaves the count alone and sets the flag, which
  // makes the sweep look beyond the queue.
  EXPECT_EQ(tables.m_iPendingDeleteCount, 16);
  EXPECT_TRUE(tables.m_bPendingOverflow);
  Kovan_Entity_DeleteSweep();
  EXPECT_FALSE(tables.m_bPendingOverflow);
  EXPECT_EQ(tables.m_iPendingDeleteCount, 0);
  EXPECT_EQ(tables.m_xServerList.EntryCount(), 0);
  // The names count from 0, so "16" is the entity that found no slot; it must be destroyed once,
  // neither missed nor taken twice.
  EXPECT_EQ(std::count(Kovan_Test_Calls().begin(), Kovan_Test_Calls().end(), "16:destroyed"), 1);
}

TEST_F(Kovan_EntityRegistryTest, LiveFindsSeeNothingWhileDestroyingAll) {
  Kovan_TestServerEntity entity;
  Kovan_Entity_SetDestroyingAll();
  // While everything is being destroyed, a live-only find gives null even for an entity that is
  // still listed; the other kind of find still works.
  EXPECT_EQ(Kovan_Entity_FindServer(entity.GetGuid(), true), nullptr);
  EXPECT_EQ(Kovan_Entity_FindServer(entity.GetGuid(), false), &entity);
  Kovan_Entity_ClearDestroyingAll();
  EXPECT_EQ(Kovan_Entity_FindServer(entity.GetGuid(), true), &entity);
  EXPECT_EQ(Kovan_Entity_FindServer(kKovanGuidNone, false), nullptr);
}

TEST_F(Kovan_EntityRegistryTest, RunTimeGuidsCountFromTenMillionAndRaiseAndReset) {
  Kovan_TestServerEntity first;
  Kovan_TestServerEntity second;
  EXPECT_EQ(first.GetGuid(), 10000000u);
  EXPECT_EQ(second.GetGuid(), 10000001u);
  Kovan_Entity_RaiseGuidCounter(10000500);
  // Lower than the value before it, so it has no effect: the counter only moves up, to one past
  // the highest guid given, 10000500 + 1.
  Kovan_Entity_RaiseGuidCounter(10000010);
  EXPECT_EQ(Kovan_Entity_PeekNextGuid(), 10000501u);
  // Goes back to the first run-time guid although the two entities above still hold theirs.
  Kovan_Entity_ResetGuids();
  EXPECT_EQ(Kovan_Entity_NextGuid(), 10000000u);
}

}  // namespace
