#pragma once
// Little-endian words, byte by byte, for files and the wire: the same bytes whatever
// the machine's own order.

#include <cstdint>

constexpr uint32_t Kovan_LoadLittleEndian32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

constexpr void Kovan_StoreLittleEndian32(uint32_t word, uint8_t* bytes) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(word >> (8 * i));
}
