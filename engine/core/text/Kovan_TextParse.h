#pragma once
// The number and truth-value parsers that the console, the property database and the
// command line rely on. Each returns true and writes its output, or returns false and
// leaves the output untouched. Leading white space is skipped; after the value only the
// end of the text or a white-space character may follow (except for ParseBool).

#include <cstdint>

// Decimal (optionally with a fraction and one trailing 'f'), computed in single
// precision digit by digit; no exponent. "-.5" gives -0.5, "." gives 0, "1e3" fails.
bool Kovan_Text_ParseFloat(const char* text, float* out);
bool Kovan_Text_ParseFloatWide(const char16_t* text, float* out);

// Decimal, or hexadecimal with the hex flag or a "0x" prefix (in either mode). One sign.
// A leading zero followed by digits is refused in decimal ("08" fails). Wraps at 32 bits.
bool Kovan_Text_ParseInt(const char* text, int32_t* out, bool hex);
bool Kovan_Text_ParseIntWide(const char16_t* text, int32_t* out, bool hex);

// "1" / "true" give 1, "0" / "false" give 0, ignoring case and leading white space;
// anything else (trailing blanks included) fails.
bool Kovan_Text_ParseBool(const char* text, uint8_t* out);
bool Kovan_Text_ParseBoolWide(const char16_t* text, uint8_t* out);
