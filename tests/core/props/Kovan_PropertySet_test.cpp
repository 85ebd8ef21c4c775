/*
 * Checks a keyed set of typed values whose entries are kept in buckets and may be combined with
 * the value of the same key in a parent set. Lookups go from a set to its parent, and an entry's
 * modifier decides how its own value and the inherited one become the result. The table-driven
 * suite fixes the arithmetic and type rules of that step, while the other tests cover order,
 * defaults, copying and limits. The last part walks keys formed from a name and a running number,
 * reporting to a visitor that can stop the walk.
 */
#include "engine/core/props/Kovan_PropertySet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Kovan_Hash.h"

namespace {

using Variant = Kovan_PropertyVariant;

// By default the entry ignores any parent value; passing a modifier makes its result depend on the
// parent chain.
Kovan_PropertyEntry Entry(uint32_t key, const Variant& value, int32_t modifier = kKovanPropertyStandsAlone) {
  Kovan_PropertyEntry entry;
  entry.m_uKey = key;
  entry.m_iModifier = modifier;
  entry.m_xValue = value;
  return entry;
}

TEST(Kovan_PropertySetTest, BucketKeepsInsertionOrderAndTheFirstEntryOfAKeyWins) {
  Kovan_PropertySet set;
  // 1, 9 and 17 leave the same remainder when divided by 8, which puts them in one bucket.
  for (uint32_t key : {1u, 9u, 17u})
    ASSERT_TRUE(set.InsertEntry(Entry(key, Variant::FromInt(static_cast<int32_t>(key)))));
  ASSERT_TRUE(set.InsertEntry(Entry(2, Variant::FromInt(2))));
  ASSERT_TRUE(set.InsertEntry(Entry(9, Variant::FromInt(99))));
  ASSERT_EQ(set.GetEntryCount(), 5);
  // Bucket 1 holds 1, 9, 17 and the second 9 in that order, before bucket 2.
  const uint32_t expected[] = {1, 9, 17, 9, 2};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(set.GetEntry(i)->m_uKey, expected[i]);
  // The second entry for 9 is stored and counted, but a lookup stops at the first match, so 99 is
  // never returned.
  EXPECT_EQ(set.GetInt(9, -1), 9);
  EXPECT_EQ(set.GetEntry(5), nullptr);
}

TEST(Kovan_PropertySetTest, GettersReturnTheDefaultForAbsentKeysAndOtherTypes) {
  Kovan_PropertySet set;
  set.InsertEntry(Entry(1, Variant::FromInt(-3)));
  set.InsertEntry(Entry(2, Variant::FromFloat(1.5f)));
  set.InsertEntry(Entry(3, Variant::FromBool(true)));
  set.InsertEntry(Entry(4, Variant::FromHash(0xABCDu)));
  EXPECT_EQ(set.GetInt(1, 0), -3);
  // An int entry also answers the unsigned getter, with the same 32 bits: -3 reads as 0xFFFFFFFD.
  // Between int and float there is no such sharing, and the default comes back.
  EXPECT_EQ(set.GetUInt(1, 0), 0xFFFFFFFDu);
  EXPECT_FLOAT_EQ(set.GetFloat(2, 0.0f), 1.5f);
  EXPECT_TRUE(set.GetBool(3, false));
  EXPECT_EQ(set.GetHash(4, 0), 0xABCDu);
  EXPECT_FLOAT_EQ(set.GetFloat(1, 7.0f), 7.0f);  // an int is not converted
  EXPECT_EQ(set.GetInt(2, 8), 8);
  EXPECT_EQ(set.GetInt(99, 5), 5);
}

struct ModifierCase {
  const char* m_pcName;
  Variant m_xChild;
  int32_t m_iModifier;
  Variant m_xParent;
  Variant m_xExpected;
};

// The parent's type decides the type of the result, and the child's value is converted to it.
// Halves round to the even neighbour: 1.5 * 3 = 4.5 gives 4, 1.5 + 2 = 3.5 also gives 4, and a
// replacing 2.5 gives 2. Integer products keep the low 32 bits, so 0x10000 * 0x10000 gives 0.
// Where the types cannot be combined, or the modifier is unknown, the lookup still succeeds and
// yields the parent's value.
const ModifierCase kModifierCases[] = {
    {"MultiplyIntByInt", Variant::FromInt(3), kKovanPropertyMultiply, Variant::FromInt(5),
     Variant::FromInt(15)},
    {"MultiplyIntByFloat", Variant::FromInt(3), kKovanPropertyMultiply, Variant::FromFloat(2.5f),
     Variant::FromFloat(7.5f)},
    {"MultiplyFloatByIntRoundsToEven", Variant::FromFloat(1.5f), kKovanPropertyMultiply, Variant::FromInt(3),
     Variant::FromInt(4)},
    {"AddFloatToIntRoundsToEven", Variant::FromFloat(1.5f), kKovanPropertyAdd, Variant::FromInt(2),
     Variant::FromInt(4)},
    {"AddFloatToFloat", Variant::FromFloat(0.25f), kKovanPropertyAdd, Variant::FromFloat(1.0f),
     Variant::FromFloat(1.25f)},
    {"MultiplyWrapsAround", Variant::FromInt(0x10000), kKovanPropertyMultiply, Variant::FromInt(0x10000),
     Variant::FromInt(0)},
    {"ReplaceIntKeepsParentFloatType", Variant::FromInt(4), kKovanPropertyReplace, Variant::FromFloat(1.0f),
     Variant::FromFloat(4.0f)},
    {"ReplaceFloatRoundsIntoParentInt", Variant::FromFloat(2.5f), kKovanPropertyReplace, Variant::FromInt(9),
     Variant::FromInt(2)},
    {"ReplaceBoolOverIntLeavesTheInt", Variant::FromBool(true), kKovanPropertyReplace, Variant::FromInt(6),
     Variant::FromInt(6)},
    {"ReplaceHashOverHash", Variant::FromHash(7), kKovanPropertyReplace, Variant::FromHash(8),
     Variant::FromHash(7)},
    {"MultiplyBoolLeavesTheParent", Variant::FromBool(true), kKovanPropertyMultiply, Variant::FromInt(6),
     Variant::FromInt(6)},
    {"UnknownModifierLeavesTheParent", Variant::FromInt(1), 9, Variant::FromInt(6), Variant::FromInt(6)},
};

class Kovan_PropertyModifierTest : public ::testing::TestWithParam<ModifierCase> {};

TEST_P(Kovan_PropertyModifierTest, ChildEntryModifiesTheParentValue) {
  const ModifierCase& c = GetParam();
  Kovan_PropertySet parent;
  parent.InsertEntry(Entry(5, c.m_xParent));
  Kovan_PropertySet child;
  child.SetParent(&parent);
  child.InsertEntry(Entry(5, c.m_xChild, c.m_iModifier));
  Variant result;
  ASSERT_TRUE(child.Lookup(5, &result));
  EXPECT_EQ(result.m_uType, c.m_xExpected.m_uType);
  // Raw bits are compared, floats included. This works because the expected floats, such as 7.5
  // and 1.25, are exact in binary.
  EXPECT_EQ(result.m_uValue, c.m_xExpected.m_uValue);
  // Access by index must resolve the modifier as a lookup by key does, not hand out the child's
  // stored value.
  ASSERT_TRUE(child.GetEntryByIndex(0, &result));
  EXPECT_EQ(result.m_uValue, c.m_xExpected.m_uValue);
}

// The names become part of the test names, so they have to be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, Kovan_PropertyModifierTest, ::testing::ValuesIn(kModifierCases),
                         [](const auto& info) { return std::string(info.param.m_pcName); });

TEST(Kovan_PropertySetTest, ModifierWithoutParentValueFailsAndLookupClimbsTheChain) {
  Kovan_PropertySet root;
  root.InsertEntry(Entry(1, Variant::FromInt(10)));
  Kovan_PropertySet middle;
  middle.SetParent(&root);
  middle.InsertEntry(Entry(2, Variant::FromInt(3), kKovanPropertyAdd));  // no parent value for key 2
  Kovan_PropertySet leaf;
  leaf.SetParent(&middle);
  leaf.InsertEntry(Entry(1, Variant::FromInt(2), kKovanPropertyMultiply));
  // The middle set has no entry for key 1, so the leaf's factor 2 meets the root's 10 and gives
  // 20.
  EXPECT_EQ(leaf.GetInt(1, 0), 20);
  // The only entry for key 2 is an addition with nothing above it to add to. It does not fall back
  // to its own 3; the lookup fails and the default is returned.
  EXPECT_EQ(leaf.GetInt(2, -1), -1);
  Variant result;
  EXPECT_FALSE(middle.GetEntryByIndex(0, &result));
  // Finding an entry does not resolve it, so the unresolvable one in the middle set is still
  // found, provided the search may go on to the parents.
  EXPECT_NE(leaf.FindEntry(2, true), nullptr);
  EXPECT_EQ(leaf.FindEntry(2, false), nullptr);
}

TEST(Kovan_PropertySetTest, ReserveRefusesMoreThanTheSixteenBitCount) {
  Kovan_PropertySet set;
  // The largest 16-bit count is 65535, so 65536 is the first value refused.
  EXPECT_FALSE(set.Reserve(65536));
  EXPECT_TRUE(set.Reserve(3));
  EXPECT_EQ(set.GetEntryCount(), 0);
}

TEST(Kovan_PropertySetTest, CopyRebuildsTheEntries) {
  Kovan_PropertySet set;
  set.SetHashes(11, 12);
  // Twenty consecutive keys make some share a bucket, for example 0, 8 and 16, so the copy has to
  // rebuild shared buckets as well as single entries.
  for (uint32_t key = 0; key < 20; ++key)
    set.InsertEntry(Entry(key, Variant::FromInt(static_cast<int32_t>(key))));
  Kovan_PropertySet copy(set);
  EXPECT_EQ(copy.GetSetHash(), 11u);
  EXPECT_EQ(copy.GetParentKey(), 12u);
  ASSERT_EQ(copy.GetEntryCount(), 20);
  for (uint32_t key = 0; key < 20; ++key) EXPECT_EQ(copy.GetInt(key, -1), static_cast<int32_t>(key));
}

// Records each visit as "index:name", with "-" when no name is passed. m_iEnd tells three outcomes
// apart: -1 if End was never called, 0 if the walk was stopped, 1 if it ran into an absent key.
class RecordingVisitor : public Kovan_PropertySet_NumberedKeyVisitor {
 public:
  bool Visit(int32_t index, const char* name, const Kovan_PropertyVariant&) override {
    m_asVisits.push_back(std::to_string(index) + ":" + (name != nullptr ? name : "-"));
    // True asks for the next number. With a limit of 1 the visit to index 0 already returns false.
    return index + 1 < m_iStopAfter;
  }
  void End(bool endedAtAbsentKey) override { m_iEnd = endedAtAbsentKey ? 1 : 0; }
  std::vector<std::string> m_asVisits;
  int32_t m_iEnd = -1;
  int32_t m_iStopAfter = 100;
};

TEST(Kovan_PropertySetTest, NumberedKeysAreVisitedUntilTheFirstAbsentOne) {
  Kovan_PropertySet set;
  set.InsertEntry(Entry(Kovan_Hash_NameNoCase("Gun01"), Variant::FromInt(1)));
  set.InsertEntry(Entry(Kovan_Hash_NameNoCase("Gun02"), Variant::FromInt(2)));
  set.InsertEntry(Entry(Kovan_Hash_NameNoCase("Gun04"), Variant::FromInt(4)));
  RecordingVisitor visitor;
  // Index 0 stands for number 01, padded to two digits. The walk ends at the missing Gun03, so
  // Gun04 is not reached.
  EXPECT_EQ(set.CountNumberedText("Gun", 2, visitor), 2);
  EXPECT_EQ(visitor.m_asVisits, (std::vector<std::string>{"0:Gun01", "1:Gun02"}));
  EXPECT_EQ(visitor.m_iEnd, 1);

  RecordingVisitor hashed;
  hashed.m_iStopAfter = 1;
  // Starting from the hash of the prefix alone finds the same key, so the hash can be continued
  // with the digits; there is no text to pass to the visitor. The visit that stops the walk is not
  // counted, hence 0.
  EXPECT_EQ(set.CountNumbered(Kovan_Hash_NameNoCase("Gun"), 2, hashed), 0);
  EXPECT_EQ(hashed.m_asVisits, (std::vector<std::string>{"0:-"}));
  EXPECT_EQ(hashed.m_iEnd, 0);
  // The name hash ignores case, and the visitor may be left out.
  EXPECT_EQ(set.CountNumberedText("gun", 2), 2);
}

}  // namespace
