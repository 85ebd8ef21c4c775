/*
 * Checks how a set of box regions, read from bytes that the tool-side writer makes, finds the
 * region for a point. Two set types share one region class: the first picks the smallest box
 * around the point, the second tries its last region and then takes the tree's first hit. Tests
 * write a description, read it back and query it, or damage the bytes and expect an empty set.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "engine/files/boxtree/Kovan_BoxRegion.h"
#include "tools/chunks/Kovan_BoxRegionWriter.h"

namespace {

class SwitchableRegion : public Kovan_SmallestBoxRegion {
 public:
  explicit SwitchableRegion(bool forReading) : Kovan_SmallestBoxRegion(forReading) {}
  bool IsEnabled() const override { return m_bEnabled; }
  // Can change after reading, which lets a test switch off a region that the set has already
  // cached.
  bool m_bEnabled = true;
};

using SmallestSet = Kovan_SmallestBoxRegionSet<SwitchableRegion>;

// The base policy: the cached region first, then the first region the tree reports.
class FirstSet : public SmallestSet {
 public:
  bool UseLastRegionFirst() const override { return true; }
  bool PickSmallest() const override { return false; }
};

Kovan_OrientedBounds Cube(float centreX, float half, Kovan_Quaternion orientation = {}) {
  Kovan_OrientedBounds box;
  // The cube sits on the x axis: Cube(30, 2) spans 28 to 32 in x and -2 to 2 in y and z.
  box.bounds = Kovan_Bounds::FromMinMax({centreX - half, -half, -half}, {centreX + half, half, half});
  box.orientation = orientation;
  return box;
}

Kovan_BoxRegionDesc Region(uint32_t id, std::vector<Kovan_OrientedBounds> boxes, uint32_t flags = 0) {
  Kovan_BoxRegionDesc region;
  region.m_uId = id;
  region.m_uFlags = flags;
  region.m_axBoxes = std::move(boxes);
  region.m_sName = "Region" + std::to_string(id);
  return region;
}

template <typename Set>
std::unique_ptr<Set> ReadSet(const Kovan_BoxRegionSetDesc& desc) {
  auto set = std::make_unique<Set>();
  const Kovan_Bytes bytes = Kovan_BoxRegionSet_Write(desc);
  EXPECT_TRUE(set->ReadFromMemory(bytes.data(), bytes.size()));
  return set;
}

SwitchableRegion& RegionAt(Kovan_BoxRegionSet& set, uint32_t index) {
  // The cast holds because both set types here create SwitchableRegion objects.
  return *static_cast<SwitchableRegion*>(set.GetRegion(index));
}

// A big room around a small one, and a region beside both.
Kovan_BoxRegionSetDesc NestedRooms(uint32_t firstFlags = 0) {
  return {{Region(10, {Cube(0, 10)}, firstFlags), Region(11, {Cube(0, 1)}), Region(12, {Cube(30, 2)})}, true};
}

TEST(Kovan_BoxRegionSet, NestedRegionsGiveTheSmallerBoxOrTheTreesFirst) {
  const std::unique_ptr<SmallestSet> smallest = ReadSet<SmallestSet>(NestedRooms());
  // x = 0.5 lies in both nested rooms and 5 in the big one alone. No region has the default flag,
  // so a point outside all of them gives null.
  EXPECT_EQ(smallest->FindRegion({0.5f, 0, 0})->GetId(), 11u);
  EXPECT_EQ(smallest->FindRegion({5, 0, 0})->GetId(), 10u);
  EXPECT_EQ(smallest->FindRegion({31, 0, 0})->GetId(), 12u);
  EXPECT_EQ(smallest->FindRegion({50, 0, 0}), nullptr);

  // Without picking the smallest, the first box the tree reports for the point wins.
  const std::unique_ptr<FirstSet> first = ReadSet<FirstSet>(NestedRooms());
  std::vector<Kovan_Bounds> boxes = {Cube(0, 10).bounds, Cube(0, 1).bounds, Cube(30, 2).bounds};
  std::unique_ptr<Kovan_ClassifiedList> tree(Kovan_ClassifiedList_CreateFromBoxes(3, boxes.data(), nullptr));
  Kovan_Bounds at;
  at.Extend({0.5f, 0, 0});
  uint32_t reported = 99;
  // The tree can report an item whose stored box is larger than its real one, so the real box is
  // tested before the item counts as the first hit.
  tree->Query(at, [&](uint32_t item) {
    if (!boxes[item].ContainsPoint({0.5f, 0, 0})) return true;
    reported = item;
    return false;
  });
  EXPECT_EQ(first->FindRegion({0.5f, 0, 0}), first->GetRegion(reported));
}

TEST(Kovan_BoxRegionSet, ADisabledRegionIsNeverFoundButRegionZeroStaysTheDefault) {
  const std::unique_ptr<FirstSet> set = ReadSet<FirstSet>(NestedRooms(kKovanBoxRegionDefault));
  ASSERT_EQ(set->FindRegion({31, 0, 0})->GetId(), 12u);
  // Cached as the last region, and still refused once it is switched off.
  RegionAt(*set, 2).m_bEnabled = false;
  // 31 lies outside region 10, whose box ends at 10, so that region comes back as the default and
  // not as a hit. It stays the default even when it is disabled itself, as the next check shows.
  EXPECT_EQ(set->FindRegion({31, 0, 0})->GetId(), 10u);
  RegionAt(*set, 0).m_bEnabled = false;
  EXPECT_EQ(set->FindRegion({31, 0, 0})->GetId(), 10u);
  EXPECT_EQ(set->FindRegion({2, 0, 0})->GetId(), 10u);
  RegionAt(*set, 1).m_bEnabled = false;
  EXPECT_EQ(set->FindRegion({0, 0, 0})->GetId(), 10u);
}

TEST(Kovan_BoxRegionSet, WithoutATreeOnlyTheCachedAndTheDefaultRegionAreFound) {
  Kovan_BoxRegionSetDesc desc = NestedRooms(kKovanBoxRegionDefault);
  desc.m_bTree = false;
  const std::unique_ptr<FirstSet> set = ReadSet<FirstSet>(desc);
  EXPECT_FALSE(set->HasTree());
  // Region 12 contains this point, but without a tree nothing leads to it on a fresh set, so the
  // default comes back.
  EXPECT_EQ(set->FindRegion({31, 0, 0})->GetId(), 10u);
  desc.m_axRegions[0].m_uFlags = 0;
  EXPECT_EQ(ReadSet<FirstSet>(desc)->FindRegion({31, 0, 0}), nullptr);
}

TEST(Kovan_BoxRegionSet, ReadingAnIdRaisesTheRegionCounterPastIt) {
  const std::unique_ptr<FirstSet> set = ReadSet<FirstSet>({{Region(41, {Cube(0, 1)})}, true});
  // The counter is shared by the whole process and other tests may have raised it, so the exact
  // value is not known here.
  EXPECT_GE(Kovan_BoxRegion_GetNextId(), 42u);
  EXPECT_EQ(set->FindRegionById(41), set->GetRegion(0));
  EXPECT_EQ(set->FindRegionById(40), nullptr);
  const uint32_t next = Kovan_BoxRegion_GetNextId();
  SwitchableRegion made(false);
  EXPECT_EQ(made.GetId(), next);
}

TEST(Kovan_BoxRegionSet, RefusedRecordsLeaveTheSetEmpty) {
  Kovan_BoxRegionSetDesc tooMany = NestedRooms();
  tooMany.m_axRegions[1].m_iForcedBoxCount = 1000000;
  Kovan_Bytes noNodes = Kovan_BoxRegionSet_Write({{Region(1, {Cube(0, 1)})}, false});
  noNodes[0] = 1;  // the tree flag without a tree: the item count word is missing
  Kovan_Bytes emptyTree = noNodes;
  for (int byte = 0; byte < 28; ++byte) emptyTree.push_back(0);  // item count 0 and a root box
  Kovan_BoxRegionSetDesc flat = NestedRooms();
  flat.m_bTree = false;
  // The first node's first child names a node or item that does not exist.
  const size_t firstNode = Kovan_BoxRegionSet_Write(flat).size() + 28;
  Kovan_Bytes broken = Kovan_BoxRegionSet_Write(NestedRooms());
  // The two bytes at offset 6 hold the first child. 0x7F7F is 32639, far beyond a tree of three
  // items and two nodes.
  broken[firstNode + 6] = 0x7F;
  broken[firstNode + 7] = 0x7F;
  const std::pair<const char*, Kovan_Bytes> cases[] = {
      {"a box count the record cannot hold", Kovan_BoxRegionSet_Write(tooMany)},
      {"a tree cut off", noNodes},
      {"a tree of no items", emptyTree},
      {"nodes that are no tree", broken},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    FirstSet set;
    EXPECT_FALSE(set.ReadFromMemory(bytes.data(), bytes.size()));
    // The regions come before the tree in the bytes, so a failure in the tree must also drop
    // regions that were already read.
    EXPECT_EQ(set.GetRegionCount(), 0u);
    EXPECT_FALSE(set.HasTree());
  }
}

TEST(Kovan_BoxRegionSet, ARegionOfAnotherVersionReadsOnlyItsVersionWord) {
  Kovan_BoxRegionDesc future = Region(7, {Cube(0, 1)});
  future.m_uVersion = 2;
  const std::unique_ptr<FirstSet> set = ReadSet<FirstSet>({{future, Region(8, {Cube(5, 1)})}, true});
  ASSERT_EQ(set->GetRegionCount(), 2u);
  // Region 7 keeps its place in the set with no boxes, and region 8 still reads correctly after
  // it.
  EXPECT_EQ(set->GetRegion(0)->GetBoxCount(), 0u);
  ASSERT_NE(set->FindRegion({5, 0, 0}), nullptr);
  EXPECT_EQ(set->FindRegion({5, 0, 0})->GetId(), 8u);
}

TEST(Kovan_BoxRegionSet, TenThousandPointsMatchABruteForceScan) {
  std::mt19937 random(2718);
  std::uniform_real_distribution<float> place(-50.0f, 50.0f);
  std::uniform_real_distribution<float> size(0.5f, 8.0f);
  std::uniform_real_distribution<float> angle(0.0f, 3.14159f);
  Kovan_BoxRegionSetDesc desc;
  for (uint32_t id = 0; id < 120; ++id) {
    std::vector<Kovan_OrientedBounds> boxes;
    // One to four boxes per region, 300 over all 120 regions.
    for (uint32_t box = 0; box < 1 + id % 4; ++box) {
      const Kovan_Vector3 centre{place(random), place(random) / 5.0f, place(random)};
      const Kovan_Vector3 half{size(random), size(random), size(random)};
      Kovan_OrientedBounds oriented;
      oriented.bounds = Kovan_Bounds::FromMinMax(centre - half, centre + half);
      if (box % 2 == 1) {
        const float turn = angle(random);
        // A turn about the y axis, as a quaternion in x, y, z, w order from the half angle.
        oriented.orientation = {0.0f, std::sin(turn / 2), 0.0f, std::cos(turn / 2)};
      }
      boxes.push_back(oriented);
    }
    desc.m_axRegions.push_back(Region(id + 1, boxes, id == 0 ? kKovanBoxRegionDefault : 0));
  }
  const std::unique_ptr<SmallestSet> set = ReadSet<SmallestSet>(desc);
  for (int point = 0; point < 10000; ++point) {
    const Kovan_Vector3 at{place(random), place(random) / 5.0f, place(random)};
    // Region 0 is the default and so the right answer when no box holds the point. Minus infinity
    // lets a negative score win, and the strict comparison keeps the first of two equal scores.
    const Kovan_BoxRegion* expected = set->GetRegion(0);
    float best = -INFINITY;
    for (uint32_t region = 0; region < set->GetRegionCount(); ++region) {
      const Kovan_BoxRegion& candidate = *set->GetRegion(region);
      for (uint32_t box = 0; box < candidate.GetBoxCount(); ++box) {
        if (candidate.GetBox(box).ContainsPoint(at) && candidate.Score(box) > best) {
          best = candidate.Score(box);
          expected = &candidate;
        }
      }
    }
    ASSERT_EQ(set->FindRegion(at), expected) << point;
  }
}

}  // namespace
