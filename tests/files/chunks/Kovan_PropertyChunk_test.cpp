/*
 * Describes property categories in memory, writes them as a chunk, loads it and asks the property
 * database for the results. Sets name their parents by hash, and a lookup climbs from a set to its
 * parents until the value is settled or the caller's default is used. The tests cover the three
 * body layouts, the order in which sets are walked, what a second load does to a known category,
 * old record versions, and how far a read gets before broken data ends it. The fixture empties the
 * database around each test, so the counts are exact.
 */
#include <gtest/gtest.h>

#include "engine/core/curves/Kovan_Curve.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "tests/files/chunks/Kovan_ChunkTestSupport.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"

namespace {

using Variant = Kovan_PropertyVariant;

// The hash ignores case, so H("weapons") and H("Weapons") give the same key; one test looks sets
// up in lower case to show it.
uint32_t H(const char* name) { return Kovan_Hash_NameNoCase(name); }

Kovan_PropertySetDesc Set(const char* name, const char* parent, std::vector<Kovan_PropertyEntryDesc> entries,
                          uint32_t recordVersion = 7) {
  Kovan_PropertySetDesc set;
  set.m_uSetHash = H(name);
  // Key 0 means that the set has no parent. The parent is just a hash here, so a set can name one
  // that is described later, or itself.
  set.m_uParentKey = parent != nullptr ? H(parent) : 0;
  set.m_sName = name;
  set.m_axEntries = std::move(entries);
  set.m_uRecordVersion = recordVersion;
  return set;
}

// The weapons category: a base rifle and two derived sets.
Kovan_PropertyCategoryDesc Weapons() {
  Kovan_PropertyCategoryDesc weapons;
  weapons.m_uHash = H("Weapons");
  weapons.m_sName = "Weapons";
  // Damage runs through all three sets: Rifle holds 10, SniperRifle multiplies by 3 to get 30, and
  // SilentSniper adds -2 to get 28. Automatic is replaced in SniperRifle, while Spread and Sound
  // exist in Rifle alone and can only be found by climbing to it.
  weapons.m_axSets = {
      Set("Rifle", nullptr,
          {Kovan_PropertyEntry_Make(H("Damage"), Variant::FromInt(10)),
           Kovan_PropertyEntry_Make(H("Spread"), Variant::FromFloat(0.5f)),
           Kovan_PropertyEntry_Make(H("Automatic"), Variant::FromBool(true)),
           Kovan_PropertyEntry_Make(H("Sound"), Variant::FromHash(H("rifle_fire")))}),
      Set("SniperRifle", "Rifle",
          {Kovan_PropertyEntry_Make(H("Damage"), Variant::FromInt(3), kKovanPropertyMultiply),
           Kovan_PropertyEntry_Make(H("Automatic"), Variant::FromBool(false))}),
      Set("SilentSniper", "SniperRifle",
          {Kovan_PropertyEntry_Make(H("Damage"), Variant::FromFloat(-2.0f), kKovanPropertyAdd)}),
  };
  return weapons;
}

class Kovan_PropertyChunkTest : public Kovan_ChunkTest {
 protected:
  // The body version selects the layout inside the chunk. It is separate from the version in the
  // chunk header, which has a test of its own below.
  bool LoadBody(uint32_t bodyVersion, const std::vector<Kovan_PropertyCategoryDesc>& categories,
                const char* name = "props.kvr") {
    Kovan_ChunkWriter chunks;
    Kovan_PropertyChunk_Add(chunks, bodyVersion, categories);
    return Load(chunks, name);
  }
};

class Kovan_PropertyLayoutTest : public Kovan_PropertyChunkTest,
                                 public ::testing::WithParamInterface<uint32_t> {};

// Runs once for each body version with the same expectations, so the layouts may differ in the
// file but not in what a lookup returns.
TEST_P(Kovan_PropertyLayoutTest, WrittenChunkReadsBackWithParentsAndDefaults) {
  ASSERT_TRUE(LoadBody(GetParam(), {Weapons()}));
  EXPECT_TRUE(LogEvents().empty());
  const Kovan_PropertySet* sniper = Kovan_PropertySet_Find(H("Weapons"), H("SniperRifle"));
  const Kovan_PropertySet* silent = Kovan_PropertySet_Find(H("weapons"), H("silentsniper"));
  ASSERT_NE(sniper, nullptr);
  ASSERT_NE(silent, nullptr);
  EXPECT_EQ(sniper->GetInt(H("Damage"), 0), 30);
  // 10 * 3 - 2 = 28. The added value is stored as a float and the base as an integer, and the
  // lookup still answers as an integer.
  EXPECT_EQ(silent->GetInt(H("Damage"), 0), 28);
  EXPECT_FLOAT_EQ(silent->GetFloat(H("Spread"), 0.0f), 0.5f);
  // The default is true, so a false answer must come from SniperRifle's own entry and not from a
  // missing key.
  EXPECT_FALSE(silent->GetBool(H("Automatic"), true));
  EXPECT_EQ(silent->GetHash(H("Sound"), 0), H("rifle_fire"));
  // No set in the chain has this key, so the caller's default of 25 comes back.
  EXPECT_EQ(silent->GetInt(H("Magazine"), 25), 25);
  EXPECT_TRUE(silent->IsDerivedFrom(H("Rifle"), false));
  // With true as the second argument only the direct parent counts, and Rifle is the grandparent.
  EXPECT_FALSE(silent->IsDerivedFrom(H("Rifle"), true));
  EXPECT_EQ(Kovan_PropertyDatabase_GetCategoryCount(), 1);
  EXPECT_EQ(Kovan_PropertyDatabase_GetSetCount(H("Weapons")), 3);
}

INSTANTIATE_TEST_SUITE_P(BodyVersions, Kovan_PropertyLayoutTest, ::testing::Values(0u, 1u, 2u));

TEST_F(Kovan_PropertyChunkTest, CategoriesAndSetsAreWalkedByHash) {
  Kovan_PropertyCategoryDesc items;
  items.m_uHash = H("Items");
  items.m_axSets = {Set("Medkit", nullptr, {}), Set("Grenade", nullptr, {})};
  ASSERT_TRUE(LoadBody(1, {Weapons(), items}));
  // Only sets without a parent are counted here: Rifle in Weapons, and with category 0, which
  // stands for all categories, Rifle, Medkit and Grenade.
  EXPECT_EQ(Kovan_PropertySet_CountInCategory(H("Weapons")), 1);
  EXPECT_EQ(Kovan_PropertySet_CountInCategory(0), 3);
  EXPECT_EQ(Kovan_PropertyDatabase_GetTotalSetCount(), 5);  // derived sets too
  EXPECT_EQ(Kovan_PropertySet_CountDerived(H("Weapons"), H("Rifle"), false), 2);
  EXPECT_EQ(Kovan_PropertySet_CountDerived(H("Weapons"), H("Rifle"), true), 1);
  EXPECT_EQ(Kovan_PropertySet_GetDerived(H("Weapons"), H("Rifle"), true, 0)->GetSetHash(), H("SniperRifle"));
  // Every category in ascending hash, sets in ascending hash within each.
  std::vector<uint32_t> roots;
  for (int32_t n = 0; Kovan_PropertySet_GetInCategory(0, n) != nullptr; ++n) {
    roots.push_back(Kovan_PropertySet_GetInCategory(0, n)->GetSetHash());
  }
  ASSERT_EQ(roots.size(), 3u);
  // Which category comes first depends on the hash values, so the test works it out. With Items
  // first the roots are item, item, Rifle and the smaller item is at index 0; otherwise Rifle
  // leads and it is at index 1.
  const bool itemsFirst = H("Items") < H("Weapons");
  const uint32_t medkit = H("Medkit");
  const uint32_t grenade = H("Grenade");
  const std::vector<uint32_t> itemRoots = {std::min(medkit, grenade), std::max(medkit, grenade)};
  EXPECT_EQ(itemsFirst ? roots[0] : roots[1], itemRoots[0]);
  // Category 0 covers all categories when counting and walking, but a search for a set does not
  // accept it.
  EXPECT_EQ(Kovan_PropertySet_Find(0, H("Rifle")), nullptr);
  EXPECT_EQ(Kovan_PropertySet_Find(H("Weapons"), 0), nullptr);
  EXPECT_EQ(Kovan_PropertySet_Find(H("Vehicles"), H("Rifle")), nullptr);
}

TEST_F(Kovan_PropertyChunkTest, LayoutAKeepsAnExistingCategoryAndLayoutBReplacesIt) {
  ASSERT_TRUE(LoadBody(1, {Weapons()}));
  Kovan_PropertyCategoryDesc changed;
  changed.m_uHash = H("Weapons");
  changed.m_axSets = {Set("Pistol", nullptr, {Kovan_PropertyEntry_Make(H("Damage"), Variant::FromInt(4))})};
  Kovan_PropertyCategoryDesc other;
  other.m_uHash = H("Other");
  other.m_axSets = {Set("Thing", nullptr, {})};
  // Layout A: the known category is read past, the one after it is still added.
  ASSERT_TRUE(LoadBody(0, {changed, other}, "a.kvr"));
  EXPECT_EQ(Kovan_PropertyDatabase_GetSetCount(H("Weapons")), 3);
  EXPECT_NE(Kovan_PropertySet_Find(H("Other"), H("Thing")), nullptr);
  // Layout B swaps the whole category instead of merging it: Rifle and its derived sets go, and
  // Pistol is the one set left in Weapons. Together with Thing in Other that makes a total of 2.
  ASSERT_TRUE(LoadBody(1, {changed}, "b.kvr"));
  EXPECT_EQ(Kovan_PropertyDatabase_GetSetCount(H("Weapons")), 1);
  EXPECT_EQ(Kovan_PropertyDatabase_GetTotalSetCount(), 2);  // the replaced sets are gone
  EXPECT_EQ(Kovan_PropertySet_Find(H("Weapons"), H("Pistol"))->GetInt(H("Damage"), 0), 4);
}

TEST_F(Kovan_PropertyChunkTest, VersionFiveEntryHoldsItsLastValueAndOldRecordsHoldZeros) {
  Kovan_PropertyEntryDesc entry;
  entry.m_uKey = H("Speed");
  // Three values in one entry. At record version 5 the last one is kept, so Speed reads as 3.0 and
  // not as 1 or 2.
  entry.m_axValues = {Variant::FromInt(1), Variant::FromInt(2), Variant::FromFloat(3.0f)};
  Kovan_PropertyCategoryDesc category;
  category.m_uHash = H("Tuning");
  category.m_axSets = {Set("Fast", nullptr, {entry}, 5), Set("Old", nullptr, {entry, entry}, 3)};
  ASSERT_TRUE(LoadBody(1, {category}));
  EXPECT_FLOAT_EQ(Kovan_PropertySet_Find(H("Tuning"), H("Fast"))->GetFloat(H("Speed"), 0.0f), 3.0f);
  const Kovan_PropertySet* old = Kovan_PropertySet_Find(H("Tuning"), H("Old"));
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->GetEntryCount(), 2);
  // Entries from a version 3 record keep their number but not their contents: key and value are
  // both 0. Key 0 is therefore found, and the answer is 0 instead of the default -1.
  EXPECT_EQ(old->GetInt(0, -1), 0);
}

TEST_F(Kovan_PropertyChunkTest, ParentCyclesAreCutSoLookupsEnd) {
  Kovan_PropertyCategoryDesc category;
  category.m_uHash = H("Loop");
  // Two sets that are each other's parent and one that is its own. Looking up an absent key climbs
  // through every parent, so with the loop left in place the search would have no end.
  category.m_axSets = {Set("A", "B", {}), Set("B", "A", {}), Set("Self", "Self", {})};
  ASSERT_TRUE(LoadBody(1, {category}));
  for (const char* name : {"A", "B", "Self"}) {
    const Kovan_PropertySet* set = Kovan_PropertySet_Find(H("Loop"), H(name));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetInt(H("Absent"), -7), -7);
  }
}

struct BrokenSetCase {
  const char* m_pcName;
  Kovan_PropertySetDesc m_xSet;
};

// Makes the record claim a number of entries that differs from the number written.
Kovan_PropertySetDesc WithCount(Kovan_PropertySetDesc set, int32_t count) {
  set.m_iEntryCountOverride = count;
  return set;
}

// Version 8 is above the highest record version, 7. The second row claims 1000000 entries with one
// present, and the third claims 70000, which does not fit in 16 bits (65535 at most).
const BrokenSetCase kBrokenSets[] = {
    {"RecordVersionAboveSeven", Set("Bad", nullptr, {}, 8)},
    {"EntryCountBeyondTheChunk",
     WithCount(Set("Bad", nullptr, {Kovan_PropertyEntry_Make(1, Variant::FromInt(1))}), 1000000)},
    {"EntryCountAboveSixteenBits", WithCount(Set("Bad", nullptr, {}, 3), 70000)},
};

class Kovan_PropertyBrokenSetTest : public Kovan_PropertyChunkTest,
                                    public ::testing::WithParamInterface<BrokenSetCase> {};

// The broken set stands second in the middle category, which shows where the read ends: Weapons
// and the set Good stay, and the category After is never reached. The load itself still returns
// true.
TEST_P(Kovan_PropertyBrokenSetTest, ReadStopsAndKeepsTheCategoriesBefore) {
  Kovan_PropertyCategoryDesc bad;
  bad.m_uHash = H("Bad");
  bad.m_axSets = {Set("Good", nullptr, {}), GetParam().m_xSet};
  Kovan_PropertyCategoryDesc after;
  after.m_uHash = H("After");
  ASSERT_TRUE(LoadBody(1, {Weapons(), bad, after}));
  EXPECT_NE(Kovan_PropertySet_Find(H("Weapons"), H("Rifle")), nullptr);
  EXPECT_NE(Kovan_PropertySet_Find(H("Bad"), H("Good")), nullptr);
  EXPECT_EQ(Kovan_PropertyDatabase_FindCategory(H("After")), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, Kovan_PropertyBrokenSetTest, ::testing::ValuesIn(kBrokenSets),
                         [](const auto& info) { return std::string(info.param.m_pcName); });

TEST_F(Kovan_PropertyChunkTest, OnlyChunkVersionZeroIsRead) {
  Kovan_ChunkWriter chunks;
  // The body is one that loads under chunk version 0, so the version in the header is the sole
  // reason for the database to stay empty. The chunk is passed over without a log event.
  chunks.Add("BLUE", 1, {0}, Kovan_PropertyChunk_WriteBody(1, {Weapons()}));
  ASSERT_TRUE(Load(chunks));
  EXPECT_EQ(Kovan_PropertyDatabase_GetCategoryCount(), 0);
  EXPECT_TRUE(LogEvents().empty());
}

}  // namespace

namespace {

// Lets the curve write itself and returns a copy of the bytes up to the stream position, since the
// stream goes away with the function.
Kovan_Bytes CurveBody(float start, float end) {
  Kovan_Curve curve;
  curve.ConstructRamp(4, start, end, 0.0f, 1.0f);
  Kovan_BufferStream out(256);
  curve.Write(out, true, false);
  return Kovan_Bytes(out.GetData(), out.GetData() + out.Tell());
}

TEST_F(Kovan_PropertyChunkTest, CategoryValuesHoldCurvesAndUnknownTypesEndTheRead) {
  Kovan_PropertyCategoryDesc tuning;
  tuning.m_uHash = H("Tuning");
  // The same key twice, both as type 1, the curve type. The repeated key must not disturb the
  // read, and its type is still reported as 1.
  tuning.m_axValues = {{H("Falloff"), 1, CurveBody(1.0f, 0.0f)}, {H("Falloff"), 1, CurveBody(5.0f, 5.0f)}};
  Kovan_PropertyCategoryDesc broken;
  broken.m_uHash = H("Broken");
  // The reader cannot tell how long a value of the unknown type 9 is, so it has no way to find the
  // next category. Broken itself is kept and After is missing.
  broken.m_axValues = {{H("Odd"), 9, Kovan_Test_Words({1, 2})}};
  Kovan_PropertyCategoryDesc after;
  after.m_uHash = H("After");
  ASSERT_TRUE(LoadBody(2, {tuning, broken, after}));
  EXPECT_EQ(Kovan_PropertyDatabase_GetValueType(H("Tuning"), H("Falloff")), 1);
  const Kovan_PropertyValue* value =
      Kovan_PropertyDatabase_FindCategory(H("Tuning"))->m_xValues.Find(H("Falloff"));
  ASSERT_NE(value, nullptr);
  // The data pointer is untyped; the cast relies on the value type being 1, as checked above.
  const auto* curve = static_cast<const Kovan_Curve*>(value->GetData());
  EXPECT_GT(curve->GetSampleCount(), 0u);
  EXPECT_EQ(Kovan_PropertyDatabase_GetValueType(H("Tuning"), H("Absent")), 0);
  EXPECT_NE(Kovan_PropertyDatabase_FindCategory(H("Broken")), nullptr);
  EXPECT_EQ(Kovan_PropertyDatabase_FindCategory(H("After")), nullptr);
}

}  // namespace
