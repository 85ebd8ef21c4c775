#pragma once
// The "DCAL" chunk: the decal materials and sets, every version; its loader builds the
// run-time tables (clearing the dynamic decals and releasing the static batches, so the
// chunk comes before the level's static decals). Counts are checked against the bytes
// left before anything is made.

#include <cstddef>
#include <cstdint>

#include "engine/files/chunks/Kovan_ChunkTypeTable.h"
#include "engine/fx/Kovan_Decal.h"

class Kovan_Stream;

// False (logged) when a count runs past the body or the stream ends early.
bool Kovan_Dcal_Read(Kovan_Stream& stream, size_t bodySize, int32_t version, Kovan_DecalFile* file);
bool Kovan_Dcal_Load(const Kovan_ChunkHeader& header, int32_t fileIndex);
