#pragma once
// The resource container format. Every resource file starts with an 8-byte magic:
//   "Kovan   "  plain: the chunk stream follows.
//   "KovanCmp"  the engine's static Huffman coder: a 308-byte decoder header (compressed
//               size, uncompressed size, code counts for lengths 1..11, the 256 byte
//               values from least to most frequent), then the coded 32-bit words.
//   "KovanZlb"  zlib: a 12-byte decoder header (an unused word, compressed size,
//               uncompressed size), then a zlib stream whose window is at most 2^13.
// The decompressed data of either compressed kind is itself a plain container. Integers
// are little-endian; magics are compared without regard to letter case.

#include <cstdint>
#include <cstring>

constexpr uint32_t kKovanContainerMagicSize = 8;
inline constexpr char kKovanContainerMagicPlain[] = "Kovan   ";
inline constexpr char kKovanContainerMagicHuffman[] = "KovanCmp";
inline constexpr char kKovanContainerMagicZlib[] = "KovanZlb";

constexpr int32_t kKovanHuffmanMaxCodeLength = 11;
constexpr uint32_t kKovanHuffmanTableSize = 1u << kKovanHuffmanMaxCodeLength;  // 2048
constexpr uint32_t kKovanHuffmanSymbolListSize = 256;
constexpr uint32_t kKovanHuffmanHeaderSize =
    4 + 4 + 4 * kKovanHuffmanMaxCodeLength + kKovanHuffmanSymbolListSize;
constexpr uint32_t kKovanHuffmanDataOffset = kKovanContainerMagicSize + kKovanHuffmanHeaderSize;  // 316

constexpr uint32_t kKovanZlibHeaderSize = 12;
constexpr uint32_t kKovanZlibDataOffset = kKovanContainerMagicSize + kKovanZlibHeaderSize;  // 20
constexpr int kKovanZlibWindowBits = 13;

// The three kinds, numbered as the file layer's decompressor type.
enum class Kovan_ContainerKind : int32_t { kPlain = 0, kHuffman = 1, kZlib = 2, kUnknown = -1 };

// Which magic the 8 bytes spell (letter case ignored); kUnknown for anything else.
Kovan_ContainerKind Kovan_Container_KindOfMagic(const uint8_t* magic);
bool Kovan_Container_IsPlainMagic(const uint8_t* magic);

inline uint32_t Kovan_Container_ReadU32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

inline void Kovan_Container_WriteU32(uint8_t* bytes, uint32_t value) {
  bytes[0] = static_cast<uint8_t>(value);
  bytes[1] = static_cast<uint8_t>(value >> 8);
  bytes[2] = static_cast<uint8_t>(value >> 16);
  bytes[3] = static_cast<uint8_t>(value >> 24);
}

// The Huffman decoder header, read field by field.
struct Kovan_HuffmanHeader {
  uint32_t m_uCompressedSize;
  uint32_t m_uUncompressedSize;
  int32_t m_aiCodeCount[kKovanHuffmanMaxCodeLength + 1];  // [L] for L = 1..11; [0] unused
  uint8_t m_auSymbols[kKovanHuffmanSymbolListSize];       // least to most frequent
};
void Kovan_HuffmanHeader_Parse(const uint8_t* bytes, Kovan_HuffmanHeader* header);
void Kovan_HuffmanHeader_Store(const Kovan_HuffmanHeader& header, uint8_t* bytes);
// True when the counts are all in range and fill the 2048-entry code space exactly, the
// only headers the table build can describe completely.
bool Kovan_HuffmanHeader_FillsCodeSpace(const Kovan_HuffmanHeader& header);

struct Kovan_ZlibHeader {
  uint32_t m_uFirstWord;  // unused by the decoder; writers store 0
  uint32_t m_uCompressedSize;
  uint32_t m_uUncompressedSize;
};
void Kovan_ZlibHeader_Parse(const uint8_t* bytes, Kovan_ZlibHeader* header);
void Kovan_ZlibHeader_Store(const Kovan_ZlibHeader& header, uint8_t* bytes);
