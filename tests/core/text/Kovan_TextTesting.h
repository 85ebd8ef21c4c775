#pragma once
// Helpers shared by the text tests.

#include <string>

// The wide form of an ASCII or Latin-1 test text: each byte as a unit 0..255.
inline std::u16string Widen(const char* text) {
  std::u16string wide;
  for (; *text != '\0'; ++text) wide += static_cast<char16_t>(static_cast<unsigned char>(*text));
  return wide;
}
