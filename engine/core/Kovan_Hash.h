#pragma once
// Name hashes: the 32-bit keys of nearly every registry, stored in data files and
// sent over the network, so the formula must never change.

#include <cstddef>
#include <cstdint>

// h = h * 31 + c over the bytes of the name, each byte taken as a signed 8-bit value,
// 'A'..'Z' folded to lower case and '\' read as '/'. A null name hashes to 0.
uint32_t Kovan_Hash_NameNoCase(const char* text);

// The hash continued from `start` over `text`: continuing the hash of a over b gives
// the hash of a + b. A null text returns `start`.
uint32_t Kovan_Hash_NameNoCaseContinue(uint32_t start, const char* text);

// The name hash of the text up to, not including, its last '.' anywhere in the text.
uint32_t Kovan_Hash_NameNoExtension(const char* text);

// Hash of a byte block (start 0x9e3779b9, unsigned bytes, no folding).
uint32_t Kovan_Hash_Bytes(const void* bytes, uint32_t length);
