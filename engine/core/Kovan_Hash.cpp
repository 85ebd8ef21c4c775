/*
 * Computes 32-bit hashes of names and byte blocks by the step h * 31 + c, letting unsigned
 * overflow wrap. The name functions share one folding helper, so they agree on any text without a
 * dot.
 */
#include "engine/core/Kovan_Hash.h"

#include <cstring>

namespace {

constexpr uint32_t kByteHashStart = 0x9e3779b9u;

inline uint32_t FoldNameByte(char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<uint32_t>(c + ('a' - 'A'));
  if (c == '\\') return '/';
  // Bytes of 0x80 and above take part sign-extended: this keeps hashes equal to the
  // ones stored in existing content.
  return static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
}

uint32_t HashNameRange(uint32_t h, const char* begin, const char* end) {
  for (const char* p = begin; p != end; ++p) h = h * 31u + FoldNameByte(*p);
  return h;
}

}  // namespace

uint32_t Kovan_Hash_NameNoCaseContinue(uint32_t start, const char* text) {
  if (text == nullptr) return start;
  uint32_t h = start;
  // "Ab" folds to 97 and 98 and gives 97 * 31 + 98 = 3105 from a start of 0.
  for (const char* p = text; *p != '\0'; ++p) h = h * 31u + FoldNameByte(*p);
  return h;
}

uint32_t Kovan_Hash_NameNoCase(const char* text) { return Kovan_Hash_NameNoCaseContinue(0, text); }

uint32_t Kovan_Hash_NameNoExtension(const char* text) {
  if (text == nullptr) return 0;
  // A dot in a folder name counts too: "a.b/c" hashes as "a".
  const char* end = std::strrchr(text, '.');
  if (end == nullptr) end = text + std::strlen(text);
  return HashNameRange(0, text, end);
}

uint32_t Kovan_Hash_Bytes(const void* bytes, uint32_t length) {
  uint32_t h = kByteHashStart;
  // Null gives the same value as an empty block.
  if (bytes == nullptr) return h;
  const auto* p = static_cast<const unsigned char*>(bytes);
  for (uint32_t i = 0; i < length; ++i) h = h * 31u + p[i];
  return h;
}
