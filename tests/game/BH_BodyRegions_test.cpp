// Body regions over the parent table: destroying a region takes its intact descendants,
// a fatal one kills, some damage ignores regions, a health of exactly 0 holds, and the
// client removes what snapshots name no more often than once a second.
#include "game/characters/BH_BodyRegions.h"

#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tools/characters/Kovan_CharacterPropertyWriter.h"

namespace {

// Runs damage through regions bound from a small property database, then feeds snapshot masks to
// the client's side, which needs no database. Regions are numbers in a parent table and travel as
// bit masks, so bit 14 stands for region 14. ComputeDamage returns the damage to deal and fills
// two masks, the regions destroyed and those thrown off. The client keeps its own removed mask and
// the time of its last removal.
constexpr uint32_t kResource = 0x5151;
constexpr uint32_t kBullet = 0x1234, kIgnoresRegions = 0x4321;
// Region 14 and everything that hangs from it.
constexpr uint32_t kBelowFourteen = (1u << 14) | (1u << 0) | (1u << 1) | (1u << 2) | (1u << 3) | (1u << 8) |
                                    (1u << 9) | (1u << 10) | (1u << 11);

class BodyRegionsTest : public ::testing::Test {
 protected:
  void TearDown() override { Kovan_PropertyDatabase_Clear(); }
  // Region 14 gets 10 health and a multiplier of 2, region 4 gets 5 health, and region 1 has none
  // and is fatal on request. Only kIgnoresRegions has a damage set; kBullet has no entry at all,
  // and such a type does act on regions.
  BH_BodyRegions Bind(bool fatalDescendant) {
    Kovan_PropertySetDesc ignores;
    ignores.m_uSetHash = kIgnoresRegions;
    ignores.m_axEntries.push_back(Kovan_PropertyEntry_Make(kBHDamageIgnoresRegionsKey, Kovan_PropertyVariant::FromBool(true)));
    Kovan_PropertyCategoryDesc damage;
    damage.m_uHash = Kovan_Hash_NameNoCase("Damage");
    damage.m_axSets.push_back(ignores);
    BH_Test_LoadProperties({Kovan_CharacterProperties_Regions(
                                kResource, {{14, 0x140, 10.0f, false, 2.0f}, {1, 0x10, 0.0f, fatalDescendant, 1.0f},
                                            {4, 0x40, 5.0f, false, 1.0f}}),
                            damage});
    BH_BodyRegions regions;
    regions.Bind(Kovan_PropertySet_Find(0x766161d2, kResource));
    return regions;
  }
};

TEST_F(BodyRegionsTest, DestroyingARegionDestroysItsIntactDescendantsInTheSameCall) {
  BH_BodyRegions regions = Bind(false);
  ASSERT_EQ(regions.Get(14).m_fHealth, 10.0f);
  ASSERT_EQ(regions.Get(14).m_uFlags, kBHRegionHasHealth);
  uint32_t destroyed = 0, gibs = 0;
  // The region loses the plain amount and the multiplier touches only the result: 10 - 12 = -2 is
  // below 0, so region 14 goes, while the damage returned is 12 * 2 = 24.
  EXPECT_EQ(regions.ComputeDamage(kBullet, 12.0f, 14, true, &destroyed, &gibs), 24.0f) << "times the multiplier";
  EXPECT_EQ(destroyed, kBelowFourteen);
  EXPECT_EQ(gibs, 1u << 14) << "only the hit region is thrown off";
  EXPECT_EQ(regions.GetDestroyedMask(), kBelowFourteen);
  EXPECT_FALSE(regions.IsAttached(10));
  EXPECT_TRUE(regions.IsAttached(5));
}

TEST_F(BodyRegionsTest, AFatalDescendantKills) {
  BH_BodyRegions regions = Bind(true);
  uint32_t destroyed = 0, gibs = 0;
  // Region 14 is not fatal itself. The kill comes from region 1, two steps down through region 0,
  // and replaces the 24 that the same hit gives above.
  EXPECT_EQ(regions.ComputeDamage(kBullet, 12.0f, 14, false, &destroyed, &gibs), kBHRegionKillingDamage);
  EXPECT_EQ(gibs, 0u);
}

TEST_F(BodyRegionsTest, RegionsHoldAtZeroAndSomeDamageIgnoresThem) {
  struct Case {
    const char* what;
    uint32_t m_uType;
    int32_t m_iRegion;
    // m_fHealthAfter is the health of region 14 in every row, whichever region was hit. In the
    // exact-zero row 10 - 10 leaves 0 and the region stays on, though 20 is dealt.
    float m_fAmount, m_fDealt, m_fHealthAfter;
  };
  const Case cases[] = {
      {"a type that ignores regions", kIgnoresRegions, 14, 50.0f, 50.0f, 10.0f},
      {"health landing on exactly 0", kBullet, 14, 10.0f, 20.0f, 0.0f},
      {"no region", kBullet, kBHRegionNone, 7.0f, 7.0f, 10.0f},
      {"a region without health only scales", kBullet, 1, 7.0f, 7.0f, 10.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BH_BodyRegions regions = Bind(false);
    uint32_t destroyed = 0, gibs = 0;
    EXPECT_EQ(regions.ComputeDamage(c.m_uType, c.m_fAmount, c.m_iRegion, false, &destroyed, &gibs), c.m_fDealt);
    EXPECT_EQ(regions.Get(14).m_fHealth, c.m_fHealthAfter);
    EXPECT_EQ(destroyed, 0u);
    EXPECT_TRUE(regions.IsAttached(0));
    Kovan_PropertyDatabase_Clear();
  }
}

TEST(ClientRegions, ASnapshotRemovesNoMoreThanOnceASecondAndEachRegionOnce) {
  BH_ClientRegions regions;
  EXPECT_EQ(regions.ApplySnapshot(1u << 4, 1.0f), (1u << 4) | (1u << 5)) << "the region and what hangs from it";
  // Region 13 is new here but only 0.5 s have passed, so it is left out and the time stays at 1.0.
  // It is picked up at 2.0 because that snapshot names it again; a gap of exactly 1 s is enough.
  EXPECT_EQ(regions.ApplySnapshot((1u << 4) | (1u << 5) | (1u << 13), 1.5f), 0u) << "within a second: nothing";
  EXPECT_EQ(regions.GetLastRemovalTime(), 1.0f);
  EXPECT_EQ(regions.ApplySnapshot((1u << 4) | (1u << 5) | (1u << 12) | (1u << 13), 2.0f), (1u << 12) | (1u << 13))
      << "the parent in the mask is removed once, and its child with it";
  // This comes only 0.5 s after the last removal, yet the time still moves: a mask equal to the
  // removed one is not held back by the one-second limit.
  EXPECT_EQ(regions.ApplySnapshot(regions.GetRemovedMask(), 2.5f), 0u);
  EXPECT_EQ(regions.GetLastRemovalTime(), 2.5f) << "an equal mask moves the time on";
}

TEST(ClientRegions, TheParentTableHangsEveryRegionAsGiven) {
  // The index is the region and the value its parent. Regions 4, 6, 13 and 14 hang from 15, which
  // has no parent, so every walk upwards ends there; region 10 reaches 14 through 11.
  const int32_t parents[kBHRegionCount] = {14, 0, 14, 2, 15, 4, 15, 6, 14, 14, 11, 14, 13, 15, 15};
  for (int32_t i = 0; i < kBHRegionCount; ++i) EXPECT_EQ(BH_RegionParent(i), parents[i]) << i;
  EXPECT_EQ(BH_RegionParent(-1), kBHRegionNone);
  EXPECT_EQ(BH_RegionParent(15), kBHRegionNone);
  EXPECT_TRUE(BH_RegionHasAncestor(10, 14));
}

}  // namespace
