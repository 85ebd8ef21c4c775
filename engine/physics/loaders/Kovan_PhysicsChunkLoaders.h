#pragma once
// The chunk loaders of the level's collision data: the static environment ("PHEN"),
// collision shapes and their details ("SHAP", "SHPD"), environment modules ("EMOD")
// and the module box tree ("LBAB"). Each reads its body from the file of the index,
// checks every count against what is left of the chunk, and refuses a chunk that does
// not fit with a logged reason, leaving what was loaded before untouched.

#include <cstdint>

#include "engine/files/chunks/Kovan_ChunkTypeTable.h"

bool Kovan_ChunkLoader_PHEN(const Kovan_ChunkHeader& header, int32_t fileIndex);
// The result is whether a shape was added.
bool Kovan_ChunkLoader_SHAP(const Kovan_ChunkHeader& header, int32_t fileIndex);
// Always true for a whole chunk: unknown ids are ignored.
bool Kovan_ChunkLoader_SHPD(const Kovan_ChunkHeader& header, int32_t fileIndex);
// Refused when a collection exists.
bool Kovan_ChunkLoader_EMOD(const Kovan_ChunkHeader& header, int32_t fileIndex);
// Version 0 only; refused when the module set already holds a tree.
bool Kovan_ChunkLoader_LBAB(const Kovan_ChunkHeader& header, int32_t fileIndex);

// Puts the five loaders and the ragdoll templates' ("RAGD") into the chunk type table
// (the physics start-up calls it).
void Kovan_PhysicsChunkLoaders_Install();
