// The humans' stance tables and graphs: sets by weapon, table and cover variant, the
// per-type rows, the sweeping sets, the edges, and what entering a stance does to its
// owner.
#include "game/characters/BH_StanceAnims.h"

#include <string>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "game/characters/BH_CharacterRegionAnimSet.h"
#include "game/characters/BH_CoverStanceGraph.h"
#include "game/characters/BH_WeaponAnims.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tools/characters/Kovan_WeaponAnimWriter.h"

namespace {

// The item SetUp writes belongs to the rifle and points at kStances and kSweep, so each key must
// match the set written under it. The pistol gets no item; it is there to be carried as a second
// weapon.
constexpr uint32_t kRifle = 0x5151, kPistol = 0x5252, kStances = 0x7001, kSweep = 0x7002;
constexpr uint32_t kTypedFirst = 0x21a4fd06, kTypedSecond = 0xcf3c5dc1;

// Ignores case, like the name hash it calls. A set written with the prefix "Rifle_" is expected to
// give Hash("Rifle_Idle") as the posture of its idle stance.
uint32_t Hash(const std::string& text) { return Kovan_Hash_NameNoCase(text.c_str()); }
// A missing set reads as 0, so the tests can compare postures without a null check. Where absence
// itself matters they also compare the pointer, as 0 alone would not tell a null set from one
// without a posture.
uint32_t Posture(const BH_StanceAnimation* set) { return set != nullptr ? set->GetPostureAnimation() : 0; }

// Stands in for the character that owns a graph. Setters record what the graph told it and getters
// hand back plain fields, so a test can change a field between two calls and see whether the graph
// reads it afresh.
class Human : public BH_HumanStanceOwner {
 public:
  void SetPostureBlend(float, bool) override {}
  void SetTurnToAim(bool) override {}
  Kovan_Vector3 GetLocalFacing() const override { return {0.0f, 0.0f, 1.0f}; }
  bool StartClientMove(const uint8_t*, uint32_t) override { return true; }
  uint32_t GetGuid() const override { return 100; }
  // Changes just the bits it is given. A stance that failed to clear what it had set on entry
  // would leave them in the word, which the tests compare whole.
  void SetMovementBits(uint32_t bits, bool on) override {
    m_uMovement = on ? (m_uMovement | bits) : (m_uMovement & ~bits);
  }
  void SetCrouched(bool crouched) override { m_bCrouched = crouched; }
  uint32_t GetStanceWord() const override { return m_uStanceWord; }
  int32_t GetWeaponCount() const override { return 2; }
  // Index 0 is the rifle and any other index the pistol, which agrees with the count of two above.
  uint32_t GetWeaponKey(int32_t index) const override { return index == 0 ? kRifle : kPistol; }
  uint32_t GetSelectedWeaponKey() const override { return kRifle; }
  uint32_t GetCharacterType() const override { return m_uType; }
  uint32_t GetCharacterVariant() const override { return m_uVariant; }
  void SetClientCoverVariant(uint32_t variant) override { m_uClientVariant = variant; }

  uint32_t m_uMovement = 0;
  bool m_bCrouched = false;
  // Selects the first table, the one the rifle's item fills. Setting the word to 0 selects the
  // second, for which the rifle has no sets.
  uint32_t m_uStanceWord = kBHStanceWordFirstTable;
  // Differs from kBHTypedStanceCharacterType, so a Human has no per-type row until a test changes
  // its type.
  uint32_t m_uType = 0x8033;
  uint32_t m_uVariant = 0;
  // Starts at a value no test expects, so finding the cover variant here shows that the graph's
  // Update really passed it on.
  uint32_t m_uClientVariant = 99;
};

class StanceAnimsTest : public ::testing::Test {
 protected:
  // Cached rows are dropped before new properties are loaded; otherwise a lookup could answer from
  // a row built on an earlier test's data.
  void SetUp() override {
    // Rows a game's start-up built in an earlier test of the program.
    BH_StanceAnims_FreeAll();
    // The per-type rows are kept apart from the weapon records and need their own call to be
    // freed.
    BH_TypedStanceAnims_Free();
    std::vector<Kovan_PropertyCategoryDesc> categories;
    Kovan_WeaponItemDesc rifle;
    rifle.m_uWeaponKey = kRifle;
    rifle.m_uStance = kStances;
    // The sweeping sets are reached through this field of the item, not through m_uStance.
    rifle.m_uOthersLocomotion = kSweep;
    Kovan_PropertyCategories_Add(categories, kKovanItemsCategory, Kovan_WeaponAnims_ItemSet(rifle));
    Kovan_PropertyCategories_Add(categories, kKovanAnimationCategory,
                                 Kovan_AnimSet_Write(Kovan_StanceAnims_Set(kStances, "Rifle_")));
    Kovan_PropertyCategories_Add(
        categories, kKovanSweepCategory,
        Kovan_AnimSet_Write({kSweep, {{"Idle:Posture", 31}, {"Sweeping:Posture", 32}}}));
    // Both sets hold the same stance names and differ only in prefix, so the posture hash alone
    // tells which row a lookup used: "First_Idle" or "Second_Idle".
    for (auto [set, prefix] : {std::pair{kTypedFirst, "First_"}, std::pair{kTypedSecond, "Second_"}}) {
      Kovan_PropertyCategories_Add(categories, kKovanTypedStanceCategory,
                                   Kovan_AnimSet_Write(Kovan_StanceAnims_Set(set, prefix)));
    }
    BH_Test_LoadProperties(categories);
  }
  // Frees the records and rows before clearing the database they were built from, so neither
  // outlives its data into the next test.
  void TearDown() override {
    BH_StanceAnims_FreeAll();
    BH_TypedStanceAnims_Free();
    Kovan_PropertyDatabase_Clear();
  }
};

// Looks up one stance at a time by weapon, table and variant. With variant 1, the left cover idle
// must give the hash of "Rifle_HighCover~Cover.IdleLeft"; with variant 0, the peek over the top
// gives the "LowCover~" name instead.
TEST_F(StanceAnimsTest, AStancesSetIsFoundByTableAndCoverVariant) {
  struct Case {
    uint32_t stance;
    int32_t table;
    uint32_t variant;
    const char* set;  // null: none
  };
  const Case cases[] = {
      {kBHStanceIdle, 0, 0, "Idle"},
      {kBHStanceIdle, 0, 1, "Idle"},  // no variants: the variant is ignored
      {kBHHumanStanceCoverIdleLeft, 0, 1, "HighCover~Cover.IdleLeft"},
      {kBHHumanStanceCoverPeekTop, 0, 0, "LowCover~Cover.PeekTop"},
      {kBHHumanStanceCoverPeekTop, 0, 1, nullptr},  // low cover only
      {kBHHumanStanceCoverPeekTop, 0, 2, nullptr},
      {kBHHumanStanceCrouchMove, 0, 0, "Crouch.Move"},
      {kBHStanceDead, 0, 0, nullptr},
      {kBHStanceInGamescene, 0, 0, nullptr},
      {kBHCoverStanceCount, 0, 0, nullptr},
      {kBHStanceIdle, 1, 0, nullptr},  // the rifle names no second table
      {kBHStanceIdle, 2, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stance << "/" << c.table << "/" << c.variant);
    const BH_StanceAnimSet* set = BH_StanceAnims_Get(kRifle, c.stance, c.table, c.variant);
    EXPECT_EQ(Posture(set), c.set != nullptr ? Hash(std::string("Rifle_") + c.set) : 0u);
    // Checks the pointer as well, since a set whose posture is 0 would pass the line above as if
    // it were null.
    EXPECT_EQ(set != nullptr, c.set != nullptr);
  }
}

// Walking loops and the moves into and out of them are region sets, but only the loops are
// mirrored. The crouched idle is the counterexample: an ordinary set.
TEST_F(StanceAnimsTest, PacesAreRegionSetsMirroredOutsideTheirStartsAndStops) {
  struct Case {
    uint32_t stance;
    bool region, mirrored;
  };
  for (const Case& c :
       {Case{kBHHumanStanceMoveSlow, true, true}, Case{kBHHumanStanceIdleToMoveSlow, true, false},
        Case{kBHHumanStanceMoveMediumToIdle, true, false}, Case{kBHHumanStanceCrouchMove, true, true},
        Case{kBHHumanStanceCrouchIdle, false, false}}) {
    SCOPED_TRACE(c.stance);
    const BH_StanceAnimSet* set = BH_StanceAnims_Get(kRifle, c.stance, 0, 0);
    ASSERT_NE(set, nullptr);
    // The cast gives null for a set of another kind, which is how the test tells region sets
    // apart. Mirroring is asked only of those that pass.
    const auto* region = dynamic_cast<const BH_CharacterRegionAnimSet*>(&set->GetSet());
    EXPECT_EQ(region != nullptr, c.region);
    if (region != nullptr) {
      EXPECT_EQ(region->IsMirrored(), c.mirrored);
    }
  }
}

TEST_F(StanceAnimsTest, KeyZeroBuildsNothingAndRecordsGoAtTheLevelsEnd) {
  EXPECT_EQ(BH_StanceAnims_Get(0, kBHStanceIdle, 0, 0), nullptr);
  EXPECT_EQ(BH_SweepStanceAnims_Get(0, kBHStanceIdle), nullptr);
  // The two lookups with key 0 must leave no empty record behind, so the count is still 0 here.
  EXPECT_EQ(BH_StanceAnims_Count(), 0);
  BH_StanceAnims_Get(kRifle, kBHStanceIdle, 0, 0);
  BH_SweepStanceAnims_Get(kRifle, kBHStanceIdle);
  // One record comes from the stance lookup and one from the sweeping lookup, although both name
  // the same weapon; the count and FreeAll cover both kinds.
  EXPECT_EQ(BH_StanceAnims_Count(), 2);
  BH_StanceAnims_FreeAll();
  EXPECT_EQ(BH_StanceAnims_Count(), 0);
}

TEST_F(StanceAnimsTest, TheSecondCharacterVariantGetsItsOwnRow) {
  EXPECT_FALSE(BH_TypedStanceAnims_IsBuilt(0));
  EXPECT_EQ(Posture(BH_TypedStanceAnims_Get(0, kBHStanceIdle)), Hash("First_Idle"));
  // Building the row for variant 0 must not mark the other as built. Variants 1 and 999 both lead
  // to the second row, so any split here is between zero and the nonzero values tried.
  EXPECT_FALSE(BH_TypedStanceAnims_IsBuilt(999)) << "one row built";
  EXPECT_EQ(Posture(BH_TypedStanceAnims_Get(999, kBHStanceIdle)), Hash("Second_Idle"))
      << "not null after the first";
  EXPECT_EQ(Posture(BH_TypedStanceAnims_Get(1, kBHHumanStanceCrouchIdle)), Hash("Second_Crouch.Idle"));
  EXPECT_EQ(BH_TypedStanceAnims_Get(0, kBHStanceInMove), nullptr);
  // The count is one past the last valid stance, so it checks the upper bound of the row.
  EXPECT_EQ(BH_TypedStanceAnims_Get(0, kBHTypedStanceCount), nullptr);
  BH_TypedStanceAnims_Free();
  EXPECT_FALSE(BH_TypedStanceAnims_IsBuilt(0));
}

TEST_F(StanceAnimsTest, TheSweepingSetsAreIdleSweepingAndDisabled) {
  EXPECT_EQ(Posture(BH_SweepStanceAnims_Get(kRifle, kBHStanceIdle)), 31u);
  EXPECT_EQ(Posture(BH_SweepStanceAnims_Get(kRifle, kBHSweepStanceSweeping)), 32u);
  // SetUp writes no names for the disabled stance, so only the presence of a set is checked, not
  // its posture.
  EXPECT_NE(BH_SweepStanceAnims_Get(kRifle, kBHSweepStanceDisabled), nullptr);
  EXPECT_EQ(BH_SweepStanceAnims_Get(kRifle, kBHStanceInMove), nullptr);
  EXPECT_EQ(BH_SweepStanceAnims_Get(kRifle, kBHSweepStanceCount), nullptr);
}

TEST(StanceTables, TheWritersNamesAreTheTablesNames) {
  // Compares index by index, so the order of the two lists must agree as well as the spelling. The
  // count itself must give null.
  for (uint32_t s = 0; s < kBHCoverStanceCount; ++s)
    EXPECT_STREQ(BH_HumanStance_Name(s), kKovanHumanStanceNames[s]);
  EXPECT_EQ(BH_HumanStance_Name(kBHCoverStanceCount), nullptr);
}

// An edge that waits costs 1 and blends over 0.2 s; one that does not wait costs and blends
// nothing. The table also holds pairs without an edge, among them a target equal to the stance
// count.
TEST(StanceTables, TheCoverEdgesWaitOnlyWhereTheyEnterOrLeaveAPose) {
  struct Case {
    uint32_t from, to;
    bool present, waits;
  };
  const Case cases[] = {
      {kBHStanceIdle, kBHHumanStanceCoverPeekLeft, false, false},
      {kBHStanceIdle, 23, true, false},
      {23, kBHHumanStanceCoverIdleRight, true, true},
      {kBHHumanStanceCrouchMove, kBHHumanStanceCrouchIdle, true, false},
      {kBHStanceInMove, kBHStanceIdle, true, true},
      {35, kBHStanceIdle, false, false},
      {kBHStanceIdle, kBHCoverStanceCount, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << "->" << c.to);
    const BH_StanceEdge* edge = BH_CoverStanceEdge(c.from, c.to);
    ASSERT_EQ(edge != nullptr, c.present);
    // A pair that is rightly absent has no fields to check.
    if (edge == nullptr) continue;
    EXPECT_EQ(edge->m_bWait, c.waits);
    EXPECT_FLOAT_EQ(edge->m_fCost, c.waits ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ(edge->m_fBlendTime, c.waits ? 0.2f : 0.0f);
    EXPECT_FALSE(edge->m_bLocal);
  }
  int32_t edges = 0;
  for (uint32_t from = 0; from < kBHCoverStanceCount; ++from) {
    for (uint32_t to = 0; to < kBHCoverStanceCount; ++to)
      edges += BH_CoverStanceEdge(from, to) != nullptr ? 1 : 0;
  }
  // Counts every ordered pair, so an edge added or lost anywhere in the cover table shows here
  // even if no case above names it.
  EXPECT_EQ(edges, 52);
  EXPECT_NE(BH_SweepStanceEdge(kBHSweepStanceDisabled, kBHSweepStanceSweeping), nullptr);
  EXPECT_EQ(BH_SweepStanceEdge(kBHStanceIdle, kBHStanceInMove), nullptr);
  EXPECT_EQ(BH_CoverIdleStance(true), kBHHumanStanceCoverIdleLeft);
  EXPECT_EQ(BH_CoverIdleStance(false), kBHHumanStanceCoverIdleRight);
}

TEST_F(StanceAnimsTest, PacesMarkTheOwnerMovingAndCrouchStancesCrouchIt) {
  Human human;
  BH_CoverStanceGraph graph(&human);
  struct Case {
    uint32_t stance;
    uint32_t movement;
    bool crouched;
  };
  // Starts and stops carry the bits of their pace: leaving a slow walk still reports moving and
  // slow. Medium has no bit of its own beyond moving, and crouching is independent of both.
  const Case cases[] = {
      {kBHHumanStanceMoveSlow, kBHMovementMoving | kBHMovementSlow, false},
      {kBHHumanStanceMoveSlowToIdle, kBHMovementMoving | kBHMovementSlow, false},
      {kBHHumanStanceMoveMedium, kBHMovementMoving, false},
      {kBHHumanStanceIdleToMoveMedium, kBHMovementMoving, false},
      {kBHHumanStanceMoveFast, kBHMovementMoving | kBHMovementFast, false},
      {kBHHumanStanceCrouchMove, kBHMovementMoving, true},
      {kBHHumanStanceCrouchIdle, 0, true},
      {kBHHumanStancePanicIdle, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stance);
    graph.SetStance(c.stance);
    EXPECT_EQ(human.m_uMovement, c.movement);
    EXPECT_EQ(human.m_bCrouched, c.crouched);
    // Going back to idle between cases checks that leaving undoes what entering did, and gives the
    // next case a clean word to start from.
    graph.SetStance(kBHStanceIdle);
    EXPECT_EQ(human.m_uMovement, 0u) << "left again";
    EXPECT_FALSE(human.m_bCrouched);
  }
}

TEST_F(StanceAnimsTest, TheCoverGraphPlaysTheSelectedWeaponsSetOfItsVariant) {
  Human human;
  BH_CoverStanceGraph graph(&human);
  graph.Reset();
  EXPECT_EQ(graph.GetCurrentStance(), kBHStanceIdle);
  // Reset prepares a record for both weapons the owner carries, the pistol included, so a later
  // change of weapon finds its record there.
  EXPECT_EQ(BH_StanceAnims_Count(), 2) << "a record for each weapon carried";
  // The variant shares the word with the table bit, shifted up by kBHStanceWordVariantShift. The
  // graph reads the word at each lookup, so no new Reset is needed.
  human.m_uStanceWord = kBHStanceWordFirstTable | (kBHCoverVariantHigh << kBHStanceWordVariantShift);
  EXPECT_EQ(Posture(graph.GetStanceAnimation(kBHHumanStanceCoverPeekLeft)),
            Hash("Rifle_HighCover~Cover.PeekLeft"));
  graph.Update(0.1f);
  EXPECT_EQ(human.m_uClientVariant, kBHCoverVariantHigh);
  human.m_uStanceWord = 0;
  EXPECT_EQ(graph.GetStanceAnimation(kBHStanceIdle), nullptr) << "the second table, which the rifle lacks";
  uint32_t path[kBHMostPathSteps];
  uint32_t length = 0;
  // The path leaves out the starting stance and ends with the target, so a length of 4 puts the
  // peek at index 3. The buffer needs room for kBHMostPathSteps.
  ASSERT_TRUE(graph.FindPath(kBHStanceIdle, kBHHumanStanceCoverPeekLeft, path, &length));
  EXPECT_EQ(length, 4u);
  EXPECT_EQ(path[length - 1], kBHHumanStanceCoverPeekLeft);

  BH_HumanStanceGraph plain(&human);
  EXPECT_EQ(plain.GetEdge(kBHStanceIdle, 23), nullptr) << "the plain graph has no cover";
  EXPECT_NE(plain.GetEdge(kBHStanceIdle, kBHHumanStanceIdleToMoveSlow), nullptr);
}

TEST_F(StanceAnimsTest, OnlyType8032PlaysThePerTypeRow) {
  Human human;
  human.m_uType = kBHTypedStanceCharacterType;
  human.m_uVariant = 999;
  BH_TypedStanceGraph graph(&human);
  graph.Reset();
  // Reset builds the row of the owner's variant, before any animation is asked for.
  EXPECT_TRUE(BH_TypedStanceAnims_IsBuilt(999));
  EXPECT_EQ(Posture(graph.GetStanceAnimation(kBHStanceIdle)), Hash("Second_Idle"));
  // The type is read at lookup: the row stays built, yet the same graph now has no set to give.
  human.m_uType = 0x8033;
  EXPECT_EQ(graph.GetStanceAnimation(kBHStanceIdle), nullptr);
}

TEST_F(StanceAnimsTest, TheSweepingGraphPlaysTheWeaponsSweepingSets) {
  Human human;
  BH_SweepStanceGraph graph(&human);
  graph.Reset();
  EXPECT_EQ(graph.GetCurrentStance(), kBHStanceIdle);
  graph.RequestStance(kBHSweepStanceSweeping);
  // The request alone does not enter the stance; the next update takes the step.
  graph.Update(0.1f);
  EXPECT_EQ(graph.GetCurrentStance(), kBHSweepStanceSweeping);
  EXPECT_EQ(Posture(graph.GetStanceAnimation(kBHSweepStanceSweeping)), 32u);
}

}  // namespace
