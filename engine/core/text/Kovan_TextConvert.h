#pragma once
// Conversions between narrow text (bytes), wide text (UTF-16 code units, no surrogate
// handling) and UTF-8. Every conversion writes a terminator when it writes anything and
// never writes past the size it is given; a negative size means the caller guarantees
// room for the whole result.

#include <cstdint>

// Narrow byte for a wide unit: units above 255 have no narrow form and become '?'.
char Kovan_Text_NarrowUnit(char16_t unit);
// Wide unit for a narrow byte: 0..255.
char16_t Kovan_Text_WidenChar(char character);

// Narrow to wide and back, one unit per byte; characters written, terminator not
// counted. A null source writes an empty text. Size in units / bytes, terminator included.
int32_t Kovan_Text_NarrowToWide(const char* text, char16_t* buffer, int32_t size);
int32_t Kovan_Text_WideToNarrow(const char16_t* text, char* buffer, int32_t size);

// Wide text as UTF-8 (one to three bytes per unit); a character is written only when it
// and the terminator fit. Returns bytes written, terminator not counted. A null source
// with a buffer gives an empty text; a null buffer writes nothing and returns 0.
int32_t Kovan_Text_WideToUtf8(const char16_t* wide, char* buffer, int32_t size);
// UTF-8 as wide text: three-byte and two-byte sequences by their lead bytes, any other
// byte as one sign-extended unit; sequences are not validated, but a sequence cut short
// by the terminator ends the conversion. A unit is stored only while the terminator
// still fits. Returns units written, terminator not counted.
int32_t Kovan_Text_Utf8ToWide(const char* utf8, char16_t* buffer, int32_t size);
