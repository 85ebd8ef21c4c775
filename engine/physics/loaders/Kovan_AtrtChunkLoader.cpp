/*
 * Hands an "ATRT" chunk from the file to the global capsule set, giving it the header's version
 * and the bytes left as its limits; without a set it refuses before opening a stream.
 */
#include "engine/physics/loaders/Kovan_AtrtChunkLoader.h"

#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/physics/queries/Kovan_CapsuleSet.h"

bool Kovan_ChunkLoader_ATRT(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  Kovan_CapsuleSet* set = Kovan_CapsuleSet::Get();
  if (set == nullptr) return false;
  Kovan_FileInputStream stream(fileIndex);
  return set->Read(stream, header.Version(), Kovan_Resource_GetChunkBytesLeft(fileIndex));
}

void Kovan_AtrtChunkLoader_Install() {
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("ATRT"), Kovan_ChunkLoader_ATRT);
}
