#include "engine/core/text/Kovan_TextConvert.h"

namespace {

// Room for `needed` more units plus the terminator, given `used` already written.
// A negative size means the caller guarantees room.
bool Fits(int32_t size, int32_t used, int32_t needed) { return size < 0 || used + needed < size; }

// Copies unit by unit through `convert`, stopping when the terminator would not fit.
template <typename From, typename To, typename Convert>
int32_t ConvertUnits(const From* text, To* buffer, int32_t size, Convert convert) {
  if (buffer == nullptr || size == 0) return 0;
  int32_t written = 0;
  for (; text != nullptr && *text != 0 && Fits(size, written, 1); ++text) buffer[written++] = convert(*text);
  buffer[written] = 0;
  return written;
}

// The UTF-8 form of one unit: one to three bytes. Returns the byte count.
int32_t EncodeUtf8(char16_t unit, unsigned char bytes[3]) {
  if (unit < 0x80) {
    bytes[0] = static_cast<unsigned char>(unit);
    return 1;
  }
  if (unit < 0x800) {
    bytes[0] = static_cast<unsigned char>(0xC0 | (unit >> 6));
    bytes[1] = static_cast<unsigned char>(0x80 | (unit & 0x3F));
    return 2;
  }
  bytes[0] = static_cast<unsigned char>(0xE0 | (unit >> 12));
  bytes[1] = static_cast<unsigned char>(0x80 | ((unit >> 6) & 0x3F));
  bytes[2] = static_cast<unsigned char>(0x80 | (unit & 0x3F));
  return 3;
}

// Decodes the unit that starts at `text` and advances past it. A sequence whose
// continuation bytes are cut short by the terminator gives false (and is not read past).
bool DecodeUtf8(const char*& text, char16_t* unit) {
  const unsigned char lead = static_cast<unsigned char>(*text++);
  int continuation = 0;
  uint32_t value = 0;
  if ((lead & 0xE0) == 0xE0) {
    continuation = 2;
    value = lead & 0x0F;
  } else if ((lead & 0xC0) == 0xC0) {
    continuation = 1;
    value = lead & 0x1F;
  } else {
    // A single byte is sign-extended, as a signed char widened to a unit.
    *unit = static_cast<char16_t>(static_cast<int16_t>(static_cast<signed char>(lead)));
    return true;
  }
  for (; continuation > 0; --continuation) {
    if (*text == '\0') return false;
    value = (value << 6) | (static_cast<unsigned char>(*text++) & 0x3F);
  }
  *unit = static_cast<char16_t>(value);
  return true;
}

}  // namespace

char Kovan_Text_NarrowUnit(char16_t unit) { return unit > 0xFF ? '?' : static_cast<char>(unit); }

char16_t Kovan_Text_WidenChar(char character) { return static_cast<unsigned char>(character); }

int32_t Kovan_Text_NarrowToWide(const char* text, char16_t* buffer, int32_t size) {
  return ConvertUnits(text, buffer, size, Kovan_Text_WidenChar);
}

int32_t Kovan_Text_WideToNarrow(const char16_t* text, char* buffer, int32_t size) {
  return ConvertUnits(text, buffer, size, Kovan_Text_NarrowUnit);
}

int32_t Kovan_Text_WideToUtf8(const char16_t* wide, char* buffer, int32_t size) {
  if (buffer == nullptr || size == 0) return 0;
  int32_t written = 0;
  for (; wide != nullptr && *wide != 0; ++wide) {
    unsigned char bytes[3];
    const int32_t count = EncodeUtf8(*wide, bytes);
    if (!Fits(size, written, count)) break;
    for (int32_t i = 0; i < count; ++i) buffer[written++] = static_cast<char>(bytes[i]);
  }
  buffer[written] = '\0';
  return written;
}

int32_t Kovan_Text_Utf8ToWide(const char* utf8, char16_t* buffer, int32_t size) {
  if (buffer == nullptr || size == 0) return 0;
  int32_t written = 0;
  char16_t unit = 0;
  while (utf8 != nullptr && *utf8 != '\0' && Fits(size, written, 1) && DecodeUtf8(utf8, &unit)) {
    buffer[written++] = unit;
  }
  buffer[written] = 0;
  return written;
}
