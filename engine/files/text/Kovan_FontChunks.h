#pragma once
// Loaders of the font chunks: "FONT" (version 3: a font with its texture pages and
// glyphs) and "FNTK" (the kerning table of the font loaded last). A page's texture is
// found or registered through functions that the texture registry installs; until then
// pages have no texture slot (-1).

#include <cstdint>

#include "engine/files/chunks/Kovan_ChunkTypeTable.h"

struct Kovan_FontTextureFunctions {
  int32_t (*FindByHash)(uint32_t nameHash);      // -1 when absent
  int32_t (*Register)(const char* textureName);  // in the current texture pool; -1 on failure
};
void Kovan_FontChunks_SetTextureFunctions(const Kovan_FontTextureFunctions& functions);

bool Kovan_ChunkLoader_FONT(const Kovan_ChunkHeader& header, int32_t fileIndex);
bool Kovan_ChunkLoader_FNTK(const Kovan_ChunkHeader& header, int32_t fileIndex);
