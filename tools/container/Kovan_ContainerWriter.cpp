/*
 * Builds container files and takes them apart again. Kovan_ChunkStreamBuilder collects chunks,
 * MakePlain puts the plain magic before them, and the two compressing makers take that whole
 * result, magic included, because Unpack requires a plain magic at the start of whatever it
 * decodes. ListChunks then walks the unpacked bytes. The compressing makers signal failure by an
 * empty result, the reading functions by false and a message.
 */
#include "tools/container/Kovan_ContainerWriter.h"

#include <zlib.h>

#include <cctype>
#include <cstring>

#include "engine/core/Kovan_Memory.h"
#include "engine/files/Kovan_HuffmanDecoder.h"
#include "engine/files/Kovan_ZlibDecoder.h"
#include "tools/container/Kovan_HuffmanWriter.h"

namespace {

constexpr uint32_t kChunkHeaderSize = 16;
// The builder writes 16 header bytes, but listing reads just the first 12, so ListChunks accepts a
// chunk of 12 bytes.
constexpr uint32_t kChunkListedFields = 12;  // type, size, version

void AppendU32(Kovan_Bytes* out, uint32_t value) {
  uint8_t bytes[4];
  Kovan_Container_WriteU32(bytes, value);
  out->insert(out->end(), bytes, bytes + 4);
}

// The magic, `headerSize` bytes left for the caller's header, then the body.
Kovan_Bytes WithMagic(const char* magic, size_t headerSize, const Kovan_Bytes& body) {
  Kovan_Bytes out(kKovanContainerMagicSize + headerSize + body.size());
  memcpy(out.data(), magic, kKovanContainerMagicSize);
  // An empty vector may hand out a null pointer, which memcpy must not receive even for zero
  // bytes.
  if (!body.empty()) {
    memcpy(out.data() + kKovanContainerMagicSize + headerSize, body.data(), body.size());
  }
  return out;
}

bool Fail(std::string* error, const std::string& message) {
  // The message is optional; returning false lets callers report and leave in one statement.
  if (error != nullptr) {
    *error = message;
  }
  return false;
}

// Decodes the compressed form with the engine's own decoder, so a tool round trip
// checks exactly what the program will read.
bool DecodeHuffman(const Kovan_Bytes& container, Kovan_Bytes* plain, std::string* error) {
  uint8_t* block = nullptr;
  const uint32_t decoded =
      Kovan_Huffman_DecompressBlock(container.data(), static_cast<uint32_t>(container.size()), &block);
  // Failure shows in the null block, not in the returned count.
  if (block == nullptr) {
    return Fail(error, "damaged Huffman container header");
  }
  Kovan_HuffmanHeader header;
  Kovan_HuffmanHeader_Parse(container.data() + kKovanContainerMagicSize, &header);
  plain->assign(block, block + decoded);
  // The block belongs to this function once decoded. Freeing it right after the copy, before the
  // size check, covers both ways out.
  Kovan_AlignedFree16(block);
  if (decoded != header.m_uUncompressedSize) {
    return Fail(error, "Huffman data ends before its uncompressed size");
  }
  return true;
}

bool DecodeZlib(const Kovan_Bytes& container, Kovan_Bytes* plain, std::string* error) {
  // Besides guarding the header read, this keeps the unsigned subtraction below from wrapping.
  if (container.size() < kKovanZlibDataOffset) {
    return Fail(error, "zlib container header cut short");
  }
  Kovan_ZlibHeader header;
  Kovan_ZlibHeader_Parse(container.data() + kKovanContainerMagicSize, &header);
  if (header.m_uCompressedSize > container.size() - kKovanZlibDataOffset) {
    return Fail(error, "zlib data runs past the end of the file");
  }
  // Deflate cannot expand data by more than a factor of about 1032.
  if (static_cast<uint64_t>(header.m_uUncompressedSize) >
      static_cast<uint64_t>(header.m_uCompressedSize) * 1032 + 64) {
    // Compressed data of 10 bytes may claim at most 10 * 1032 + 64 = 10384 bytes. The product is
    // taken in 64 bits since it would overflow 32 bits from about 4 MB of input, and the test
    // comes before a buffer of the claimed size is allocated.
    return Fail(error, "zlib uncompressed size is impossible for its compressed size");
  }
  Kovan_ZlibDecoder decoder;
  const Kovan_ZlibDecoder::Block block{header.m_uFirstWord, header.m_uCompressedSize,
                                       header.m_uUncompressedSize, container.data() + kKovanZlibDataOffset};
  if (!decoder.StartFromMemory(block)) {
    return Fail(error, "zlib stream cannot be started");
  }
  plain->assign(header.m_uUncompressedSize, 0);
  if (decoder.Read(plain->data(), header.m_uUncompressedSize) != header.m_uUncompressedSize) {
    return Fail(error, "zlib data is damaged or shorter than its uncompressed size");
  }
  return true;
}

std::string TypeText(const uint8_t* type) {
  std::string text;
  for (int i = 0; i < 4; ++i) {
    // isprint needs a value in the unsigned char range, which uint8_t guarantees. Bytes that
    // cannot be printed become '?', so error messages stay readable.
    text.push_back(isprint(type[i]) ? static_cast<char>(type[i]) : '?');
  }
  return text;
}

}  // namespace

Kovan_ChunkStreamBuilder& Kovan_ChunkStreamBuilder::AddChunk(const char* type, uint32_t version,
                                                             uint32_t typeWord, const Kovan_Bytes& body) {
  // Copies exactly four characters, so the type must have at least that many; no terminator is
  // stored.
  m_xChunks.insert(m_xChunks.end(), type, type + 4);
  // The stored size includes the header: a 20-byte body gives 36. ListChunks relies on this to
  // step from chunk to chunk.
  AppendU32(&m_xChunks, kChunkHeaderSize + static_cast<uint32_t>(body.size()));
  AppendU32(&m_xChunks, version);
  AppendU32(&m_xChunks, typeWord);
  m_xChunks.insert(m_xChunks.end(), body.begin(), body.end());
  return *this;
}

Kovan_Bytes Kovan_ChunkStreamBuilder::Finish() const {
  Kovan_Bytes stream = m_xChunks;
  // The zero stands where the next chunk's type would be. It is added to a copy, so the builder
  // can take more chunks and be finished again.
  AppendU32(&stream, 0);
  return stream;
}

Kovan_Bytes Kovan_ContainerWriter_MakePlain(const Kovan_Bytes& chunkStream) {
  return WithMagic(kKovanContainerMagicPlain, 0, chunkStream);
}

Kovan_Bytes Kovan_ContainerWriter_MakeHuffman(const Kovan_Bytes& plain) {
  // Checked before the size is narrowed to 32 bits here and in the header.
  if (!Kovan_ContainerWriter_FitsSizeField(plain.size())) return Kovan_Bytes();
  const Kovan_Bytes encoded = Kovan_HuffmanWriter_Encode(plain.data(), static_cast<uint32_t>(plain.size()));
  return WithMagic(kKovanContainerMagicHuffman, 0, encoded);
}

Kovan_Bytes Kovan_ContainerWriter_MakeZlib(const Kovan_Bytes& plain, int windowBits, int level) {
  if (!Kovan_ContainerWriter_FitsSizeField(plain.size())) return Kovan_Bytes();
  // Zeroed because deflateInit2 reads the allocator fields, where null selects zlib's own.
  z_stream stream{};
  // windowBits also picks the wrapper: by zlib's rules a negative value gives raw deflate, 8 to 15
  // a zlib stream and larger ones gzip.
  if (deflateInit2(&stream, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    return Kovan_Bytes();
  }
  // deflateBound needs the initialised stream; a buffer of that size lets one Z_FINISH call
  // complete the work.
  Kovan_Bytes deflated(deflateBound(&stream, static_cast<uLong>(plain.size())));
  stream.next_in = const_cast<Bytef*>(plain.data());
  stream.avail_in = static_cast<uInt>(plain.size());
  stream.next_out = deflated.data();
  stream.avail_out = static_cast<uInt>(deflated.size());
  const int result = deflate(&stream, Z_FINISH);
  deflated.resize(stream.total_out);
  deflateEnd(&stream);
  // Tested after deflateEnd so that zlib's state is released on failure too.
  if (result != Z_STREAM_END) {
    return Kovan_Bytes();
  }
  Kovan_Bytes out = WithMagic(kKovanContainerMagicZlib, kKovanZlibHeaderSize, deflated);
  // The compressed size is known only now, so the header is stored into the gap WithMagic left for
  // it.
  const Kovan_ZlibHeader header{0, static_cast<uint32_t>(deflated.size()),
                                static_cast<uint32_t>(plain.size())};
  Kovan_ZlibHeader_Store(header, out.data() + kKovanContainerMagicSize);
  return out;
}

bool Kovan_ContainerWriter_Unpack(const Kovan_Bytes& container, Kovan_Bytes* plain, std::string* error) {
  if (container.size() < kKovanContainerMagicSize) {
    return Fail(error, "file too short for a container header");
  }
  switch (Kovan_Container_KindOfMagic(container.data())) {
    // A plain file is copied whole with its magic, giving callers the same form as the decoded
    // kinds.
    case Kovan_ContainerKind::kPlain:
      *plain = container;
      return true;
    case Kovan_ContainerKind::kHuffman:
      if (!DecodeHuffman(container, plain, error)) {
        return false;
      }
      break;
    case Kovan_ContainerKind::kZlib:
      if (!DecodeZlib(container, plain, error)) {
        return false;
      }
      break;
    case Kovan_ContainerKind::kUnknown:
      return Fail(error, "not a container (unknown header)");
  }
  // The length test must come first, as the magic check reads those bytes. A compressed container
  // nested in another is refused here.
  if (plain->size() < kKovanContainerMagicSize || !Kovan_Container_IsPlainMagic(plain->data())) {
    return Fail(error, "compressed data does not hold a plain container");
  }
  return true;
}

bool Kovan_ContainerWriter_ListChunks(const Kovan_Bytes& plain, std::vector<Kovan_ChunkSummary>* chunks,
                                      std::string* error) {
  // After a failure the list still holds the chunks read before the damage.
  chunks->clear();
  // The magic is skipped without being checked, so the input should be what Unpack delivers.
  size_t offset = kKovanContainerMagicSize;
  while (offset + 4 <= plain.size()) {
    const uint8_t* chunk = plain.data() + offset;
    if (Kovan_Container_ReadU32(chunk) == 0) {
      // Bytes after the marker are not looked at.
      return true;  // the end marker
    }
    if (plain.size() - offset < kChunkListedFields) {
      return Fail(error, "chunk header cut short at offset " + std::to_string(offset));
    }
    const uint32_t size = Kovan_Container_ReadU32(chunk + 4);
    // The lower bound makes every step move forward, since a size of 0 would loop forever; the
    // upper bound keeps the offset within the data.
    if (size < kChunkListedFields || size > plain.size() - offset) {
      return Fail(error, "chunk " + TypeText(chunk) + " at offset " + std::to_string(offset) +
                             " has a bad size " + std::to_string(size));
    }
    chunks->push_back(Kovan_ChunkSummary{TypeText(chunk), size, Kovan_Container_ReadU32(chunk + 8)});
    offset += size;
  }
  // One to three bytes are left over, too few for a type: offset 100 in 103 bytes, for example. An
  // exact fit falls through to the error for the absent end word.
  if (offset != plain.size()) {
    return Fail(error, "chunk stream ends inside a chunk type at offset " + std::to_string(offset));
  }
  // The engine refuses such a file: the zero type is what closes a chunk stream.
  return Fail(error,
              "the chunk stream ends without its end-of-chunks word at offset " + std::to_string(offset));
}
