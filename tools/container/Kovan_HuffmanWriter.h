#pragma once
// Writer of "KovanCmp" containers: the compressing side of the engine's static Huffman
// coder. It builds a Huffman tree over the 256 byte values and an end symbol, caps code
// lengths at 11 bits (repairing the counts so they fill the code space exactly), hands
// out canonical codes by frequency rank and packs them from bit 0 of little-endian
// 32-bit words, which is what Kovan_HuffmanDecoder reads.

#include <cstdint>
#include <vector>

#include "engine/files/Kovan_ContainerFormat.h"

constexpr int32_t kKovanHuffmanSymbolCount = 257;  // the byte values and the end symbol
constexpr int32_t kKovanHuffmanEndSymbol = 256;

// The code chosen for one input.
struct Kovan_HuffmanCode {
  Kovan_HuffmanHeader m_xHeader;                      // sizes still 0
  uint8_t m_auLength[kKovanHuffmanSymbolCount];       // code length of each symbol
  uint32_t m_auStreamBits[kKovanHuffmanSymbolCount];  // the code, in stream bit order
};

// Chooses the code for `data`.
void Kovan_HuffmanWriter_BuildCode(const uint8_t* data, uint32_t length, Kovan_HuffmanCode* code);

// The 308-byte decoder header and the coded words of `data`, as they follow the magic.
std::vector<uint8_t> Kovan_HuffmanWriter_Encode(const uint8_t* data, uint32_t length);

// A whole "KovanCmp" container of `data` in a new 16-byte aligned block (released with
// Kovan_AlignedFree16); out size = compressed size + 316. The block is sized for the
// coded data, which may be larger than the input for data that does not compress. False
// when the allocation fails.
bool Kovan_Huffman_CompressBlock(const uint8_t* data, uint32_t length, uint8_t** outBlock, uint32_t* outSize);
