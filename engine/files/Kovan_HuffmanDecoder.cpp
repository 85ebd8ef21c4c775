#include "engine/files/Kovan_HuffmanDecoder.h"

#include <algorithm>
#include <iterator>

#include "engine/core/Kovan_Memory.h"
#include "platform/files/Kovan_PlatformFileSlots.h"

Kovan_HuffmanDecoder::Kovan_HuffmanDecoder() : m_xHeader{} { Finish(); }

bool Kovan_HuffmanDecoder::StartFromFile(int32_t fileIndex) {
  uint8_t bytes[kKovanHuffmanHeaderSize];
  m_pSource = nullptr;
  m_uSourceBytes = 0;
  m_iFileIndex = fileIndex;
  if (!Kovan_Platform_ReadFile(fileIndex, bytes, sizeof(bytes))) {
    m_xHeader = Kovan_HuffmanHeader{};
    m_bValid = false;
    BuildTable();
    return false;
  }
  Kovan_HuffmanHeader_Parse(bytes, &m_xHeader);
  return Begin();
}

bool Kovan_HuffmanDecoder::StartFromMemory(const uint8_t* header, uint32_t available) {
  m_iFileIndex = -1;
  m_pSource = nullptr;
  m_uSourceBytes = 0;
  if (header == nullptr || available < kKovanHuffmanHeaderSize) {
    m_xHeader = Kovan_HuffmanHeader{};
    m_bValid = false;
    BuildTable();
    return false;
  }
  Kovan_HuffmanHeader_Parse(header, &m_xHeader);
  m_pSource = header + kKovanHuffmanHeaderSize;
  m_uSourceBytes = available - kKovanHuffmanHeaderSize;
  return Begin();
}

bool Kovan_HuffmanDecoder::Begin() {
  m_bValid = Kovan_HuffmanHeader_FillsCodeSpace(m_xHeader);
  BuildTable();
  m_uBits = 0;
  m_iValidBits = 0;
  m_uConsumed = 0;
  m_uDelivered = 0;
  m_bEnded = false;
  return m_bValid;
}

void Kovan_HuffmanDecoder::Finish() {
  m_pSource = nullptr;
  m_uSourceBytes = 0;
  m_iFileIndex = -1;
  m_bValid = false;
  m_bEnded = true;
}

// Codes are handed out by increasing length; within that order the first code goes to
// the most frequent byte (the list's last entry), and codes left over once the list is
// used up mark the end. A code's first bit is the lowest bit of a lookup index, so the
// index d counts through the codes bit-reversed, and a code of length L fills every
// 2^L-th entry from d.
void Kovan_HuffmanDecoder::BuildTable() {
  const Entry endEntry{kEndLength, 0, {0, 0}};
  std::fill(std::begin(m_axTable), std::end(m_axTable), endEntry);
  if (!m_bValid) {
    return;
  }
  uint32_t index = 0;
  int32_t cursor = kKovanHuffmanSymbolListSize - 1;
  for (int32_t length = 1; length <= kKovanHuffmanMaxCodeLength; ++length) {
    for (int32_t code = 0; code < m_xHeader.m_aiCodeCount[length]; ++code) {
      Entry entry = endEntry;
      if (cursor >= 0) {
        entry = Entry{static_cast<uint8_t>(length), m_xHeader.m_auSymbols[cursor--], {0, 0}};
      }
      for (uint32_t slot = index; slot < kKovanHuffmanTableSize; slot += 1u << length) {
        m_axTable[slot] = entry;
      }
      // Bit-reversed increment over the low `length` bits.
      uint32_t bit = 1u << (length - 1);
      while (bit != 0) {
        index ^= bit;
        if ((index & bit) != 0) {
          break;
        }
        bit >>= 1;
      }
      if (bit == 0) {
        return;  // the code space is full
      }
    }
  }
}

// The next coded word; bytes past the compressed size (or past what the source holds)
// read as zero.
uint32_t Kovan_HuffmanDecoder::NextWord() {
  if (m_uConsumed >= m_xHeader.m_uCompressedSize) {
    return 0;
  }
  const uint32_t take = std::min<uint32_t>(4, m_xHeader.m_uCompressedSize - m_uConsumed);
  uint8_t bytes[4] = {0, 0, 0, 0};
  if (m_pSource != nullptr) {
    if (m_uConsumed < m_uSourceBytes) {
      std::copy_n(m_pSource + m_uConsumed, std::min(take, m_uSourceBytes - m_uConsumed), bytes);
    }
  } else if (!Kovan_Platform_ReadFile(m_iFileIndex, bytes, take)) {
    std::fill(std::begin(bytes), std::end(bytes), uint8_t{0});
  }
  m_uConsumed += take;
  return Kovan_Container_ReadU32(bytes);
}

uint32_t Kovan_HuffmanDecoder::Read(void* destination, uint32_t n) {
  if (!m_bValid || m_bEnded) {
    return 0;
  }
  n = std::min(n, m_xHeader.m_uUncompressedSize - m_uDelivered);
  uint8_t* out = static_cast<uint8_t*>(destination);
  uint32_t stored = 0;
  while (stored < n) {
    if (m_iValidBits < kKovanHuffmanMaxCodeLength) {
      m_uBits |= static_cast<uint64_t>(NextWord()) << m_iValidBits;
      m_iValidBits += 32;
    }
    const Entry entry = m_axTable[m_uBits & (kKovanHuffmanTableSize - 1)];
    if (entry.m_uLength == kEndLength) {
      m_bEnded = true;
      break;
    }
    out[stored++] = entry.m_uSymbol;
    m_uBits >>= entry.m_uLength;
    m_iValidBits -= entry.m_uLength;
  }
  m_uDelivered += stored;
  return stored;
}

uint32_t Kovan_Huffman_DecompressBlock(const uint8_t* container, uint32_t length, uint8_t** outBlock) {
  *outBlock = nullptr;
  if (container == nullptr || length < kKovanHuffmanDataOffset ||
      Kovan_Container_KindOfMagic(container) != Kovan_ContainerKind::kHuffman) {
    return 0;
  }
  Kovan_HuffmanDecoder decoder;
  if (!decoder.StartFromMemory(container + kKovanContainerMagicSize, length - kKovanContainerMagicSize)) {
    return 0;
  }
  // A cut container is corrupt, and every byte costs at least one bit: refusing larger
  // claims keeps a hostile header from asking for gigabytes.
  const uint64_t compressed = decoder.Header().m_uCompressedSize;
  const uint64_t size = decoder.GetUncompressedSize();
  if (compressed > length - kKovanHuffmanDataOffset || size > compressed * 8) {
    return 0;
  }
  uint8_t* block = static_cast<uint8_t*>(Kovan_AlignedAlloc16(size > 0 ? size : 16));
  if (block == nullptr) {
    return 0;
  }
  *outBlock = block;
  return decoder.Read(block, static_cast<uint32_t>(size));
}
