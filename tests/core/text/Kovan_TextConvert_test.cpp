/*
 * Checks the conversions between UTF-16 units and UTF-8 bytes, and between units and single-byte
 * text. One table runs its pairs in both directions, another gives the output too little room, and
 * the remaining tests cover missing buffers, malformed bytes and the narrow form. In these calls
 * the size counts the terminator but the returned length does not, so a size of 3 holds two
 * characters.
 */
#include "engine/core/text/Kovan_TextConvert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct Utf8Case {
  std::u16string wide;
  std::string utf8;
};

class TextUtf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(TextUtf8, BothDirections) {
  const Utf8Case& c = GetParam();
  char bytes[32];
  EXPECT_EQ(Kovan_Text_WideToUtf8(c.wide.c_str(), bytes, sizeof bytes), static_cast<int32_t>(c.utf8.size()));
  EXPECT_EQ(std::string(bytes), c.utf8);
  char16_t units[32];
  EXPECT_EQ(Kovan_Text_Utf8ToWide(c.utf8.c_str(), units, 32), static_cast<int32_t>(c.wide.size()));
  EXPECT_EQ(std::u16string(units), c.wide);
}

// The pairs sit at the borders of the encoding: U+07FF is the last two-byte character, U+0800 the
// first of three bytes, and U+FFFF the highest single unit.
INSTANTIATE_TEST_SUITE_P(Kovan, TextUtf8,
                         ::testing::Values(Utf8Case{u"", ""}, Utf8Case{u"abc", "abc"},
                                           Utf8Case{u"\u00e9", "\xC3\xA9"}, Utf8Case{u"\u07ff", "\xDF\xBF"},
                                           Utf8Case{u"\u0800", "\xE0\xA0\x80"},
                                           Utf8Case{u"a\u4e2d\u00e9", "a\xE4\xB8\xAD\xC3\xA9"},
                                           Utf8Case{u"\uffff", "\xEF\xBF\xBF"}));

struct BoundedCase {
  const char16_t* wide;
  int32_t size;
  const char* kept;
};

class TextUtf8Bounded : public ::testing::TestWithParam<BoundedCase> {};

TEST_P(TextUtf8Bounded, WholeCharactersAndTerminatorOnly) {
  const BoundedCase& c = GetParam();
  char bytes[16];
  // A known fill makes an overrun visible: the byte just after the allowed size must still be
  // 0x7E. Sizes in the table must therefore stay below 16.
  std::memset(bytes, 0x7E, sizeof bytes);
  const int32_t written = Kovan_Text_WideToUtf8(c.wide, bytes, c.size);
  EXPECT_STREQ(bytes, c.kept);
  EXPECT_EQ(written, static_cast<int32_t>(std::strlen(c.kept)));
  EXPECT_EQ(bytes[c.size], 0x7E) << "wrote past the size";
}

INSTANTIATE_TEST_SUITE_P(Kovan, TextUtf8Bounded,
                         ::testing::Values(BoundedCase{u"abc", 3, "ab"}, BoundedCase{u"abc", 1, ""},
                                           // A three-byte character that does not fit whole is left out.
                                           BoundedCase{u"a\u4e2d", 4, "a"},
                                           BoundedCase{u"a\u4e2d", 5, "a\xE4\xB8\xAD"},
                                           BoundedCase{nullptr, 4, ""}));

TEST(TextUtf8, WideBufferBounded) {
  // With a size of 3, two units and the terminator fill indices 0 to 2, and the 9 at index 3 must
  // survive.
  char16_t units[4] = {9, 9, 9, 9};
  EXPECT_EQ(Kovan_Text_Utf8ToWide("abcdef", units, 3), 2);
  EXPECT_EQ(std::u16string(units), u"ab");
  EXPECT_EQ(units[3], 9);
  EXPECT_EQ(Kovan_Text_Utf8ToWide("abc", units, 0), 0);
  EXPECT_EQ(Kovan_Text_Utf8ToWide("abc", nullptr, 4), 0);
  EXPECT_EQ(Kovan_Text_WideToUtf8(u"abc", nullptr, 4), 0);
}

TEST(TextUtf8, UnvalidatedBytes) {
  char16_t units[8];
  // A stray continuation byte is one sign-extended unit.
  EXPECT_EQ(Kovan_Text_Utf8ToWide("\x80z\xBF", units, 8), 3);
  // As a signed char 0x80 is -128, which becomes 0xFF80 in 16 bits.
  EXPECT_EQ(std::u16string(units), u"\uff80z\uffbf");
  // A sequence cut short by the terminator ends the text instead of reading past it.
  EXPECT_EQ(Kovan_Text_Utf8ToWide("a\xE4\xB8", units, 8), 1);
  EXPECT_EQ(std::u16string(units), u"a");
  EXPECT_EQ(Kovan_Text_Utf8ToWide("\xC3", units, 8), 0);
}

TEST(TextNarrowWide, OneUnitPerByte) {
  char16_t units[8];
  // Here a high byte is zero-extended: 0xE9 becomes U+00E9, not 0xFFE9.
  EXPECT_EQ(Kovan_Text_NarrowToWide("a\xE9", units, 8), 2);
  EXPECT_EQ(std::u16string(units), u"a\u00e9");
  char bytes[8];
  // Units above 255 have no narrow form.
  EXPECT_EQ(Kovan_Text_WideToNarrow(u"a\u00e9\u4e2d", bytes, 8), 3);
  // The replacement question mark counts as a written character, hence the length of 3.
  EXPECT_STREQ(bytes, "a\xE9?");
  EXPECT_EQ(Kovan_Text_WideToNarrow(u"abcd", bytes, 3), 2);
  EXPECT_STREQ(bytes, "ab");
}

}  // namespace
