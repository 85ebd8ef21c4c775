#include "engine/core/text/Kovan_TextParse.h"

#include "engine/core/text/Kovan_Text.h"

namespace {

// The parsers read narrow bytes and wide units alike; each character is taken as an
// unsigned code so that high bytes are never mistaken for ASCII.
uint32_t Code(char c) { return static_cast<unsigned char>(c); }
uint32_t Code(char16_t c) { return c; }

template <typename Char>
const Char* SkipSpace(const Char* text) {
  while (Kovan_Text_IsSpace(Code(*text))) ++text;
  return text;
}

// What may follow a number: the end of the text or white space (the rest is not read).
template <typename Char>
bool EndsValue(const Char* text) {
  return *text == 0 || Kovan_Text_IsSpace(Code(*text));
}

// The value of a hexadecimal digit, or -1.
int HexDigitValue(uint32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

// Consumes an optional sign and reports whether it was '-'.
template <typename Char>
bool TakeSign(const Char*& text) {
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  return negative;
}

template <typename Char>
bool ParseFloat(const Char* text, float* out) {
  if (text == nullptr || *text == 0 || out == nullptr) return false;
  text = SkipSpace(text);
  const bool negative = TakeSign(text);
  if (!Kovan_Text_IsDigit(Code(*text)) && *text != '.') return false;
  // Single precision digit by digit, as the data files were written against.
  float value = 0.0f;
  for (; Kovan_Text_IsDigit(Code(*text)); ++text) value = value * 10.0f + static_cast<float>(*text - '0');
  if (*text == '.') {
    float factor = 0.1f;
    for (++text; Kovan_Text_IsDigit(Code(*text)); ++text) {
      value = value + static_cast<float>(*text - '0') * factor;
      factor = factor * 0.1f;
    }
  }
  if (*text == 'f') ++text;
  if (!EndsValue(text)) return false;
  *out = negative ? -value : value;
  return true;
}

// Digits in the given base; false when there is none or something other than white
// space follows them. Arithmetic wraps at 32 bits.
template <typename Char>
bool ParseDigits(const Char* text, uint32_t base, uint32_t* value) {
  uint32_t result = 0;
  const Char* start = text;
  for (;; ++text) {
    const int digit = HexDigitValue(Code(*text));
    if (digit < 0 || static_cast<uint32_t>(digit) >= base) break;
    result = result * base + static_cast<uint32_t>(digit);
  }
  if (text == start || !EndsValue(text)) return false;
  *value = result;
  return true;
}

template <typename Char>
bool ParseInt(const Char* text, int32_t* out, bool hex) {
  if (text == nullptr || *text == 0 || out == nullptr) return false;
  text = SkipSpace(text);
  const bool negative = TakeSign(text);
  if (text[0] == '0') {
    if (text[1] == 'x' || text[1] == 'X') {
      text += 2;
      hex = true;
    } else if (!hex && Kovan_Text_IsDigit(Code(text[1]))) {
      return false;  // a leading zero followed by digits is not decimal
    }
  }
  uint32_t magnitude = 0;
  if (!ParseDigits(text, hex ? 16u : 10u, &magnitude)) return false;
  *out = static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
  return true;
}

// True when the text equals the lower-case word, ignoring case.
template <typename Char>
bool EqualsWordNoCase(const Char* text, const char* word) {
  for (; *word != '\0'; ++text, ++word) {
    if (Kovan_Text_FoldLower(Code(*text)) != Code(*word)) return false;
  }
  return *text == 0;
}

template <typename Char>
bool ParseBool(const Char* text, uint8_t* out) {
  if (text == nullptr || *text == 0 || out == nullptr) return false;
  text = SkipSpace(text);
  if (EqualsWordNoCase(text, "1") || EqualsWordNoCase(text, "true")) {
    *out = 1;
    return true;
  }
  if (EqualsWordNoCase(text, "0") || EqualsWordNoCase(text, "false")) {
    *out = 0;
    return true;
  }
  return false;
}

}  // namespace

bool Kovan_Text_ParseFloat(const char* text, float* out) { return ParseFloat(text, out); }
bool Kovan_Text_ParseFloatWide(const char16_t* text, float* out) { return ParseFloat(text, out); }

bool Kovan_Text_ParseInt(const char* text, int32_t* out, bool hex) { return ParseInt(text, out, hex); }
bool Kovan_Text_ParseIntWide(const char16_t* text, int32_t* out, bool hex) {
  return ParseInt(text, out, hex);
}

bool Kovan_Text_ParseBool(const char* text, uint8_t* out) { return ParseBool(text, out); }
bool Kovan_Text_ParseBoolWide(const char16_t* text, uint8_t* out) { return ParseBool(text, out); }
