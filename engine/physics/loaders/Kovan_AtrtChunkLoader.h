#pragma once
// The loader of the level's capsule set, "ATRT" (16-byte header, versions 3 and above):
// the chunk body goes to the global Kovan_CapsuleSet, which checks every count against
// what is left of the chunk.

#include <cstdint>

#include "engine/files/chunks/Kovan_ChunkTypeTable.h"

// False for versions below 3, without a capsule set, and for a body the set refuses
// (the set then stays as it was).
bool Kovan_ChunkLoader_ATRT(const Kovan_ChunkHeader& header, int32_t fileIndex);

// Puts the loader into the chunk type table (the capsule queries' start-up calls it).
void Kovan_AtrtChunkLoader_Install();
