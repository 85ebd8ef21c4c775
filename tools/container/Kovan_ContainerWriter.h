#pragma once
// Writers of the three container forms and of chunk streams, for the sample content,
// test fixtures and kvrtool. The compressed forms wrap a whole plain container
// (magic included), which is what the file layer's decoders give back.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/files/Kovan_ContainerFormat.h"

using Kovan_Bytes = std::vector<uint8_t>;

// Builds a chunk stream: chunks of a 16-byte header (type, total size, version, one
// type word) and a body, closed by a zero chunk type.
class Kovan_ChunkStreamBuilder {
 public:
  // `type` is four characters in file byte order ("FONT").
  Kovan_ChunkStreamBuilder& AddChunk(const char* type, uint32_t version, uint32_t typeWord,
                                     const Kovan_Bytes& body);
  // The chunks so far and the end marker.
  Kovan_Bytes Finish() const;

 private:
  Kovan_Bytes m_xChunks;
};

// Whether a plain container of `size` bytes can be stored in a compressed form, whose
// headers hold sizes in 32 bits (below 4 GiB).
constexpr bool Kovan_ContainerWriter_FitsSizeField(uint64_t size) { return size <= UINT32_MAX; }

// "Kovan   " followed by the chunk stream.
Kovan_Bytes Kovan_ContainerWriter_MakePlain(const Kovan_Bytes& chunkStream);
// The plain container `plain` in the Huffman form; empty when it is 4 GiB or more.
Kovan_Bytes Kovan_ContainerWriter_MakeHuffman(const Kovan_Bytes& plain);
// The plain container `plain` in the zlib form, deflated at `level` with a window of
// 2^windowBits (the reader accepts windows up to 2^13). Empty when zlib fails or the
// input is 4 GiB or more.
Kovan_Bytes Kovan_ContainerWriter_MakeZlib(const Kovan_Bytes& plain, int windowBits = kKovanZlibWindowBits,
                                           int level = 6);

// Any form back to the plain container. False with a message for bad input: a
// container that is not one of the three forms, or compressed data that is damaged or
// does not decode to a plain container.
bool Kovan_ContainerWriter_Unpack(const Kovan_Bytes& container, Kovan_Bytes* plain, std::string* error);

// One top-level chunk as listed by kvrtool.
struct Kovan_ChunkSummary {
  std::string m_sType;
  uint32_t m_uSize;
  uint32_t m_uVersion;
};
// The top-level chunks of a plain container, in file order; false with a message when a
// chunk header is cut short, a chunk runs past the end of the data or the data ends
// without the end-of-chunks word (a zero type), as the engine would refuse it.
bool Kovan_ContainerWriter_ListChunks(const Kovan_Bytes& plain, std::vector<Kovan_ChunkSummary>* chunks,
                                      std::string* error);
