#pragma once
// Loaders of the localised text chunks: "HTXT" (hashed text table), "LTXT" (language
// text list), "PTXT" (indexed text table) and "SUBT" (subtitle timings). Texts are
// UTF-16LE; each is stored with its terminator forced, so a text can never run past its
// stated length. Counts are checked against what is left of the chunk before anything is
// allocated.

#include <cstdint>

#include "engine/files/chunks/Kovan_ChunkTypeTable.h"

bool Kovan_ChunkLoader_HTXT(const Kovan_ChunkHeader& header, int32_t fileIndex);
bool Kovan_ChunkLoader_LTXT(const Kovan_ChunkHeader& header, int32_t fileIndex);
bool Kovan_ChunkLoader_PTXT(const Kovan_ChunkHeader& header, int32_t fileIndex);
bool Kovan_ChunkLoader_SUBT(const Kovan_ChunkHeader& header, int32_t fileIndex);
