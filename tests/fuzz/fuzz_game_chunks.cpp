// Walks arbitrary bytes as a stream of chunks through the game's chunk hook ("alle",
// "suef", "krvn", "wthr", "maps"). Every count must be checked against what the chunk
// holds: nothing is read past a chunk, and nothing is allocated for a count the bytes
// cannot hold.
#include <cstddef>
#include <cstdint>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/files/chunks/Kovan_ChunkTypeTable.h"
#include "game/objects/BH_GameChunks.h"
#include "tests/fuzz/Kovan_FuzzGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kovan_Fuzz_StartGameOnce();
  Kovan_BufferStream stream(static_cast<const void*>(data), size);
  Kovan_ChunkHeader header;
  while (stream.ReadChunkType(header.m_auWords)) {
    if (!BH_Hooks_ReadGameChunk(header, stream) && !stream.ReadChunkHeader(header.m_auWords, 16)) break;
    if (!stream.EndChunkRead()) break;
  }
  BH_GameChunks_Reset();
  return 0;
}
