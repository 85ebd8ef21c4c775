/*
 * Runs tables of texts through the integer, float and boolean parsers and holds the narrow and
 * wide versions to the same answers. ExpectParsed does the shared work, widening the text with
 * Widen and comparing both results with the row. The tables record the accepted grammar, such as
 * what may follow a number, and separate tests fix the float arithmetic and the handling of null.
 */
#include "engine/core/text/Kovan_TextParse.h"

#include "tests/core/text/Kovan_TextTesting.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs one text through a parser and its wide twin: both give the same answer, and a
// failure leaves the output as it was.
template <typename Value, typename Parse, typename ParseWide>
void ExpectParsed(const char* text, bool ok, Value expected, Parse parse, ParseWide parseWide) {
  // No row expects 77, so a parser that reports success without writing its output is caught as
  // well.
  const Value untouched = static_cast<Value>(77);
  Value narrow = untouched;
  Value wide = untouched;
  EXPECT_EQ(parse(text, &narrow), ok) << "'" << text << "'";
  EXPECT_EQ(parseWide(Widen(text).c_str(), &wide), ok) << "wide '" << text << "'";
  // On failure the row's value is ignored, which is why failing rows simply carry 0.
  EXPECT_EQ(narrow, ok ? expected : untouched) << "'" << text << "'";
  EXPECT_EQ(wide, narrow) << "wide '" << text << "'";
}

struct IntCase {
  const char* text;
  bool hex;
  bool ok;
  int32_t value;
};

class TextParseInt : public ::testing::TestWithParam<IntCase> {};

TEST_P(TextParseInt, NarrowAndWide) {
  // ExpectParsed passes just a text and an output, so the lambdas carry the hex flag along.
  const bool hex = GetParam().hex;
  ExpectParsed(
      GetParam().text, GetParam().ok, GetParam().value,
      [hex](const char* text, int32_t* out) { return Kovan_Text_ParseInt(text, out, hex); },
      [hex](const char16_t* text, int32_t* out) { return Kovan_Text_ParseIntWide(text, out, hex); });
}

// White space ends a number and the rest is ignored: "5\tjunk" gives 5, but "5x" fails. In decimal
// mode "0" passes while "08" and "007" fail; hex mode reads "007" as 7 and "1F" as 31, and also
// takes the 0x prefix. On wrapping, 4294967297 is 2^32 + 1 and leaves 1.
INSTANTIATE_TEST_SUITE_P(
    Kovan, TextParseInt,
    ::testing::Values(
        IntCase{"42", false, true, 42}, IntCase{" -7", false, true, -7}, IntCase{"0", false, true, 0},
        IntCase{"5 ", false, true, 5}, IntCase{"5\tjunk", false, true, 5}, IntCase{"5x", false, false, 0},
        IntCase{"08", false, false, 0}, IntCase{"007", false, false, 0}, IntCase{"007", true, true, 7},
        IntCase{"0x1F", false, true, 31}, IntCase{"0x1F", true, true, 31}, IntCase{"0X1f", false, true, 31},
        IntCase{"+0x10", false, true, 16}, IntCase{"-0x10", false, true, -16}, IntCase{"1F", false, false, 0},
        IntCase{"1F", true, true, 31}, IntCase{"12ab", false, false, 0}, IntCase{"0x", false, false, 0},
        IntCase{"", false, false, 0}, IntCase{"   ", false, false, 0}, IntCase{"-", false, false, 0},
        IntCase{"+-1", false, false, 0}, IntCase{"0z", false, false, 0},
        // Arithmetic wraps at 32 bits instead of failing.
        IntCase{"4294967295", false, true, -1}, IntCase{"0xFFFFFFFF", false, true, -1},
        IntCase{"-2147483648", false, true, INT32_MIN}, IntCase{"4294967297", false, true, 1}));

struct FloatCase {
  const char* text;
  bool ok;
  float value;
};

class TextParseFloat : public ::testing::TestWithParam<FloatCase> {};

TEST_P(TextParseFloat, NarrowAndWide) {
  ExpectParsed(GetParam().text, GetParam().ok, GetParam().value, Kovan_Text_ParseFloat,
               Kovan_Text_ParseFloatWide);
}

// One trailing f is accepted, a second is not, and exponents and decimal commas fail. Digits may
// be missing on either side of the point, and a lone point even reads as 0, but a lone sign fails.
INSTANTIATE_TEST_SUITE_P(Kovan, TextParseFloat,
                         ::testing::Values(FloatCase{"2.5f", true, 2.5f}, FloatCase{"2.5ff", false, 0},
                                           FloatCase{"-", false, 0}, FloatCase{"1e3", false, 0},
                                           FloatCase{"-.5", true, -0.5f}, FloatCase{".", true, 0.0f},
                                           FloatCase{"5.", true, 5.0f}, FloatCase{"  +12.5 ", true, 12.5f},
                                           FloatCase{"7f", true, 7.0f}, FloatCase{"0.1 rest", true, 0.1f},
                                           FloatCase{"1.5x", false, 0}, FloatCase{"", false, 0},
                                           FloatCase{"abc", false, 0}, FloatCase{"1,5", false, 0}));

TEST(TextParseFloat, DigitByDigitInSinglePrecision) {
  // The fraction adds digit x 0.1^k in float arithmetic, which is not the correctly
  // rounded value for every text; data files depend on the engine's own reading.
  float value = 0;
  ASSERT_TRUE(Kovan_Text_ParseFloat("0.3", &value));
  EXPECT_EQ(value, 3.0f * 0.1f);
  ASSERT_TRUE(Kovan_Text_ParseFloat("1.25", &value));
  // The power of 0.1 is built first and then multiplied by the digit. Keep the brackets: 5 x 0.1 x
  // 0.1 from left to right may round differently.
  EXPECT_EQ(value, 1.0f + 2.0f * 0.1f + 5.0f * (0.1f * 0.1f));
}

struct BoolCase {
  const char* text;
  bool ok;
  uint8_t value;
};

class TextParseBool : public ::testing::TestWithParam<BoolCase> {};

TEST_P(TextParseBool, NarrowAndWide) {
  ExpectParsed(GetParam().text, GetParam().ok, GetParam().value, Kovan_Text_ParseBool,
               Kovan_Text_ParseBoolWide);
}

// Case is ignored and leading white space skipped, but the text must end right after the word. So
// "true " fails, unlike "5 " for integers, and "10" fails although it starts with a valid "1".
INSTANTIATE_TEST_SUITE_P(Kovan, TextParseBool,
                         ::testing::Values(BoolCase{" TRUE", true, 1}, BoolCase{"true", true, 1},
                                           BoolCase{"1", true, 1}, BoolCase{"False", true, 0},
                                           BoolCase{"0", true, 0}, BoolCase{"yes", false, 0},
                                           BoolCase{"true ", false, 0}, BoolCase{"tru", false, 0},
                                           BoolCase{"10", false, 0}, BoolCase{"", false, 0}));

TEST(TextParse, NullTextFails) {
  int32_t i = 3;
  float f = 3;
  uint8_t b = 3;
  EXPECT_FALSE(Kovan_Text_ParseInt(nullptr, &i, false));
  EXPECT_FALSE(Kovan_Text_ParseFloatWide(nullptr, &f));
  EXPECT_FALSE(Kovan_Text_ParseBool(nullptr, &b));
  // The preset 3 survives, so a caller can store a default before parsing.
  EXPECT_EQ(i, 3);
}

}  // namespace
