#pragma once
// Decoder of "KovanCmp" containers: a static canonical Huffman code of at most 11 bits
// per symbol, decoded with one lookup in a 2048-entry table per byte. The coded data is
// a sequence of 32-bit little-endian words consumed from bit 0 upward.
//
// The decoder reads its input either through a platform file slot (the file layer) or
// from memory. It never delivers more than the header's uncompressed size, stops at the
// end code, and treats data past the compressed size as zero words. A header whose code
// counts do not fill the code space exactly is refused: Start returns false and every
// read delivers 0 bytes.

#include <cstdint>

#include "engine/files/Kovan_ContainerFormat.h"

class Kovan_HuffmanDecoder {
 public:
  Kovan_HuffmanDecoder();

  // Reads the 308-byte decoder header from the platform slot's read position.
  bool StartFromFile(int32_t fileIndex);
  // `header` points at the 308-byte decoder header, which the coded words follow;
  // `available` is the number of bytes readable from `header` on.
  bool StartFromMemory(const uint8_t* header, uint32_t available);
  // Decodes up to n bytes; returns the number delivered.
  uint32_t Read(void* destination, uint32_t n);
  // Forgets the source (the table stays allocated with the decoder).
  void Finish();

  bool IsValid() const { return m_bValid; }
  const Kovan_HuffmanHeader& Header() const { return m_xHeader; }
  uint32_t GetUncompressedSize() const { return m_xHeader.m_uUncompressedSize; }

 private:
  struct Entry {
    uint8_t m_uLength;  // 1..11, or kEndLength
    uint8_t m_uSymbol;
    uint8_t m_auUnused[2];
  };
  static constexpr uint8_t kEndLength = 255;

  bool Begin();
  void BuildTable();
  uint32_t NextWord();

  const uint8_t* m_pSource = nullptr;  // coded words in memory, or null for a file slot
  uint32_t m_uSourceBytes = 0;         // coded bytes readable from memory
  int32_t m_iFileIndex = -1;
  Kovan_HuffmanHeader m_xHeader;
  alignas(16) Entry m_axTable[kKovanHuffmanTableSize];
  uint64_t m_uBits = 0;       // unread stream bits, the next one in bit 0
  int32_t m_iValidBits = 0;   // how many of m_uBits are stream bits
  uint32_t m_uConsumed = 0;   // coded bytes taken from the source
  uint32_t m_uDelivered = 0;  // bytes handed out so far
  bool m_bValid = false;
  bool m_bEnded = false;
};

// Decodes an in-memory "KovanCmp" container of `length` bytes into a new 16-byte aligned
// block of its uncompressed size (released with Kovan_AlignedFree16). Returns the bytes
// decoded; 0 with a null block for a container that is not a valid Huffman container or
// whose coded data is cut short or whose uncompressed size could not have been coded in
// its compressed size.
uint32_t Kovan_Huffman_DecompressBlock(const uint8_t* container, uint32_t length, uint8_t** outBlock);
