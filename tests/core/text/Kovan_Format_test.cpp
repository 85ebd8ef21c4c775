/*
 * Checks printf-style formatting into narrow and 16-bit buffers of limited size. Narrow and Wide
 * pass their variable arguments to the va_list entry points and return the result next to the
 * expected text; ExpectAll and a loop in the wide test then compare the two. The truncation tests
 * call the formatting functions directly on buffers prefilled with '#', so a write past the given
 * size shows. Plain decimals are also compared with what snprintf gives for the same format and
 * value.
 */
#include "engine/core/text/Kovan_Format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Larger than any text expected from Narrow or Wide, so truncation does not affect those cases.
constexpr int32_t kRoom = 128;

// One formatted line and the text it must give.
struct Formatted {
  std::string format;
  std::string got;
  std::string expected;
};

// The expected text comes first because the values must follow the format: va_start takes the last
// named parameter.
Formatted Narrow(const char* expected, const char* format, ...) {
  char out[kRoom];
  va_list values;
  va_start(values, format);
  // `true` asks for a terminator, which the conversion to std::string below relies on to find the
  // end.
  Kovan_String_FormatV(out, format, kRoom, true, values);
  va_end(values);
  // The result copies the characters into strings, since `out` ends with this call.
  return {format, out, expected};
}

void ExpectAll(const std::vector<Formatted>& cases) {
  for (const Formatted& c : cases) EXPECT_EQ(c.got, c.expected) << "format \"" << c.format << "\"";
}

TEST(FormatText, WidthPrecisionAndNull) {
  // Typed null pointers, so that the variable argument has the pointer type the conversion reads.
  const char* none = nullptr;
  const char16_t* noneWide = nullptr;
  // A null text prints as "[NULL]". Precision does not shorten it, but width still pads it to 8 in
  // "%8s". A negative '*' width means left alignment, as with '-', and a zero character adds
  // nothing to the output.
  ExpectAll({
      Narrow("   ab", "%5s", "ab"),
      Narrow("ab   |", "%-5s|", "ab"),
      // '0' pads with zeros after the text.
      Narrow("ab000", "%05s", "ab"),
      Narrow("ab", "%1s", "ab"),
      Narrow("abc", "%.3s", "abcdef"),
      Narrow("   ab", "%5.2s", "abcdef"),
      Narrow("    ab", "%*s", 6, "ab"),
      Narrow("ab    |", "%*s|", -6, "ab"),
      Narrow("abc", "%.*s", 3, "abcdef"),
      Narrow("[NULL]", "%s", none),
      Narrow("[NULL]", "%.2s", none),
      Narrow("  [NULL]", "%8s", none),
      Narrow("[NULL]", "%S", noneWide),
      // Wide text in narrow output: units above 255 have no narrow form.
      Narrow("a\xE9?", "%S", u"a\u00e9\u4e2d"),
      Narrow("x", "%c", 'x'),
      Narrow("ab", "a%cb", 0),
      Narrow("  x", "%3c", 'x'),
      Narrow("?\xE9", "%C%C", 0x4e2d, 0xE9),
  });
}

TEST(FormatNumbers, ConvertedByTheCLibrary) {
  // "%hd" keeps the low 16 bits with their sign, so 65535 prints as -1. "%p" gives 16 uppercase
  // hex digits without a prefix.
  ExpectAll({
      Narrow("42", "%d", 42),
      Narrow("-7", "%i", -7),
      Narrow("  -42", "%5d", -42),
      Narrow("-42  |", "%-5d|", -42),
      Narrow("00042", "%05d", 42),
      Narrow("+42", "%+d", 42),
      Narrow(" 42", "% d", 42),
      Narrow("   42", "%*d", 5, 42),
      Narrow("00042", "%.5d", 42),
      Narrow("4294967295", "%u", UINT_MAX),
      Narrow("ff FF 0xff 17", "%x %X %#x %o", 255, 255, 255, 15),
      // 'l' reads one 32-bit word, as 'h' does; "ll" reads 64 bits.
      Narrow("7", "%ld", 7),
      Narrow("-1", "%hd", 65535),
      Narrow("-9000000000", "%lld", -9000000000LL),
      Narrow("18446744073709551615", "%llu", ULLONG_MAX),
      Narrow("FFFFFFFFFF", "%llX", 0xFFFFFFFFFFULL),
      Narrow("2.500000", "%f", 2.5),
      Narrow("3.14", "%.2f", 3.14159),
      Narrow("  3.1", "%5.1f", 3.14159),
      Narrow("3.1400", "%.*f", 4, 3.14),
      Narrow("1.500000e+03", "%e", 1500.0),
      Narrow("1.5E+03", "%.1E", 1500.0),
      Narrow("0.0001 1e+06", "%g %g", 0.0001, 1e6),
      Narrow("000000000000BEEF", "%p", reinterpret_cast<void*>(0xBEEF)),
      Narrow("d=5 s=x f=1.0", "d=%d s=%s f=%.1f", 5, "x", 1.0),
  });
}

TEST(FormatLiterals, PercentUnknownAndCount) {
  // Starts at a value that "%n" could not store here, so the 3 checked below must come from the
  // formatter.
  int count = -1;
  // An unknown conversion is copied as it stands, including its width, and so is a lone percent
  // sign at the end.
  ExpectAll({
      Narrow("100%", "100%%"),
      Narrow("%k!", "%k!"),
      Narrow("%5k", "%5k"),
      Narrow("end%", "end%"),
      Narrow("abc", "abc%n", &count),
  });
  EXPECT_EQ(count, 3);
  // With a null pointer "%n" stores nothing, and the text before it is still written.
  EXPECT_EQ(Narrow("x", "x%n", static_cast<int*>(nullptr)).got, "x");
}

// Width 100 puts 99 spaces before the 5, so the 63 characters that remain are all spaces and the
// digit is lost.
TEST(FormatNumbers, LongConversionCutInScratch) {
  // A numeric conversion longer than its 64-character scratch area is cut at 63.
  EXPECT_EQ(Narrow("", "%100d", 5).got, std::string(63, ' '));
}

TEST(FormatNumbers, DecimalsMatchTheCLibrary) {
  // Plain decimals are written without the C library; they must read the same.
  const char* formats[] = {"%d", "%i", "%u", "%6d", "%-6d|", "%06d", "%2d", "%-1u", "%012i", "%63d"};
  // INT_MIN is the edge case: its magnitude does not fit in an int, so it cannot simply be
  // negated. With "%u" the negative values print as their unsigned equivalents, -7 as 4294967289.
  const int values[] = {0, 7, -7, 42, -100000, INT_MAX, INT_MIN};
  for (const char* format : formats) {
    for (int value : values) {
      char ours[kRoom];
      char theirs[kRoom];
      Kovan_String_Format(ours, format, kRoom, true, value);
      std::snprintf(theirs, kRoom, format, value);
      EXPECT_STREQ(ours, theirs) << "format \"" << format << "\" value " << value;
    }
  }
}

struct TruncationCase {
  const char* format;
  int32_t size;
  bool terminate;
  const char* text;  // what the destination holds (a terminator is always checked for)
  // The number of characters written, without the terminator.
  int32_t result;
};

class FormatTruncation : public ::testing::TestWithParam<TruncationCase> {};

// The sizes in the table are at most 8 and `out` has 16 characters, so out[c.size] exists and must
// still hold its '#'.
TEST_P(FormatTruncation, NeverPastSize) {
  const TruncationCase& c = GetParam();
  char out[16];
  std::memset(out, '#', sizeof out);
  // The two values are passed for each format; formats that use fewer of them leave the rest
  // unread.
  EXPECT_EQ(Kovan_String_Format(out, c.format, c.size, c.terminate, "abcdef", 123456), c.result);
  // Compares by length because output that fills the room without termination has no end mark.
  EXPECT_EQ(std::string(out, strlen(c.text)), c.text);
  // A result below the size leaves room for a terminator, and one is then expected even if
  // `terminate` is false: "abc" in 4 gives 3 and a zero at index 3.
  if (c.result < c.size) {
    EXPECT_EQ(out[c.result], '\0');
  }
  EXPECT_EQ(out[c.size], '#') << "wrote past the size";
}

// With termination one character of the size is reserved: "%s%d" would give "abcdef123456", and
// size 8 keeps the 7 characters "abcdef1".
INSTANTIATE_TEST_SUITE_P(
    Kovan, FormatTruncation,
    ::testing::Values(TruncationCase{"abcdef", 4, true, "abc", 3},
                      TruncationCase{"abcdef", 4, false, "abcd", 4},
                      // Filling the room exactly also counts as truncation.
                      TruncationCase{"abcd", 4, true, "abc", 3}, TruncationCase{"abcd", 4, false, "abcd", 4},
                      TruncationCase{"abc", 4, false, "abc", 3}, TruncationCase{"%s", 4, true, "abc", 3},
                      TruncationCase{"%s", 4, false, "abcd", 4}, TruncationCase{"x%s", 1, true, "", 0},
                      TruncationCase{"x%s", 1, false, "x", 1}, TruncationCase{"<%s>", 5, true, "<abc", 4},
                      TruncationCase{"%10s", 6, false, "    a", 6},
                      TruncationCase{"%s%d", 8, true, "abcdef1", 7}));

// A null destination, a null format and a size of zero or less each give 0. The buffer stays
// untouched, so not even a terminator is written when the size is 0.
TEST(FormatTruncation, NothingWithoutRoomOrInput) {
  char out[4] = {'#', '#', '#', '#'};
  EXPECT_EQ(Kovan_String_Format(nullptr, "abc", 4, true), 0);
  EXPECT_EQ(Kovan_String_Format(out, nullptr, 4, true), 0);
  EXPECT_EQ(Kovan_String_Format(out, "abc", 0, true), 0);
  EXPECT_EQ(Kovan_String_Format(out, "abc", -3, false), 0);
  EXPECT_EQ(out[0], '#');
}

struct WideFormatted {
  std::u16string got;
  std::u16string expected;
  int32_t result;
};

WideFormatted Wide(const char16_t* expected, const char16_t* format, ...) {
  // The room is counted in 16-bit units, not in bytes.
  char16_t out[kRoom];
  va_list values;
  va_start(values, format);
  const int32_t result = Kovan_String_FormatWideV(out, format, kRoom, true, values);
  va_end(values);
  return {out, expected, result};
}

// The two text conversions change roles here: "%s" takes 16-bit text and "%S" narrow text. A null
// still prints in full as "[NULL]" despite a precision of 1.
TEST(FormatWide, SameRulesOnUnits) {
  const char16_t* none = nullptr;
  const std::vector<WideFormatted> cases = {
      Wide(u"   ab", u"%5s", u"ab"),
      Wide(u"\u4e2d\u00e9", u"%s", u"\u4e2d\u00e9"),
      // Narrow text becomes units 0..255.
      Wide(u"x\u00e9", u"%S", "x\xE9"),
      Wide(u"[NULL]", u"%.1s", none),
      Wide(u"\u4e2d|", u"%c|", u'\u4e2d'),
      Wide(u"\u00e9", u"%C", '\xE9'),
      Wide(u"-42 ff 2.50", u"%d %x %.2f", -42, 255, 2.5),
      Wide(u"Score: 10/20 \u4e2d", u"Score: %d/%d %s", 10, 20, u"\u4e2d"),
  };
  for (const WideFormatted& c : cases) {
    EXPECT_EQ(c.got, c.expected);
    // The result counts units, the same measure as the size of a u16string.
    EXPECT_EQ(c.result, static_cast<int32_t>(c.expected.size()));
  }
}

TEST(FormatWide, TruncatesLikeNarrow) {
  char16_t out[8];
  std::fill(std::begin(out), std::end(out), u'#');
  EXPECT_EQ(Kovan_String_FormatWide(out, u"abcdef", 4, true), 3);
  EXPECT_EQ(std::u16string(out), u"abc");
  std::fill(std::begin(out), std::end(out), u'#');
  EXPECT_EQ(Kovan_String_FormatWide(out, u"abcdef", 4, false), 4);
  // Reads one unit past the size: the first four hold the cut text, and the fifth still has its
  // fill, so no terminator was added.
  EXPECT_EQ(std::u16string(out, 5), u"abcd#");
}

}  // namespace
