// Parses arbitrary bytes as an embedded sound resource: once as a sample (the data read
// into memory, the walk running to the RIFF end) and once as a stream (stopping at
// "data"). No input may read outside the bytes or allocate beyond them.
#include <cstddef>
#include <cstdint>

#include "engine/audio/riff/Kovan_Riff.h"
#include "engine/core/Kovan_Memory.h"
#include "engine/core/stream/Kovan_BufferStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const bool readData : {true, false}) {
    Kovan_BufferStream stream(data, size);
    Kovan_WaveFormat format;
    uint32_t dataSize = 0;
    uint8_t* block = nullptr;
    Kovan_RiffParser parser{&stream, &format, &dataSize, readData ? &block : nullptr, static_cast<int64_t>(size)};
    const bool parsed = Kovan_Riff_ParseWave(parser);
    if (parsed && block != nullptr && dataSize > size) __builtin_trap();
    Kovan_AlignedFree16(block);
  }
  return 0;
}
