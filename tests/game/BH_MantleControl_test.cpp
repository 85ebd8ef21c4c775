// The mantle search on a fixture of edges in front of a human standing at the origin and
// facing +z (the world's y points down: an edge 1 above the feet is at y = -1), and the
// weapon's mantle entries read from the property database.
#include "game/characters/BH_MantleControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tools/characters/Kovan_WeaponAnimWriter.h"

namespace {

constexpr Kovan_Vector3 kFeet{0.0f, 0.0f, 0.0f};
constexpr Kovan_Vector3 kAhead{0.0f, 0.0f, 1.0f};
constexpr Kovan_Vector3 kTowardHuman{0.0f, 0.0f, -1.0f};
// In order: the greatest height, the least width, the first-person and third-person animations,
// the flag, and whether the entry is disabled. The animation numbers 11 and 12 only have to be
// recognised again in the target.
constexpr BH_MantleEntry kEntry{1.5f, 0.5f, 11, 12, true, false};

// An edge across the facing, `height` above the feet, `distance` ahead, from x0 to x1.
BH_MantleEdge Across(float height, float distance, float x0 = -2.0f, float x1 = 2.0f, uint32_t id = 1) {
  // The height is negated because y points down: Across(1.0f, 0.8f) runs from (-2, -1, 0.8) to (2,
  // -1, 0.8). The normal points back at the human, which the search requires of an edge.
  return {{x0, -height, distance}, {x1, -height, distance}, kTowardHuman, id};
}

// Feet and facing are fixed here, so a case can differ only in its edges, the other characters and
// the entries.
bool Search(const std::vector<BH_MantleEdge>& edges, const std::vector<Kovan_Vector3>& others,
            const std::vector<BH_MantleEntry>& entries, BH_MantleTarget* out) {
  return BH_Mantle_Search({kFeet, kAhead, entries, edges, others}, out);
}

// Each later row changes one thing about the first, which is found, so a refusal points at one
// rule. The lower height limit is exclusive (0.15 is refused) and the upper one inclusive (1.5 is
// taken). An edge 4 long does not satisfy a least width of 4.0. The edge called 30 degrees off
// starts at x = 0.5, z = 0.8, about 32 degrees to the side.
TEST(BH_MantleSearch, TakesAnEdgeAheadWithinTheEntrysReachAndRefusesTheOthers) {
  struct Case {
    const char* what;
    BH_MantleEdge edge;
    std::vector<Kovan_Vector3> others;
    BH_MantleEntry entry;
    bool found;
  };
  BH_MantleEdge away = Across(1.0f, 0.8f);
  // The normal now points the same way as the human faces, as on an edge seen from behind.
  away.m_xNormal = kAhead;
  const Case cases[] = {
      {"1 above, 0.8 ahead", Across(1.0f, 0.8f), {}, kEntry, true},
      {"exactly 0.15 above the feet", Across(0.15f, 0.8f), {}, kEntry, false},
      {"just over 0.15 above the feet", Across(0.16f, 0.8f), {}, kEntry, true},
      {"facing away from the human", away, {}, kEntry, false},
      {"higher than the entry reaches", Across(1.6f, 0.8f), {}, kEntry, false},
      {"as high as the entry reaches", Across(1.5f, 0.8f), {}, kEntry, true},
      {"narrower than the entry needs", Across(1.0f, 0.8f), {}, {1.5f, 4.0f, 11, 12, true, false}, false},
      {"a disabled entry", Across(1.0f, 0.8f), {}, {1.5f, 0.5f, 11, 12, true, true}, false},
      {"30 degrees off the facing", Across(1.0f, 0.8f, 0.5f, 2.5f), {}, kEntry, false},
      {"its end 0.6 to the side", Across(1.0f, 0.8f, -0.6f, 3.0f), {}, kEntry, true},
      {"its end 0.4 to the side", Across(1.0f, 0.8f, -0.4f, 3.0f), {}, kEntry, false},
      {"another character at the target", Across(1.0f, 0.8f), {{0.0f, 0.0f, 1.5f}}, kEntry, false},
      {"another character beside the human", Across(1.0f, 0.8f), {{0.6f, 0.0f, 0.0f}}, kEntry, false},
      {"another character well away", Across(1.0f, 0.8f), {{3.0f, 0.0f, 0.0f}}, kEntry, true},
  };
  // The blocking character at z = 1.5 stands 0.4 from the target, which lies at z = 0.8 + 1.1 =
  // 1.9. The one beside the human is 0.6 from the feet, so both ends of the move have to be clear.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BH_MantleTarget target;
    EXPECT_EQ(Search({c.edge}, c.others, {c.entry}, &target), c.found);
  }
}

TEST(BH_MantleSearch, TheTargetLiesBeyondTheEdgeAtTheHumansHeightFacingOnAndCarriesTheEntry) {
  BH_MantleTarget target;
  ASSERT_TRUE(Search({Across(1.0f, 0.8f, -2.0f, 2.0f, 7)}, {}, {kEntry}, &target));
  EXPECT_NEAR(target.m_xPosition.x, 0.0f, 1e-5f);
  EXPECT_NEAR(target.m_xPosition.y, -0.001f, 1e-5f) << "a hair above the feet";
  // The target lies 1.1 beyond the edge along the facing: 0.8 + 1.1 = 1.9.
  EXPECT_NEAR(target.m_xPosition.z, 0.8f + 1.1f, 1e-5f);
  // Column 2 is the forward axis. It has unit length, so z = 1 alone proves that x and y are 0.
  const Kovan_Vector3 facing = target.m_xOrientation.ToMatrix33().GetColumn(2);
  EXPECT_NEAR(facing.z, 1.0f, 1e-5f) << "facing away from the human, over the edge";
  EXPECT_EQ(target.m_uFirstPersonAnim, 11u);
  EXPECT_EQ(target.m_uThirdPersonAnim, 12u);
  EXPECT_TRUE(target.m_bFlag);
  EXPECT_EQ(target.m_uEdge, 7u);
}

// For an edge 1 high, the entries of 2.0, 1.2 and 1.2 are left once the disabled and the too low
// ones are dropped. The lower height wins, and then the larger least width of 1.0 beats 0.5. The
// winner is neither first nor last in the list, so a search that went by order would fail.
TEST(BH_MantleSearch, TheLowestEntryThatReachesIsChosenTheWiderOnATie) {
  const std::vector<BH_MantleEntry> entries = {
      {2.0f, 0.5f, 1, 0, true, false},  // reaches, but higher than it needs
      {1.2f, 0.5f, 2, 0, true, false},  // the lowest that reaches ...
      {1.2f, 1.0f, 3, 0, true, false},  // ... as this one, which is wider
      {1.1f, 0.5f, 4, 0, true, true},   // disabled
      {0.9f, 0.5f, 5, 0, true, false},  // too low for the edge
  };
  BH_MantleTarget target;
  ASSERT_TRUE(Search({Across(1.0f, 0.8f)}, {}, entries, &target));
  EXPECT_EQ(target.m_uFirstPersonAnim, 3u);
}

// Weapons whose numbered "Mantle" texts name sets of the "Moves Human" category.
class MantleEntryReaderTest : public ::testing::Test {
 protected:
  // Sets and keys are found by this hash, which ignores letter case, so test data has to be hashed
  // the same way as the names the reader looks up.
  static uint32_t H(const std::string& name) { return Kovan_Hash_NameNoCase(name.c_str()); }
  // Stores the hash of the value and not its text. That is how a weapon's "Mantle1" refers to a
  // set: the reader looks for a set with that hash.
  static Kovan_PropertyEntryDesc Hash(const std::string& key, const std::string& value) {
    return Kovan_PropertyEntry_Make(H(key), Kovan_PropertyVariant::FromHash(H(value)));
  }
  static Kovan_PropertyEntryDesc Float(const std::string& key, float value) {
    return Kovan_PropertyEntry_Make(H(key), Kovan_PropertyVariant::FromFloat(value));
  }
  static Kovan_PropertySetDesc Set(const std::string& name, std::vector<Kovan_PropertyEntryDesc> entries) {
    Kovan_PropertySetDesc set;
    set.m_uSetHash = H(name);
    set.m_sName = name;
    set.m_axEntries = std::move(entries);
    return set;
  }
  // Builds one weapon with nine good entries, and one whose second entry names a set that does not
  // exist. The sets they refer to go into a separate category from the weapons.
  void SetUp() override {
    std::vector<Kovan_PropertyCategoryDesc> categories;
    std::vector<Kovan_PropertyEntryDesc> nine;
    for (int32_t n = 1; n <= 9; ++n) {
      const std::string entry = "Entry" + std::to_string(n);
      nine.push_back(Hash("Mantle" + std::to_string(n), entry));
      // The height tells the entries apart: Entry8 has 0.8, so finding 0.8 at index 7 shows that
      // the order was kept.
      Kovan_PropertyCategories_Add(categories, H("Moves Human"), Set(entry, {Float("MaxHeight", 0.1f * n)}));
    }
    Kovan_PropertyCategories_Add(categories, kKovanItemsCategory, Set("Nine", nine));
    Kovan_PropertyCategories_Add(categories, H("Moves Human"),
                                 Set("NoFirstPerson", {Float("MaxHeight", 1.3f), Hash("ThirdPersonAnim", "TP")}));
    // Mantle3 names a set that does exist. A count of 1 therefore proves that reading stops at the
    // gap, where skipping it would give 2.
    Kovan_PropertyCategories_Add(
        categories, kKovanItemsCategory,
        Set("Gap", {Hash("Mantle1", "NoFirstPerson"), Hash("Mantle2", "Missing"), Hash("Mantle3", "Entry3")}));
    BH_Test_LoadProperties(categories);
  }
  // The property database is shared by the whole process, so these sets would otherwise still be
  // there for the next test.
  void TearDown() override { Kovan_PropertyDatabase_Clear(); }

  // The result of the lookup is dereferenced unchecked, so pass only the name of a weapon that
  // SetUp added.
  static const Kovan_PropertySet& Weapon(const char* name) {
    return *Kovan_PropertySet_Find(kKovanItemsCategory, H(name));
  }
};

TEST_F(MantleEntryReaderTest, ANinthEntryIsIgnored) {
  BH_MantleEntryReader reader;
  EXPECT_EQ(reader.Read(Weapon("Nine")), kBHMantleMaxEntries);
  ASSERT_EQ(reader.GetEntries().size(), 8u);
  EXPECT_FLOAT_EQ(reader.GetEntries()[7].m_fMaxHeight, 0.8f);
}

// The entry read has just a height and a third-person animation. A missing animation becomes 0, a
// missing width 0, the flag defaults to true and disabled to false, so a sparse entry is still
// usable.
TEST_F(MantleEntryReaderTest, MissingKeysTakeTheirDefaultsAndAMissingSetEndsTheRun) {
  BH_MantleEntryReader reader;
  EXPECT_EQ(reader.Read(Weapon("Gap")), 1);
  const BH_MantleEntry& entry = reader.GetEntries()[0];
  EXPECT_FLOAT_EQ(entry.m_fMaxHeight, 1.3f);
  EXPECT_EQ(entry.m_uFirstPersonAnim, 0u);
  EXPECT_EQ(entry.m_uThirdPersonAnim, H("TP"));
  EXPECT_FLOAT_EQ(entry.m_fMinWidth, 0.0f);
  EXPECT_TRUE(entry.m_bFlag);
  EXPECT_FALSE(entry.m_bDisabled);
}

// The level marks its mantle edges with capsules of the kind named "Mantle".
TEST(BH_MantleSearch, TheEdgeKindIsTheHashOfMantle) {
  // The code compares edge kinds with a constant, which has to match the hash of the name used in
  // the level data.
  EXPECT_EQ(Kovan_Hash_NameNoCase("Mantle"), kBHMantleEdgeKind);
}

}  // namespace
