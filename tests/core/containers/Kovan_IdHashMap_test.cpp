/*
 * These tests drive a hash map that stores pointers to caller-owned objects and learns about them
 * through a traits class. The fixture supplies a map of 64 buckets, and one global flag stands for
 * teardown, read by the traits whenever the map asks. Objects go in by Insert and come back by
 * Find or by an Iterator, both of which take a switch that hides deleted objects. An open iterator
 * holds a lock on the map: Remove then merely flags the node, and the node is freed when the last
 * iterator closes. Several expected orders follow from the bucket an id falls in, so the id values
 * matter.
 */
#include "engine/core/containers/Kovan_IdHashMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace {

// A stand-in for an entity: an id, a deleted flag and a teardown switch.
struct Thing {
  uint32_t m_uId;
  bool m_bDeleted = false;
};

// Shared by the whole test program, so the fixture clears it both before and after a test; a
// leftover true would hide objects from active-only lookups in later tests.
bool g_bTeardown = false;

// The functions are static, so the map needs no traits object and asks afresh on a lookup:
// changing m_bDeleted or g_bTeardown takes effect without touching the map.
struct ThingTraits {
  static uint32_t GetId(const Thing& thing) { return thing.m_uId; }
  static bool IsDeleted(const Thing& thing) { return thing.m_bDeleted; }
  static bool IsTeardownActive() { return g_bTeardown; }
};

using ThingMap = Kovan_IdHashMap<Thing, ThingTraits>;

class IdHashMap : public ::testing::Test {
 protected:
  void SetUp() override {
    g_bTeardown = false;
    // Six gives 64 buckets, so ids that differ by a multiple of 64 collide: 5, 69 and 133 share
    // one bucket, while small ids such as 1, 2 and 3 lie in successive buckets.
    ASSERT_TRUE(map.Init(6, false));
  }
  void TearDown() override { g_bTeardown = false; }

  std::vector<uint32_t> WalkIds(bool activeOnly) {
    std::vector<uint32_t> ids;
    // The iterator lives in the loop header, so its lock is dropped when the loop ends and a
    // helper call leaves no walk open behind it.
    for (ThingMap::Iterator it(map, activeOnly); it.Current() != nullptr; it.Next())
      ids.push_back(it.Current()->m_uId);
    return ids;
  }

  ThingMap map;
};

struct BucketCase {
  uint32_t n;
  uint32_t buckets;
};

class IdHashMapBuckets : public ::testing::TestWithParam<BucketCase> {};

TEST_P(IdHashMapBuckets, BucketCountIsTwoToTheN) {
  ThingMap map;
  ASSERT_TRUE(map.Init(GetParam().n, false));
  EXPECT_EQ(map.BucketCount(), GetParam().buckets);
  EXPECT_EQ(map.EntryCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Kovan, IdHashMapBuckets,
                         ::testing::Values(BucketCase{0, 1}, BucketCase{2, 4}, BucketCase{6, 64},
                                           BucketCase{12, 4096}));

TEST(IdHashMapInit, RefusesShiftBeyondWord) {
  ThingMap map;
  // The word is 32 bits wide, so a shift by 32 has no defined result in C++; Init has to refuse
  // it, and the calls below show that the map stays usable as an empty one afterwards.
  EXPECT_FALSE(map.Init(32, false));
  Thing thing{1};
  EXPECT_FALSE(map.Insert(&thing)) << "an uninitialised map holds nothing";
  EXPECT_EQ(map.Find(1, false), nullptr);
  EXPECT_FALSE(map.Remove(&thing));
  ThingMap::Iterator it(map, false);
  EXPECT_EQ(it.Current(), nullptr);
}

TEST_F(IdHashMap, IdsSharingBucketAreBothFound) {
  Thing a{5}, b{69};
  ASSERT_TRUE(map.Insert(&a));
  ASSERT_TRUE(map.Insert(&b));
  EXPECT_EQ(map.Find(5, true), &a);
  EXPECT_EQ(map.Find(69, true), &b);
  // 133 is 5 + 2 * 64, so its bucket holds two nodes already; the lookup must compare whole ids
  // and not stop at a matching bucket.
  EXPECT_EQ(map.Find(133, true), nullptr);
  EXPECT_EQ(map.EntryCount(), 2);
  EXPECT_EQ(WalkIds(false), (std::vector<uint32_t>{69, 5})) << "newest first in its bucket";
}

TEST_F(IdHashMap, InsertOfTakenIdAddsNothing) {
  Thing a{7}, twin{7};
  ASSERT_TRUE(map.Insert(&a));
  EXPECT_FALSE(map.Insert(&twin));
  EXPECT_EQ(map.Find(7, false), &a);
  EXPECT_EQ(map.EntryCount(), 1);
}

struct NoneIdCase {
  bool accepts;
  bool found;
};

class IdHashMapNoneId : public ::testing::TestWithParam<NoneIdCase> {};

TEST_P(IdHashMapNoneId, FindsNoneIdOnlyWhenAccepted) {
  ThingMap map;
  ASSERT_TRUE(map.Init(4, GetParam().accepts));
  Thing none{kKovanNoneId};
  // The result is deliberately left to the lookups below: with accepts false nothing may be found,
  // with accepts true the object is found in both modes.
  map.Insert(&none);
  EXPECT_EQ(map.Find(kKovanNoneId, false) != nullptr, GetParam().found);
  EXPECT_EQ(map.Find(kKovanNoneId, true) != nullptr, GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(Kovan, IdHashMapNoneId,
                         ::testing::Values(NoneIdCase{false, false}, NoneIdCase{true, true}));

TEST_F(IdHashMap, ActiveOnlySkipsDeletedObjects) {
  Thing alive{1}, deleted{2, true};
  map.Insert(&alive);
  map.Insert(&deleted);
  EXPECT_EQ(map.Find(2, true), nullptr);
  EXPECT_EQ(map.Find(2, false), &deleted);
  // Ids 1 and 2 sit in neighbouring buckets, so the walk order is bucket order here and not the
  // order of insertion.
  EXPECT_EQ(WalkIds(true), (std::vector<uint32_t>{1}));
  EXPECT_EQ(WalkIds(false), (std::vector<uint32_t>{1, 2}));

  // The deleted object is still in the map under id 2 at this point. Insert must look past it, and
  // an active lookup must then give the replacement rather than stop at the deleted one.
  Thing replacement{2};
  EXPECT_TRUE(map.Insert(&replacement)) << "a deleted object does not hold its id";
  EXPECT_EQ(map.Find(2, true), &replacement);
}

TEST_F(IdHashMap, TeardownHidesEverythingFromActiveOnly) {
  Thing thing{3};
  map.Insert(&thing);
  g_bTeardown = true;
  EXPECT_EQ(map.Find(3, true), nullptr);
  EXPECT_EQ(map.Find(3, false), &thing);
  EXPECT_TRUE(WalkIds(true).empty());
  EXPECT_EQ(WalkIds(false), (std::vector<uint32_t>{3}));
}

TEST_F(IdHashMap, RemoveOutsideWalkFreesAtOnce) {
  // Ids 1 and 65 share a bucket, so removing a must leave b reachable in the same chain. The
  // stranger has a's id but another address, which shows that Remove matches the object and not
  // just its id.
  Thing a{1}, b{65}, stranger{1};
  map.Insert(&a);
  map.Insert(&b);
  EXPECT_FALSE(map.Remove(&stranger)) << "same id, other object";
  EXPECT_TRUE(map.Remove(&a));
  EXPECT_FALSE(map.Remove(&a));
  EXPECT_EQ(map.EntryCount(), 1);
  EXPECT_EQ(map.Find(1, false), nullptr);
  EXPECT_EQ(map.Find(65, false), &b);
}

// Ids 2, 66, 130, 194 and 258 share a bucket of the 64: removing the head, a middle and
// the tail of its chain (outside a walk, then flagged during one and purged) leaves the
// others in their walk order, newest first.
TEST_F(IdHashMap, RemovalAnywhereInABucketKeepsTheOthersInOrder) {
  std::vector<Thing> things;
  // The vector is filled completely before the first Insert, because the map keeps the addresses
  // and a later push_back could move the elements.
  for (uint32_t id = 2; id < 320; id += 64) things.push_back(Thing{id});
  for (Thing& thing : things) map.Insert(&thing);
  ASSERT_EQ(WalkIds(false), (std::vector<uint32_t>{258, 194, 130, 66, 2}));
  // The chain runs 258, 194, 130, 66, 2. Index 4 is its head and index 2 its middle; taking out
  // both leaves 194, 66, 2, whose tail is index 0.
  EXPECT_TRUE(map.Remove(&things[4]));
  EXPECT_TRUE(map.Remove(&things[2]));
  EXPECT_EQ(WalkIds(false), (std::vector<uint32_t>{194, 66, 2}));
  {
    // Merely constructing the iterator takes the lock; no step is needed. The removal below is
    // therefore flagged, and the closing brace destroys the iterator and purges the node.
    ThingMap::Iterator it(map, false);
    EXPECT_TRUE(map.Remove(&things[0]));
  }
  EXPECT_EQ(map.EntryCount(), 2);
  EXPECT_EQ(WalkIds(false), (std::vector<uint32_t>{194, 66}));
  // Id 2 was at the tail before and comes back at the head, so the purge left no trace of its old
  // place.
  Thing again{2};
  EXPECT_TRUE(map.Insert(&again));
  EXPECT_EQ(WalkIds(false), (std::vector<uint32_t>{2, 194, 66}));
}

TEST_F(IdHashMap, RemoveDuringWalkIsDeferredToPurge) {
  std::vector<Thing> things;
  for (uint32_t id = 100; id < 110; ++id) things.push_back(Thing{id});
  for (Thing& thing : things) map.Insert(&thing);

  std::set<uint32_t> seen;
  {
    ThingMap::Iterator it(map, true);
    for (; it.Current() != nullptr; it.Next()) {
      // The pointer stays usable after Remove because the object belongs to the vector; the map
      // gives up just its own node.
      Thing* current = it.Current();
      seen.insert(current->m_uId);
      EXPECT_TRUE(map.Remove(current));
      EXPECT_EQ(map.Find(current->m_uId, false), nullptr);
      EXPECT_EQ(map.EntryCount(), 10) << "nodes stay until the walk closes";
      map.Purge();  // refused while the walk holds the lock
      EXPECT_EQ(map.EntryCount(), 10);
    }
    // Running off the end does not close the walk. The lock is held until the iterator is
    // destroyed at the brace below, and the ten flagged nodes go then.
    EXPECT_EQ(map.LockCount(), 1);
  }
  EXPECT_EQ(seen.size(), 10u);
  EXPECT_EQ(map.LockCount(), 0);
  EXPECT_EQ(map.EntryCount(), 0);
}

TEST_F(IdHashMap, WalkSkipsObjectsRemovedAheadOfIt) {
  Thing a{1}, b{2}, c{3};
  map.Insert(&a);
  map.Insert(&b);
  map.Insert(&c);
  std::vector<uint32_t> seen;
  for (ThingMap::Iterator it(map, false); it.Current() != nullptr; it.Next()) {
    seen.push_back(it.Current()->m_uId);
    // The walk stands in bucket 1 and b waits in bucket 2. Its node is still linked but flagged,
    // so Next must pass over it and go on to 3.
    if (it.Current() == &a) map.Remove(&b);
  }
  EXPECT_EQ(seen, (std::vector<uint32_t>{1, 3}));
  // The iterator went out of scope with the loop, so b's node has been purged and a and c remain.
  EXPECT_EQ(map.EntryCount(), 2);
}

TEST_F(IdHashMap, InsertDuringWalkKeepsWalkValid) {
  Thing a{1}, late{2}, early{0};
  map.Insert(&a);
  std::vector<uint32_t> seen;
  for (ThingMap::Iterator it(map, false); it.Current() != nullptr; it.Next()) {
    seen.push_back(it.Current()->m_uId);
    if (it.Current() == &a) {
      map.Insert(&late);   // bucket ahead of the walk: seen
      map.Insert(&early);  // bucket behind the walk: not seen
    }
  }
  EXPECT_EQ(seen, (std::vector<uint32_t>{1, 2}));
  // Missing the walk does not mean missing the map: an object inserted behind the iterator is
  // found by lookup as usual.
  EXPECT_EQ(map.Find(0, true), &early);
}

TEST_F(IdHashMap, NestedWalksPurgeWhenLastCloses) {
  Thing a{1}, b{2};
  map.Insert(&a);
  map.Insert(&b);
  ThingMap::Iterator outer(map, false);
  {
    ThingMap::Iterator inner(map, false);
    map.Remove(&b);
    // The explicit Close is followed by the destructor at the brace, and outer is closed twice
    // below. Repeated closes must release the lock once per iterator, or the count would fall
    // below zero or purge under a walk still open.
    inner.Close();
    EXPECT_EQ(map.EntryCount(), 2) << "the outer walk still holds the lock";
  }
  outer.Close();
  outer.Close();
  EXPECT_EQ(map.LockCount(), 0);
  EXPECT_EQ(map.EntryCount(), 1);
}

TEST_F(IdHashMap, RemovedThenReinsertedDuringWalkIsFoundAgain) {
  Thing a{4};
  map.Insert(&a);
  {
    ThingMap::Iterator it(map, false);
    EXPECT_TRUE(map.Remove(&a));
    // The removed node still waits for the purge, so the same object now has two nodes, one
    // flagged and one live. The purge must drop the flagged one alone, or the lookup of 4 at the
    // end would fail.
    EXPECT_TRUE(map.Insert(&a));
    EXPECT_EQ(map.EntryCount(), 2);
  }
  EXPECT_EQ(map.EntryCount(), 1);
  EXPECT_EQ(map.Find(4, true), &a);
}

struct Record {
  uint32_t m_uKind;
  uint32_t m_uId;
};

TEST(IdHashMapMemberId, ReadsIdFromMember) {
  Kovan_IdHashMap<Record, Kovan_IdHashMap_MemberId<Record, &Record::m_uId>> map;
  ASSERT_TRUE(map.Init(2, false));
  // The two members hold different numbers so that reading the wrong one shows: 12 must be found
  // and 77 must not. Record has no deleted flag, yet an active-only lookup still finds it.
  Record record{77, 12};
  ASSERT_TRUE(map.Insert(&record));
  EXPECT_EQ(map.Find(12, true), &record);
  EXPECT_EQ(map.Find(77, true), nullptr);
}

}  // namespace
