/*
 * Pins the name and byte hashes to literal results and to one another. The name hash multiplies
 * the running value by 31 and adds each character after folding case and slashes; the tables check
 * its values, its folding and the variant that stops at the last dot. The continuation must agree
 * with hashing the joined text in one go, so that a hash can be extended without its original
 * string. The byte hash uses the same step but starts from a nonzero seed and folds nothing.
 */
#include "engine/core/Kovan_Hash.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NameHashCase {
  const char* text;
  uint32_t expected;
};

class NameHash : public ::testing::TestWithParam<NameHashCase> {};

TEST_P(NameHash, MatchesStoredValue) {
  EXPECT_EQ(Kovan_Hash_NameNoCase(GetParam().text), GetParam().expected) << GetParam().text;
}

// "abc" works out as (97 * 31 + 98) * 31 + 99 = 96354, which is 0x17862. Null and empty text both
// give 0, the starting value.
INSTANTIATE_TEST_SUITE_P(Kovan, NameHash,
                         ::testing::Values(NameHashCase{nullptr, 0}, NameHashCase{"", 0},
                                           NameHashCase{"abc", 0x00017862u},
                                           NameHashCase{"default", 0x5C13D641u},
                                           NameHashCase{"master", 0xBF8D2A62u},
                                           // A high byte is sign-extended, not folded.
                                           NameHashCase{"\xE9", 0xFFFFFFE9u}));

struct SameHashCase {
  const char* a;
  const char* b;
};

class NameHashFolding : public ::testing::TestWithParam<SameHashCase> {};

TEST_P(NameHashFolding, FoldsCaseAndSlashes) {
  EXPECT_EQ(Kovan_Hash_NameNoCase(GetParam().a), Kovan_Hash_NameNoCase(GetParam().b))
      << GetParam().a << " vs " << GetParam().b;
}

INSTANTIATE_TEST_SUITE_P(Kovan, NameHashFolding,
                         ::testing::Values(SameHashCase{"ABC", "abc"}, SameHashCase{"aBc", "abc"},
                                           SameHashCase{"a\\b", "a/b"}, SameHashCase{"A/B", "a/b"},
                                           SameHashCase{"Textures\\Rock.dds", "textures/rock.dds"}));

// Each pair differs only in bit 0x20, just as 'A' and 'a' do. A fold that set this bit without
// checking for a letter would make them collide.
TEST(NameHash, OnlyAsciiLettersFold) {
  EXPECT_NE(Kovan_Hash_NameNoCase("\xC9"), Kovan_Hash_NameNoCase("\xE9"));
  EXPECT_NE(Kovan_Hash_NameNoCase("["), Kovan_Hash_NameNoCase("{"));
}

// The finished hash is also the running state, so the suffix simply carries on from it. A null or
// empty suffix returns the given value unchanged.
TEST(NameHash, ContinueEqualsHashOfConcatenation) {
  EXPECT_EQ(Kovan_Hash_NameNoCaseContinue(Kovan_Hash_NameNoCase("x"), "abc"),
            Kovan_Hash_NameNoCase("xabc"));
  EXPECT_EQ(Kovan_Hash_NameNoCaseContinue(0x1234u, nullptr), 0x1234u);
  EXPECT_EQ(Kovan_Hash_NameNoCaseContinue(0x1234u, ""), 0x1234u);
  const std::string base = "Weapons/Rifle";
  EXPECT_EQ(Kovan_Hash_NameNoCaseContinue(Kovan_Hash_NameNoCase(base.c_str()), "_12"),
            Kovan_Hash_NameNoCase((base + "_12").c_str()));
}

struct NoExtensionCase {
  const char* text;
  const char* hashedAs;
};

class NameHashNoExtension : public ::testing::TestWithParam<NoExtensionCase> {};

TEST_P(NameHashNoExtension, HashesUpToTheLastDot) {
  EXPECT_EQ(Kovan_Hash_NameNoExtension(GetParam().text), Kovan_Hash_NameNoCase(GetParam().hashedAs))
      << GetParam().text;
}

// The last dot counts wherever it stands, even in a directory: "dir.old/file" is hashed as "dir".
// Text with no dot is hashed whole.
INSTANTIATE_TEST_SUITE_P(Kovan, NameHashNoExtension,
                         ::testing::Values(NoExtensionCase{nullptr, nullptr},
                                           NoExtensionCase{"textures/rock.dds", "textures/rock"},
                                           NoExtensionCase{"dir.old/file", "dir"},
                                           NoExtensionCase{"no_dot", "no_dot"},
                                           NoExtensionCase{"name.", "name"},
                                           NoExtensionCase{"a.b.c", "a.b"}));

// Zero length gives the bare seed, and so does a null pointer whatever the length says.
TEST(ByteHash, KnownValues) {
  EXPECT_EQ(Kovan_Hash_Bytes("abc", 3), 0xD9BF7809u);
  EXPECT_EQ(Kovan_Hash_Bytes("abc", 0), 0x9e3779b9u);
  EXPECT_EQ(Kovan_Hash_Bytes(nullptr, 5), 0x9e3779b9u);
  // Unsigned bytes and no folding, unlike the name hash.
  const unsigned char high = 0xE9;
  EXPECT_EQ(Kovan_Hash_Bytes(&high, 1), 0x9e3779b9u * 31u + 0xE9u);
  EXPECT_NE(Kovan_Hash_Bytes("A", 1), Kovan_Hash_Bytes("a", 1));
}

}  // namespace
