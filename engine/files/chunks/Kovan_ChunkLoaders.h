#pragma once
// The loaders of the chunk types that belong to the dispatcher itself: file information,
// padding, property categories, and the types that are skipped whole.

#include <cstdint>

#include "engine/files/chunks/Kovan_ChunkTypeTable.h"

// "FNFO": word 3 bit 0 set means a language variant of the file exists (the file's name
// with the current language code after its last '.'), loaded first; then the file's
// total byte count, for the progress of the outermost load.
bool Kovan_ChunkLoader_FNFO(const Kovan_ChunkHeader& header, int32_t fileIndex);
// "PADD" and "RSFL": padding, skipped.
bool Kovan_ChunkLoader_PADD(const Kovan_ChunkHeader& header, int32_t fileIndex);
bool Kovan_ChunkLoader_RSFL(const Kovan_ChunkHeader& header, int32_t fileIndex);
// "BLUE" version 0: property categories into the property database.
bool Kovan_ChunkLoader_BLUE(const Kovan_ChunkHeader& header, int32_t fileIndex);
// "ATBL", "ENTT", "LVIS", "MTNM": read nothing, refuse the chunk.
bool Kovan_ChunkLoader_ReadsNothing(const Kovan_ChunkHeader& header, int32_t fileIndex);

// The file index of the property chunk being read, -1 otherwise.
int32_t Kovan_ChunkLoader_GetPropertyFileIndex();
