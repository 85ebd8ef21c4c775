#pragma once
// The precomputed visibility chunk ("VISI", versions 2 and 3): the box tree, and per cell
// its visible cells and modules. A tree whose children come before their parents, or
// whose indices pass its counts, is refused whole; a module count other than the level's
// keeps every module byte 0 but the last.

#include <cstdint>

#include "engine/files/chunks/Kovan_ChunkTypeTable.h"

bool Kovan_ChunkLoader_VISI(const Kovan_ChunkHeader& header, int32_t fileIndex);
