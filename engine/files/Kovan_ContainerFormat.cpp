/*
 * Recognises a container by its magic and converts the Huffman and zlib headers between bytes and
 * structs. Each Parse and Store pair uses the same offsets, so a layout change must be made in
 * both. Parsing checks no values; the Huffman code counts are judged separately by FillsCodeSpace.
 */
#include "engine/files/Kovan_ContainerFormat.h"

#include <strings.h>

namespace {

// Compares without regard to case and over the magic's size only, so the bytes need no terminator.
bool MagicEquals(const uint8_t* magic, const char* expected) {
  return strncasecmp(reinterpret_cast<const char*>(magic), expected, kKovanContainerMagicSize) == 0;
}

}  // namespace

Kovan_ContainerKind Kovan_Container_KindOfMagic(const uint8_t* magic) {
  if (MagicEquals(magic, kKovanContainerMagicZlib)) {
    return Kovan_ContainerKind::kZlib;
  }
  if (MagicEquals(magic, kKovanContainerMagicHuffman)) {
    return Kovan_ContainerKind::kHuffman;
  }
  if (MagicEquals(magic, kKovanContainerMagicPlain)) {
    return Kovan_ContainerKind::kPlain;
  }
  return Kovan_ContainerKind::kUnknown;
}

bool Kovan_Container_IsPlainMagic(const uint8_t* magic) {
  return Kovan_Container_KindOfMagic(magic) == Kovan_ContainerKind::kPlain;
}

void Kovan_HuffmanHeader_Parse(const uint8_t* bytes, Kovan_HuffmanHeader* header) {
  header->m_uCompressedSize = Kovan_Container_ReadU32(bytes);
  header->m_uUncompressedSize = Kovan_Container_ReadU32(bytes + 4);
  // Length 0 has no stored count, so its entry is set here rather than left undefined.
  header->m_aiCodeCount[0] = 0;
  for (int32_t length = 1; length <= kKovanHuffmanMaxCodeLength; ++length) {
    // Length 1 lies at byte 8, right after the two sizes.
    header->m_aiCodeCount[length] = static_cast<int32_t>(Kovan_Container_ReadU32(bytes + 4 + 4 * length));
  }
  memcpy(header->m_auSymbols, bytes + 8 + 4 * kKovanHuffmanMaxCodeLength, kKovanHuffmanSymbolListSize);
}

void Kovan_HuffmanHeader_Store(const Kovan_HuffmanHeader& header, uint8_t* bytes) {
  Kovan_Container_WriteU32(bytes, header.m_uCompressedSize);
  Kovan_Container_WriteU32(bytes + 4, header.m_uUncompressedSize);
  for (int32_t length = 1; length <= kKovanHuffmanMaxCodeLength; ++length) {
    Kovan_Container_WriteU32(bytes + 4 + 4 * length, static_cast<uint32_t>(header.m_aiCodeCount[length]));
  }
  memcpy(bytes + 8 + 4 * kKovanHuffmanMaxCodeLength, header.m_auSymbols, kKovanHuffmanSymbolListSize);
}

// Tests that the codes fill the table with neither gap nor overlap. A code of n bits covers 2^(max
// - n) entries: were the maximum 3, one 1-bit and two 2-bit codes would cover 4 + 2 + 2 = 8.
bool Kovan_HuffmanHeader_FillsCodeSpace(const Kovan_HuffmanHeader& header) {
  int64_t space = 0;
  for (int32_t length = 1; length <= kKovanHuffmanMaxCodeLength; ++length) {
    const int32_t count = header.m_aiCodeCount[length];
    // A stored count of 2^31 or more arrives here as negative. The upper bound limits each term to
    // 2^max, so the 64-bit sum cannot overflow.
    if (count < 0 || count > (1 << length)) {
      return false;
    }
    space += static_cast<int64_t>(count) << (kKovanHuffmanMaxCodeLength - length);
  }
  return space == kKovanHuffmanTableSize;
}

// Reads three words, so the caller must supply at least 12 bytes.
void Kovan_ZlibHeader_Parse(const uint8_t* bytes, Kovan_ZlibHeader* header) {
  header->m_uFirstWord = Kovan_Container_ReadU32(bytes);
  header->m_uCompressedSize = Kovan_Container_ReadU32(bytes + 4);
  header->m_uUncompressedSize = Kovan_Container_ReadU32(bytes + 8);
}

void Kovan_ZlibHeader_Store(const Kovan_ZlibHeader& header, uint8_t* bytes) {
  Kovan_Container_WriteU32(bytes, header.m_uFirstWord);
  Kovan_Container_WriteU32(bytes + 4, header.m_uCompressedSize);
  Kovan_Container_WriteU32(bytes + 8, header.m_uUncompressedSize);
}
