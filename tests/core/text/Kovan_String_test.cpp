/*
 * Pins down the exact text, length and capacity that Kovan_String must hold after it is built or
 * changed. A table of GrowthCase rows drives one parameterised test: a row's function edits a
 * fresh string, then the test compares the end state with the row's numbers. Apart from the rows
 * where Grow succeeds, a held block must be exactly the text plus its terminator, so a change in
 * growth policy fails here even when the text is right. Aliased concatenation, moves and the empty
 * fallback have tests of their own.
 */
#include "engine/core/text/Kovan_String.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <utility>

namespace {

// One way of building a string and the exact state it must end in.
struct GrowthCase {
  // Ends up in the test's name, so it must be unique in the table and use only ASCII letters,
  // digits or underscores.
  const char* label;
  std::function<void(Kovan_String&)> build;
  const char* text;  // null: the string has no block
  int32_t length;
  // Counts the terminator: an empty text in a block has 1, a string without a block has 0.
  int32_t capacity;
};

class KovanStringGrowth : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(KovanStringGrowth, EndsInExactState) {
  Kovan_String s;
  GetParam().build(s);
  // Null and empty are different end states: Init(nullptr) must leave no block, Init("") a block
  // of one byte.
  if (GetParam().text == nullptr) {
    EXPECT_EQ(s.Text(), nullptr);
  } else {
    ASSERT_NE(s.Text(), nullptr);
    EXPECT_STREQ(s.Text(), GetParam().text);
  }
  EXPECT_EQ(s.Length(), GetParam().length);
  EXPECT_EQ(s.Capacity(), GetParam().capacity);
}

// Grows the string once per character. The text must not be null, as the loop reads it before any
// check.
void AppendChars(Kovan_String& s, const char* chars) {
  for (; *chars != '\0'; ++chars) s.AppendChar(*chars);
}

INSTANTIATE_TEST_SUITE_P(
    Kovan, KovanStringGrowth,
    ::testing::Values(
        GrowthCase{"InitNull", [](Kovan_String& s) { s.Init(nullptr); }, nullptr, 0, 0},
        GrowthCase{"InitEmpty", [](Kovan_String& s) { s.Init(""); }, "", 0, 1},
        GrowthCase{"InitText", [](Kovan_String& s) { s.Init("abc"); }, "abc", 3, 4},
        // The first character of a string without a block also needs the terminator.
        GrowthCase{"FirstCharOfCleared",
                   [](Kovan_String& s) {
                     s.Init("xyz");
                     s.Clear();
                     s.AppendChar('c');
                   },
                   "c", 1, 2},
        // No doubling: each further character grows the block by exactly one byte.
        GrowthCase{"CharsOneByOne", [](Kovan_String& s) { AppendChars(s, "abcd"); }, "abcd", 4, 5},
        GrowthCase{"CharOnEmptyBlock",
                   [](Kovan_String& s) {
                     // The block already holds a terminator, so one character takes the capacity
                     // from 1 to 2, not to 3.
                     s.Init("");
                     s.AppendChar('a');
                   },
                   "a", 1, 2},
        GrowthCase{"TextWithoutBlock", [](Kovan_String& s) { s.AppendText("xy", 2); }, "xy", 2, 3},
        GrowthCase{"TextOnText",
                   [](Kovan_String& s) {
                     // The count limits what is taken: 2 of the 4 characters, giving length 2 + 2
                     // and one byte more for the terminator.
                     s.Init("ab");
                     s.AppendText("cdef", 2);
                   },
                   "abcd", 4, 5},
        GrowthCase{"ZeroCountAppendsNothing", [](Kovan_String& s) { s.AppendText("xy", 0); }, nullptr, 0, 0},
        GrowthCase{"NullCStringAppendsNothing",
                   [](Kovan_String& s) {
                     s.Init("a");
                     s.AppendCString(nullptr);
                   },
                   "a", 1, 2},
        GrowthCase{"GrowKeepsText",
                   [](Kovan_String& s) {
                     // The argument is added to the present capacity: 3 bytes for "ab" plus 5
                     // gives 8, while the length stays 2.
                     s.Init("ab");
                     EXPECT_TRUE(s.Grow(5));
                   },
                   "ab", 2, 8},
        GrowthCase{"GrowNegativeRefused",
                   [](Kovan_String& s) {
                     s.Init("ab");
                     EXPECT_FALSE(s.Grow(-1));
                   },
                   "ab", 2, 3},
        // Appending a string to itself reads the old block before it is released.
        GrowthCase{"AppendSelf",
                   [](Kovan_String& s) {
                     s.Init("ab");
                     s.Append(s);
                   },
                   "abab", 4, 5},
        GrowthCase{"AppendEmptyOther",
                   [](Kovan_String& s) {
                     Kovan_String empty;
                     s.Init("ab");
                     s.Append(empty);
                   },
                   "ab", 2, 3},
        GrowthCase{"AssignOwnTextKeepsBlock",
                   [](Kovan_String& s) {
                     // Grow first lifts the capacity from 4 to 8. A new block cut to fit would
                     // show 4 again, so the expected 8 tells that assigning a string its own text
                     // leaves the block alone.
                     s.Init("abc");
                     s.Grow(4);
                     s.Assign(s.Text());
                   },
                   "abc", 3, 8},
        GrowthCase{"AssignInsideOwnBlock",
                   [](Kovan_String& s) {
                     // The source lies inside the block being replaced, so its characters must be
                     // read before that block is released or overwritten.
                     s.Init("abc");
                     s.Assign(s.Text() + 1);
                   },
                   "bc", 2, 3},
        GrowthCase{"AssignNull",
                   [](Kovan_String& s) {
                     s.Init("abc");
                     s.Assign(nullptr);
                   },
                   nullptr, 0, 0},
        GrowthCase{"InitReplacesHeldText",
                   [](Kovan_String& s) {
                     s.Init("abc");
                     s.Init("de");
                   },
                   "de", 2, 3},
        GrowthCase{"FromIntZero", [](Kovan_String& s) { s.SetFromInt(0); }, "0", 1, 2},
        GrowthCase{"FromIntNegative", [](Kovan_String& s) { s.SetFromInt(-120); }, "-120", 4, 5},
        GrowthCase{"FromIntMinimum", [](Kovan_String& s) { s.SetFromInt(INT_MIN); }, "-2147483648", 11, 12},
        GrowthCase{"FromIntReplacesText",
                   [](Kovan_String& s) {
                     s.Init("old");
                     s.SetFromInt(42);
                   },
                   "42", 2, 3},
        GrowthCase{"FromUnsignedMaximum", [](Kovan_String& s) { s.SetFromUnsigned(UINT32_MAX); }, "4294967295",
                   10, 11},
        GrowthCase{"FromFloat", [](Kovan_String& s) { s.SetFromFloat(2.5f); }, "2.500000", 8, 9},
        GrowthCase{"FromFloatFormat", [](Kovan_String& s) { s.SetFromFloat(2.75f, "%.3f"); }, "2.750", 5, 6},
        GrowthCase{"FormattedInt", [](Kovan_String& s) { s.SetFormattedInt(255, "%04X"); }, "00FF", 4, 5},
        GrowthCase{"NormaliseSeparators",
                   [](Kovan_String& s) {
                     // Leading separators vanish, inner runs shrink to one and slashes become
                     // backslashes. The text goes from 28 to 24 characters, and the capacity must
                     // follow it down from 29 to 25.
                     s.Init("//Envs\\\\Level01//sub/file.pc");
                     s.NormaliseSeparators();
                   },
                   "Envs\\Level01\\sub\\file.pc", 24, 25},
        GrowthCase{"NormaliseOnlySeparators",
                   [](Kovan_String& s) {
                     // Nothing is left of the text, yet the string keeps a block with a terminator
                     // instead of going back to null.
                     s.Init("\\/\\");
                     s.NormaliseSeparators();
                   },
                   "", 0, 1}),
    [](const ::testing::TestParamInfo<GrowthCase>& info) { return std::string(info.param.label); });

TEST(KovanString, ConcatMayWriteIntoEitherInput) {
  Kovan_String a;
  Kovan_String b;
  a.Init("left");
  b.Init("right");
  // The destination is also the second input, so "right" must be read before the old block of b
  // goes.
  Kovan_String_Concat(b, a, b);
  EXPECT_STREQ(b.Text(), "leftright");
  Kovan_String_Concat(a, a, a);
  EXPECT_STREQ(a.Text(), "leftleft");
  EXPECT_EQ(a.Capacity(), 9);
}

TEST(KovanString, MoveTakesTheBlock) {
  Kovan_String a;
  a.Init("name");
  // Kept to compare addresses: an equal pointer after the move means the block changed hands and
  // was not copied.
  const char* block = a.Text();
  Kovan_String b(std::move(a));
  EXPECT_EQ(b.Text(), block);
  // Reading a after the move is deliberate: a moved-from string must be back in the state without
  // a block.
  EXPECT_EQ(a.Text(), nullptr);
  EXPECT_EQ(a.Capacity(), 0);
  Kovan_String c;
  // Gives the target a block of its own, so the move assignment has to replace a held text.
  c.Init("other");
  c = std::move(b);
  EXPECT_EQ(c.Text(), block);
  EXPECT_EQ(c.Length(), 4);
}

TEST(KovanString, TextOrEmptyNeverNull) {
  Kovan_String s;
  EXPECT_STREQ(s.TextOrEmpty(), "");
  EXPECT_TRUE(s.IsEmpty());
}

}  // namespace
