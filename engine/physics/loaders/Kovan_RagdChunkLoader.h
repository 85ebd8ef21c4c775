#pragma once
// The ragdoll template chunk ("RAGD"): a name, then, from version 10, the bone entries,
// parts and joints of one template. Versions above 15 are refused; a name registered
// before keeps its first template; a template that does not fit its chunk or names
// records that do not exist is refused with a logged reason and not registered.

#include <cstdint>

#include "engine/files/chunks/Kovan_ChunkTypeTable.h"

bool Kovan_ChunkLoader_RAGD(const Kovan_ChunkHeader& header, int32_t fileIndex);

// Puts the loader into the chunk type table (the physics start-up calls it).
void Kovan_RagdChunkLoader_Install();
