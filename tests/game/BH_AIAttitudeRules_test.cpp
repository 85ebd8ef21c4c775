/*
 * Checks a list of attitude rules through its two inputs, change payloads and saved records. A
 * payload is built as bytes and applied, and the list is then asked which value it gives a
 * subject. A payload whose count does not fit its bytes must change nothing, and a saved rule of
 * another version must leave the list empty.
 */
#include "game/ai/BH_AIAttitudeRules.h"

#include <gtest/gtest.h>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "tools/chunks/Kovan_ChunkWriter.h"

namespace {

Kovan_Bytes Changes(const std::vector<BH_AIAttitudeRule>& entries, int32_t countOverride = -1) {
  Kovan_ByteWriter out;
  out.U32(0).U32(countOverride >= 0 ? static_cast<uint32_t>(countOverride)
                                    : static_cast<uint32_t>(entries.size()));
  for (const BH_AIAttitudeRule& e : entries)
    out.I32(e.m_iValue).I32(e.m_iKind).U32(e.m_uEntityId).I32(e.m_iExtra);
  return out.Bytes();
}

bool Apply(BH_AIAttitudeRuleList& rules, const Kovan_Bytes& payload) {
  return rules.ApplyChanges(payload.data(), static_cast<uint32_t>(payload.size()));
}

TEST(BH_AIAttitudeRules, KindsMatchTheirActors) {
  struct Case {
    int32_t m_iKind;
    BH_AIAttitudeSubject m_xSubject;
    bool m_bMatches;
  };
  const Case cases[] = {
      {4, {0x8033, 5, true}, true},  {4, {0x8033, 5, false}, false},  {3, {0x8033, 5, false}, true},
      {3, {0x8033, 5, true}, false}, {1, {0x802C, 5, false}, true},   {1, {0x8033, 5, false}, false},
      {7, {0x1234, 77, true}, true}, {7, {0x1234, 78, false}, false}, {2, {0x802C, 5, false}, false},
  };
  for (const Case& c : cases) {
    const BH_AIAttitudeRule rule{2, c.m_iKind, 77, 0};
    EXPECT_EQ(BH_AIAttitude_RuleMatches(rule, c.m_xSubject), c.m_bMatches)
        << "kind " << c.m_iKind << " type " << c.m_xSubject.m_uType << " player "
        << c.m_xSubject.m_bPlayerControlled;
  }
}

TEST(BH_AIAttitudeRules, ChangesSetRemoveAndSkipRules) {
  BH_AIAttitudeRuleList rules;
  // The value decides what an entry does: 2 and 1 add their rules, 0 adds nothing, so three
  // entries leave two rules.
  ASSERT_TRUE(Apply(rules, Changes({{2, 4, 0, 9}, {1, 7, 42, 0}, {0, 3, 0, 0}})));
  ASSERT_EQ(rules.GetCount(), 2);
  EXPECT_EQ(rules.GetRules().front(), (BH_AIAttitudeRule{1, 7, 42, 0}));  // new rules go to the head
  int32_t value = -1;
  EXPECT_TRUE(rules.Match({0x8033, 42, false}, &value));
  EXPECT_EQ(value, 1);
  EXPECT_TRUE(rules.Match({0x8033, 41, true}, &value));
  EXPECT_EQ(value, 2);
  value = -1;
  EXPECT_FALSE(rules.Match({0x8033, 41, false}, &value));
  EXPECT_EQ(value, -1);

  // Removing a rule that is not there changes nothing; a kind-7 rule of another id stays.
  ASSERT_TRUE(Apply(rules, Changes({{3, 1, 0, 0}, {3, 7, 43, 0}})));
  EXPECT_EQ(rules.GetCount(), 2);
  // The kind-4 rule takes the new value and extra instead of gaining a twin, and value 3 removes
  // the rule for entity 42: two rules become one.
  ASSERT_TRUE(Apply(rules, Changes({{5, 4, 0, 1}, {3, 7, 42, 0}})));
  ASSERT_EQ(rules.GetCount(), 1);
  EXPECT_EQ(rules.GetRules().front(), (BH_AIAttitudeRule{5, 4, 0, 1}));
}

TEST(BH_AIAttitudeRules, ACountThePayloadCannotHoldIsRefusedWhole) {
  BH_AIAttitudeRuleList rules;
  EXPECT_FALSE(Apply(rules, Changes({{2, 4, 0, 0}}, 2)));
  // In 32 bits 0x10000001 entries of 16 bytes come to 16, just the size of the one entry present,
  // so a wrapped product would let this count through.
  EXPECT_FALSE(Apply(rules, Changes({{2, 4, 0, 0}}, 0x10000001)));
  EXPECT_FALSE(Apply(rules, Kovan_Bytes{1, 2, 3}));
  EXPECT_EQ(rules.GetCount(), 0);
}

TEST(BH_AIAttitudeRules, RulesRoundTripAndARuleOfAnotherVersionStopsTheLoad) {
  BH_AIAttitudeRuleList rules;
  rules.PushBack({2, 4, 0, 9});
  rules.PushBack({1, 7, 42, -3});
  Kovan_BufferStream out(256);
  rules.Save(out);
  Kovan_BufferStream in(static_cast<const void*>(out.GetData()), static_cast<size_t>(out.Tell()));
  BH_AIAttitudeRuleList loaded;
  // The count is the caller's to keep: Save writes the rules alone, and Load is told how many to
  // read.
  ASSERT_TRUE(loaded.Load(in, 2));
  EXPECT_EQ(loaded.GetRules(), rules.GetRules());

  // The 20 bytes hold one whole rule, so its version 1 is the reason for the refusal, not its
  // length.
  Kovan_Bytes bad = Kovan_ByteWriter().U32(1).I32(2).I32(4).U32(0).I32(0).Bytes();
  Kovan_BufferStream badIn(static_cast<const void*>(bad.data()), bad.size());
  BH_AIAttitudeRuleList refused;
  EXPECT_FALSE(refused.Load(badIn, 1));
  EXPECT_EQ(refused.GetCount(), 0);
}

}  // namespace
