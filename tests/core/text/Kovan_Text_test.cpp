/*
 * Checks the text utilities that match, trim, split, search, edit, splice and compare, largely
 * through tables run by parameterised tests. ExpectKeptPart serves both quote stripping and
 * trimming, holding the view, narrow and wide forms to one expected text. Edits in place work on
 * writable copies, since string literals must not be changed. Functions that return a new text
 * pass ownership to the caller, so the tests release those blocks through Kovan_AlignedFree16. A
 * separate test hands null to many of the utilities and expects a failure result or no effect.
 */
#include "engine/core/text/Kovan_Text.h"

#include "engine/core/Kovan_Memory.h"
#include "tests/core/text/Kovan_TextTesting.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Texts returned as new blocks, released on scope exit.
struct AlignedFree {
  // The returned blocks must go back through Kovan_AlignedFree16; the default deleter of
  // unique_ptr would use delete on them.
  void operator()(void* block) const { Kovan_AlignedFree16(block); }
};
using OwnedText = std::unique_ptr<char, AlignedFree>;

struct WildcardCase {
  const char* text;
  const char* pattern;
  bool noCase;
  bool matches;
};

class TextWildcard : public ::testing::TestWithParam<WildcardCase> {};

TEST_P(TextWildcard, Matches) {
  const WildcardCase& c = GetParam();
  EXPECT_EQ(Kovan_Text_WildcardMatch(c.text, c.pattern, c.noCase), c.matches)
      << "'" << (c.text ? c.text : "(null)") << "' against '" << (c.pattern ? c.pattern : "(null)") << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Kovan, TextWildcard,
    ::testing::Values(WildcardCase{"Level01.lvl", "level??.*", true, true},
                      WildcardCase{"Level01.lvl", "level??.*", false, false},
                      WildcardCase{"Level01.lvl", "Level??.*", false, true},
                      WildcardCase{"", "*", false, true}, WildcardCase{"", "a*", false, false},
                      WildcardCase{"", "", false, true}, WildcardCase{"a", "", false, false},
                      WildcardCase{"abc", "a**c", false, true}, WildcardCase{"abc", "a*", false, true},
                      WildcardCase{"abc", "*c", false, true}, WildcardCase{"abc", "*b", false, false},
                      WildcardCase{"abc", "???", false, true}, WildcardCase{"ab", "???", false, false},
                      WildcardCase{"abcd", "???", false, false},
                      // The star must give back characters when a later literal needs them.
                      WildcardCase{"aXbXbc", "a*bc", false, true},
                      WildcardCase{"mississippi", "m*iss*pi", false, true},
                      WildcardCase{"mississippi", "m*iss*x", false, false},
                      WildcardCase{"Render.Enable.Fog", "render.*.fog", true, true},
                      WildcardCase{nullptr, "*", false, false}, WildcardCase{"a", nullptr, false, false}));

TEST(TextWildcard, ManyStarsWithoutAMatchEnd) {
  // Trying every split recursively would take exponential time here.
  const std::string text(200, 'a');
  // The text holds no b, so no way of sharing it out among the stars can succeed. A matcher that
  // goes back only to the latest star needs at most about text length times pattern length steps.
  EXPECT_FALSE(Kovan_Text_WildcardMatch(text.c_str(), "*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b", false));
}

struct QuoteCase {
  const char* text;
  const char* inside;
};

// The three forms of a utility that keeps part of a text agree: the view (start and
// length), the narrow in-place form (terminator after the part) and the wide in-place
// form (the part moved to the front).
template <typename View, typename InPlace, typename InPlaceWide>
void ExpectKeptPart(const char* text, const char* kept, View view, InPlace inPlace, InPlaceWide inPlaceWide) {
  // Not a valid length, so a view that forgets to write it cannot pass.
  int32_t length = -1;
  const char* start = view(text, &length);
  // The view points into the original text, which runs on past the kept part, so the length has to
  // bound the read.
  EXPECT_EQ(std::string(start, static_cast<size_t>(length)), kept) << "view of '" << text << "'";

  std::string narrow = text;
  // The check reads the returned pointer, not the start of the buffer, because the kept part may
  // begin further in.
  EXPECT_STREQ(inPlace(narrow.data()), kept) << "in place: '" << text << "'";

  std::u16string wide = Widen(text);
  inPlaceWide(wide.data());
  // The edit moves the terminator but not the size stored in the string object. Building a new
  // string from c_str() measures up to the terminator.
  EXPECT_EQ(std::u16string(wide.c_str()), Widen(kept)) << "wide in place: '" << text << "'";
}

class TextStripQuotes : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(TextStripQuotes, NarrowWideAndInPlace) {
  ExpectKeptPart(GetParam().text, GetParam().inside, Kovan_Text_StripQuotes, Kovan_Text_StripQuotesInPlace,
                 Kovan_Text_StripQuotesInPlaceWide);
}

// Quotes are removed only as a pair around a text without further quotes. Two quotes alone leave
// an empty text, while a single quote is not a pair and stays.
INSTANTIATE_TEST_SUITE_P(Kovan, TextStripQuotes,
                         ::testing::Values(QuoteCase{"\"abc\"", "abc"}, QuoteCase{"\"\"", ""},
                                           // An inner quote: the text is not one quoted run.
                                           QuoteCase{"\"a\"b\"", "\"a\"b\""}, QuoteCase{"\"", "\""},
                                           QuoteCase{"\"abc", "\"abc"}, QuoteCase{"abc\"", "abc\""},
                                           QuoteCase{"plain", "plain"}, QuoteCase{"", ""}));

struct TrimCase {
  const char* text;
  // Chooses the ends to trim; with 0 the text must come back unchanged.
  uint32_t flags;
  const char* kept;
};

class TextTrim : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TextTrim, NarrowWideAndInPlace) {
  const uint32_t flags = GetParam().flags;
  ExpectKeptPart(
      GetParam().text, GetParam().kept,
      [flags](const char* text, int32_t* length) { return Kovan_Text_Trim(text, flags, length); },
      [flags](char* text) { return Kovan_Text_TrimInPlace(text, flags); },
      [flags](char16_t* text) { Kovan_Text_TrimInPlaceWide(text, flags); });
}

// Space, tab, newline, carriage return, vertical tab and form feed are trimmed, and a text made up
// of them ends empty. Widen turns the byte 0xA0 into U+00A0, which the wide form must keep too.
INSTANTIATE_TEST_SUITE_P(Kovan, TextTrim,
                         ::testing::Values(TrimCase{"  ab c \t\n", kKovanTrimBoth, "ab c"},
                                           TrimCase{"  ab  ", kKovanTrimLeading, "ab  "},
                                           TrimCase{"  ab  ", kKovanTrimTrailing, "  ab"},
                                           TrimCase{"  ab  ", 0, "  ab  "},
                                           TrimCase{" \r\v\f ", kKovanTrimBoth, ""},
                                           // A high byte (0xA0) is not white space in the C locale.
                                           TrimCase{"\xA0x\xA0", kKovanTrimBoth, "\xA0x\xA0"}));

struct FieldCase {
  const char* text;
  int32_t index;
  bool found;
  // Offset of the field from the start of the text, in characters. It is not compared, nor is the
  // length, when the field is absent.
  int32_t start;
  int32_t length;
};

class TextGetField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(TextGetField, NarrowAndWide) {
  const FieldCase& c = GetParam();
  const std::u16string wide = Widen(c.text);
  // Row 0 takes the narrow result and row 1 the wide one, each as start and length.
  int32_t found[2][2] = {{-1, -1}, {-1, -1}};
  EXPECT_EQ(Kovan_Text_GetField(c.text, ',', c.index, &found[0][0], &found[0][1]), c.found);
  EXPECT_EQ(Kovan_Text_GetFieldWide(wide.c_str(), u',', c.index, &found[1][0], &found[1][1]), c.found);
  for (const auto& [start, length] : found) {
    if (!c.found) continue;
    EXPECT_EQ(start, c.start) << "'" << c.text << "' field " << c.index;
    EXPECT_EQ(length, c.length) << "'" << c.text << "' field " << c.index;
  }
}

// In "ab,cde,f" the first comma is at 2, so field 1 starts at 3 with length 3, and field 2 starts
// at 7. An empty field between two commas is found with length 0, and a negative index finds
// nothing.
INSTANTIATE_TEST_SUITE_P(Kovan, TextGetField,
                         ::testing::Values(FieldCase{"ab,cde,f", 0, true, 0, 2},
                                           FieldCase{"ab,cde,f", 1, true, 3, 3},
                                           FieldCase{"ab,cde,f", 2, true, 7, 1},
                                           FieldCase{"ab,cde,f", 3, false, 0, 0},
                                           FieldCase{"a,,b", 1, true, 2, 0},
                                           // A field that would start at the end is absent.
                                           FieldCase{"a,", 1, false, 0, 0}, FieldCase{"", 0, false, 0, 0},
                                           FieldCase{"a", -1, false, 0, 0}));

TEST(TextUtilities, NullTextIsReportedNotFollowed) {
  // Starts at 5 so that the check for 0 below proves Trim writes the length even when there is no
  // text.
  int32_t length = 5;
  EXPECT_EQ(Kovan_Text_Trim(nullptr, kKovanTrimBoth, &length), nullptr);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(Kovan_Text_StripQuotes(nullptr, &length), nullptr);
  EXPECT_EQ(Kovan_Text_Duplicate(nullptr), nullptr);
  EXPECT_EQ(Kovan_Text_Splice(nullptr, 0, 0, "x"), nullptr);
  EXPECT_EQ(Kovan_Text_ReplaceFirst(nullptr, "a", "b"), nullptr);
  EXPECT_FALSE(Kovan_Text_Find(nullptr, "a", &length));
  EXPECT_FALSE(Kovan_Text_Find("a", nullptr, &length));
  // An empty prefix fits a real text, as the affix table shows, but null still fails.
  EXPECT_FALSE(Kovan_Text_StartsWith(nullptr, "", false));
  EXPECT_FALSE(Kovan_Text_EndsWith("a", nullptr, false));
  EXPECT_EQ(Kovan_Text_CountChar(nullptr, 'a'), 0);
  EXPECT_FALSE(Kovan_Text_RemoveExtension(nullptr));
  EXPECT_FALSE(Kovan_Text_StripPath(nullptr));
  // These two return nothing to compare; the check is that the calls come back.
  Kovan_Text_ToLower(nullptr);
  Kovan_Text_Reverse(nullptr);
}

struct SpliceCase {
  const char* source;
  // Characters copied from the start of the source, ahead of the inserted text.
  int32_t keep;
  // Characters of the source dropped after the kept ones; whatever follows them is copied behind
  // the insert.
  int32_t skip;
  const char* insert;
  const char* result;
};

class TextSplice : public ::testing::TestWithParam<SpliceCase> {};

TEST_P(TextSplice, BuildsNewText) {
  const SpliceCase& c = GetParam();
  OwnedText result(Kovan_Text_Splice(c.source, c.keep, c.skip, c.insert));
  ASSERT_NE(result, nullptr);
  EXPECT_STREQ(result.get(), c.result);
}

// Keeping 2 and skipping 2 of "abcdef" gives "ab" + "XY" + "ef". A keep of 10 on "abc" is cut to
// 3, which leaves nothing to skip. Negative counts act as 0, so -4 and -1 put the insert before
// the whole text, and a null insert adds nothing.
INSTANTIATE_TEST_SUITE_P(
    Kovan, TextSplice,
    ::testing::Values(SpliceCase{"abcdef", 2, 2, "XY", "abXYef"}, SpliceCase{"abcdef", 2, 2, nullptr, "abef"},
                      SpliceCase{"abc", 0, 0, ">", ">abc"}, SpliceCase{"abc", 3, 0, "!", "abc!"},
                      // Counts past the end are clamped rather than read past it.
                      SpliceCase{"abc", 10, 5, "!", "abc!"}, SpliceCase{"abc", 1, 99, nullptr, "a"},
                      SpliceCase{"abc", -4, -1, "x", "xabc"}));

struct ReplaceCase {
  const char* text;
  const char* pattern;
  const char* replacement;
  const char* result;
};

class TextReplaceFirst : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(TextReplaceFirst, ReplacesOnlyTheFirst) {
  const ReplaceCase& c = GetParam();
  OwnedText result(Kovan_Text_ReplaceFirst(c.text, c.pattern, c.replacement));
  ASSERT_NE(result, nullptr);
  // A new block is due even when nothing was replaced. The caller releases the result, so handing
  // back the input would free a text it does not own.
  EXPECT_NE(result.get(), c.text);
  EXPECT_STREQ(result.get(), c.result);
}

// An empty or null pattern replaces nothing and yields a plain copy. A null replacement deletes
// the match: "a.b.c" without "b." is "a.c".
INSTANTIATE_TEST_SUITE_P(Kovan, TextReplaceFirst,
                         ::testing::Values(ReplaceCase{"a.b.c", ".", "::", "a::b.c"},
                                           ReplaceCase{"a.b.c", "x", "::", "a.b.c"},
                                           ReplaceCase{"a.b.c", "", "::", "a.b.c"},
                                           ReplaceCase{"a.b.c", nullptr, "::", "a.b.c"},
                                           ReplaceCase{"a.b.c", "b.", nullptr, "a.c"}));

struct AffixCase {
  const char* text;
  const char* affix;
  bool noCase;
  bool starts;
  bool ends;
};

class TextAffix : public ::testing::TestWithParam<AffixCase> {};

TEST_P(TextAffix, StartsAndEnds) {
  const AffixCase& c = GetParam();
  EXPECT_EQ(Kovan_Text_StartsWith(c.text, c.affix, c.noCase), c.starts);
  EXPECT_EQ(Kovan_Text_EndsWith(c.text, c.affix, c.noCase), c.ends);
}

// An affix longer than the text must fail at both ends; an end comparison without that length
// check would start before the text. An empty affix fits both ends.
INSTANTIATE_TEST_SUITE_P(Kovan, TextAffix,
                         ::testing::Values(AffixCase{"abcab", "ab", false, true, true},
                                           AffixCase{"ABCab", "ab", false, false, true},
                                           AffixCase{"ABCAB", "ab", true, true, true},
                                           AffixCase{"ab", "abc", false, false, false},
                                           AffixCase{"abc", "", false, true, true}));

TEST(TextUtilities, FindAndCount) {
  int32_t index = -1;
  // "two" occurs at 4 and at 8, and the first one is reported.
  EXPECT_TRUE(Kovan_Text_Find("one two two", "two", &index));
  EXPECT_EQ(index, 4);
  EXPECT_FALSE(Kovan_Text_Find("one", "onex", &index));
  // The index counts 16-bit units, not bytes: three letters and a space come before the match at
  // 4.
  EXPECT_TRUE(Kovan_Text_FindWide(u"\u00e9t\u00e9 \u4e2d", u"\u4e2d", &index));
  EXPECT_EQ(index, 4);
  EXPECT_EQ(Kovan_Text_CountChar("a.b.c", '.'), 2);
  EXPECT_EQ(Kovan_Text_CountCharWide(u"\u4e2d.\u4e2d", u'\u4e2d'), 2);
}

struct EditCase {
  const char* label;
  // A plain function pointer, so a lambda in the table must capture nothing. The lambdas supply
  // extra arguments or check a returned bool, which the one-argument form has no place for.
  void (*edit)(char*);
  const char* before;
  const char* after;
};

class TextEdit : public ::testing::TestWithParam<EditCase> {};

TEST_P(TextEdit, InPlace) {
  std::string text = GetParam().before;
  GetParam().edit(text.data());
  // Compared up to the terminator, because the string object keeps its old size after an edit that
  // shortens the text.
  EXPECT_STREQ(text.c_str(), GetParam().after);
}

// Case changes touch ASCII letters and leave the byte 0xC9 as it is. RemoveExtension cuts at the
// last dot, so "a.b.kvr" keeps "a.b". StripPath keeps what follows the last separator of either
// kind, and it still reports true for "dir/", where nothing remains. Labels become test names and
// must be unique.
INSTANTIATE_TEST_SUITE_P(
    Kovan, TextEdit,
    ::testing::Values(EditCase{"Lower", Kovan_Text_ToLower, "MiXed\xC9", "mixed\xC9"},
                      EditCase{"Upper", Kovan_Text_ToUpper, "MiXed1", "MIXED1"},
                      EditCase{"Reverse", Kovan_Text_Reverse, "abcd", "dcba"},
                      EditCase{"ReplaceChar", [](char* t) { Kovan_Text_ReplaceChar(t, '\\', '/'); },
                               "a\\b\\c", "a/b/c"},
                      EditCase{"RemoveExtension", [](char* t) { EXPECT_TRUE(Kovan_Text_RemoveExtension(t)); },
                               "a.b.kvr", "a.b"},
                      EditCase{"RemoveNoExtension",
                               [](char* t) { EXPECT_FALSE(Kovan_Text_RemoveExtension(t)); }, "abc", "abc"},
                      EditCase{"StripPath", [](char* t) { EXPECT_TRUE(Kovan_Text_StripPath(t)); },
                               "Envs\\sub/Level01.pc", "Level01.pc"},
                      EditCase{"StripPathNoSeparator", [](char* t) { EXPECT_FALSE(Kovan_Text_StripPath(t)); },
                               "Level01.pc", "Level01.pc"},
                      EditCase{"StripPathEndsInSeparator",
                               [](char* t) { EXPECT_TRUE(Kovan_Text_StripPath(t)); }, "dir/", ""}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.label); });

TEST(TextUtilities, DuplicateIsAlignedCopy) {
  OwnedText copy(Kovan_Text_Duplicate("name"));
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy.get(), "name");
  EXPECT_EQ(reinterpret_cast<uintptr_t>(copy.get()) % 16, 0u);
  // OwnedText holds char only, so this block is released by hand at the end. The ASSERT between
  // can leave early only when there is no block to release.
  char16_t* wide = Kovan_Text_DuplicateWide(u"\u4e2dx");
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(std::u16string(wide), u"\u4e2dx");
  Kovan_AlignedFree16(wide);
}

TEST(TextUtilities, CompareNoCase) {
  EXPECT_EQ(Kovan_Text_CompareNoCase("Render.Fog", "render.FOG"), 0);
  // Folding decides this order: compared as raw bytes, 'a' is above 'A' and the result would be
  // positive.
  EXPECT_LT(Kovan_Text_CompareNoCase("abc", "ABD"), 0);
  // When one text is the start of the other, the longer one sorts after it.
  EXPECT_GT(Kovan_Text_CompareNoCase("abcd", "ABC"), 0);
  // The count of 3 stops the comparison before X and y, which differ.
  EXPECT_EQ(Kovan_Text_CompareNoCaseN("abcX", "ABCy", 3), 0);
  // Null sorts before the empty text and is not treated as equal to it.
  EXPECT_LT(Kovan_Text_CompareNoCase(nullptr, ""), 0);
  EXPECT_EQ(Kovan_Text_CompareNoCaseWide(u"Caf\u00c9", u"cAf\u00c9"), 0);
  // Only ASCII letters fold: U+00C9 and U+00E9 stay different.
  EXPECT_NE(Kovan_Text_CompareNoCaseWide(u"\u00c9", u"\u00e9"), 0);
  EXPECT_EQ(Kovan_Text_CompareNoCaseNWide(u"abQ", u"ABz", 2), 0);
  EXPECT_EQ(Kovan_Text_LengthWide(u"\u4e2d\u4e2d"), 2);
  EXPECT_EQ(Kovan_Text_LengthWide(nullptr), 0);
}

}  // namespace
