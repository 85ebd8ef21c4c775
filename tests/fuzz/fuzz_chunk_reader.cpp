// Walks arbitrary bytes as a chunk sequence through the buffer, pushback and memory
// streams, with loaders that read values, padded texts and arrays of the sizes the
// chunk claims. Any input must end the walk without reading outside the data.
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_FixedMemoryBuffer.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/core/stream/Kovan_PushbackStream.h"
#include "engine/core/text/Kovan_String.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// A loader that trusts the data: it reads as many words as the first body word claims.
void LoadChunk(Kovan_Stream& stream, const uint32_t* header) {
  uint32_t count = 0;
  stream.ReadUInt32(count);
  std::vector<uint32_t> words(count % 4096);
  stream.ReadArray32(words.data(), words.size());
  Kovan_String name;
  stream.ReadString(name);
  char text[37];
  stream.ReadPaddedText(text, sizeof(text));
  float value = 0.0f;
  if (header[2] & 1) stream.ReadFloat(value).SkipString();
  stream.SkipBytes(header[3] % 64);
}

void WalkChunks(Kovan_Stream& stream, size_t headerSize) {
  uint32_t header[kKovanChunkHeaderMaxWords] = {};
  while (stream.ReadChunkType(header)) {
    if (!stream.ReadChunkHeader(header, headerSize)) return;
    LoadChunk(stream, header);
    if (!stream.EndChunkRead()) return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte picks the header size that the chunk type table would give.
  const size_t headerSize = kKovanChunkHeaderMinSize + 4 * (size > 0 ? data[0] % 13 : 0);
  {
    Kovan_BufferStream stream(data, size);
    WalkChunks(stream, headerSize);
  }
  {
    const uint8_t* cursor = data;
    Kovan_MemoryReadStream stream(&cursor, size);
    WalkChunks(stream, headerSize);
  }
  {
    Kovan_FixedMemoryBuffer buffer(size);
    buffer.BeginWrite(false);
    buffer.Write(data, size);
    Kovan_PushbackStream stream(buffer);
    if (stream.PeekUInt32() != 0) WalkChunks(stream, headerSize);
  }
  return 0;
}
