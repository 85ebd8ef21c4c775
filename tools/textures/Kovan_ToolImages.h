#pragma once
// The engine's own tool images that the sample content carries: the debug text font
// (256 x 256, a 16 x 16 grid of 16-pixel cells, one per character code; every printable
// character is a 10 x 14 pattern of opaque white pixels on transparent black at the
// cell's texel 1, 1) and the round blob shadow.

#include <cstdint>

#include "tools/textures/Kovan_TextureWriter.h"

Kovan_TextureImage Kovan_ToolImages_DebugFont();
// Whether pixel (x, y) of character `code`'s 10 x 14 glyph is set.
bool Kovan_ToolImages_GlyphPixel(uint8_t code, uint32_t x, uint32_t y);
// A 64 x 64 disc, dark grey at its centre fading to white at its rim (the shadow is
// drawn by multiplying).
Kovan_TextureImage Kovan_ToolImages_BlobShadow();
