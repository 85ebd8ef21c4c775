// Fuzz target over the container header and both decoders: any input is taken as a
// whole container in memory and decoded the way the file layer and the tools do, with
// reads of varying sizes so the zlib staging buffer and the Huffman bit refills are
// exercised at every boundary.

#include <cstddef>
#include <cstdint>

#include "engine/core/Kovan_Memory.h"
#include "engine/files/Kovan_ContainerFormat.h"
#include "engine/files/Kovan_HuffmanDecoder.h"
#include "engine/files/Kovan_ZlibDecoder.h"

namespace {

// Read sizes taken in turn: single bytes, the staging size and a large piece.
constexpr uint32_t kReadSizes[] = {1, 7, 128, 129, 4096};
// A header may claim up to 4 GB; a run stops well before that.
constexpr uint32_t kMaxDrained = 1u << 20;

template <typename Decoder>
void DrainInPieces(Decoder* decoder) {
  uint8_t buffer[4096];
  uint32_t drained = 0;
  for (size_t round = 0; drained < kMaxDrained; ++round) {
    const uint32_t request = kReadSizes[round % (sizeof(kReadSizes) / sizeof(kReadSizes[0]))];
    const uint32_t delivered = decoder->Read(buffer, request);
    if (delivered == 0) {
      return;
    }
    drained += delivered;
  }
}

void FuzzHuffman(const uint8_t* data, uint32_t size) {
  uint8_t* block = nullptr;
  Kovan_Huffman_DecompressBlock(data, size, &block);
  Kovan_AlignedFree16(block);
  static Kovan_HuffmanDecoder decoder;
  if (size > kKovanContainerMagicSize &&
      decoder.StartFromMemory(data + kKovanContainerMagicSize, size - kKovanContainerMagicSize)) {
    DrainInPieces(&decoder);
  }
}

void FuzzZlib(const uint8_t* data, uint32_t size) {
  if (size < kKovanZlibDataOffset) {
    return;
  }
  Kovan_ZlibHeader header;
  Kovan_ZlibHeader_Parse(data + kKovanContainerMagicSize, &header);
  const uint32_t available = size - kKovanZlibDataOffset;
  const uint32_t compressed = header.m_uCompressedSize < available ? header.m_uCompressedSize : available;
  Kovan_ZlibDecoder decoder;
  const Kovan_ZlibDecoder::Block block{header.m_uFirstWord, compressed, header.m_uUncompressedSize,
                                       data + kKovanZlibDataOffset};
  if (decoder.StartFromMemory(block)) {
    DrainInPieces(&decoder);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kKovanContainerMagicSize || size > UINT32_MAX) {
    return 0;
  }
  const uint32_t length = static_cast<uint32_t>(size);
  switch (Kovan_Container_KindOfMagic(data)) {
    case Kovan_ContainerKind::kHuffman:
      FuzzHuffman(data, length);
      break;
    case Kovan_ContainerKind::kZlib:
      FuzzZlib(data, length);
      break;
    default:
      // Without a recognised magic the body is tried as both kinds, so the fuzzer need
      // not find the magics first.
      FuzzHuffman(data, length);
      FuzzZlib(data, length);
      break;
  }
  return 0;
}
