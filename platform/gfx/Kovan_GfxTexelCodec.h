#pragma once
// Texel formats of the software graphics device that need more than a byte copy: the
// packed 16-bit RGB and the three block-compressed (DXT) formats. Decoding gives the
// A8R8G8B8 word every sampler and loader works in; the DXT3 encoder is what the texture
// loader uses when it is asked to store an image in that format.

#include <cstddef>
#include <cstdint>

#include "platform/gfx/Kovan_D3D9Types.h"

// The A8R8G8B8 word of texel (x, y) of a level stored in `format` with `pitch` bytes per
// row (per row of 4 x 4 blocks for the DXT formats); A8 reads as black with that alpha, L8
// as an opaque grey, A16B16G16R16F with each channel clamped to 0..1. Formats without a decoder give opaque white. The caller keeps x and y
// inside the level.
uint32_t Kovan_GfxTexel_Fetch(D3DFORMAT format, const uint8_t* bits, size_t pitch, uint32_t x, uint32_t y);

// Whether the loader can store the format (Kovan_GfxTexel_Fetch decodes each of them).
bool Kovan_GfxTexel_CanDecode(D3DFORMAT format);

// The four colours of a DXT colour block from its two 5:6:5 endpoints. `threeColour`
// selects DXT1's mode for c0 <= c1 (third colour the midpoint, fourth transparent black).
void Kovan_GfxTexel_BlockPalette(uint16_t c0, uint16_t c1, bool threeColour, uint32_t palette[4]);
// The 5:6:5 word of an ARGB colour (rounded) and back (bits replicated into the low ones).
uint16_t Kovan_GfxTexel_To565(uint32_t argb);
uint32_t Kovan_GfxTexel_From565(uint16_t rgb);

// One DXT colour block (endpoints c0 >= c1, two-bit indices) for 16 ARGB texels in row
// order; the block reads the same under DXT1, DXT3 and DXT5.
void Kovan_GfxTexel_EncodeColourBlock(const uint32_t texels[16], uint8_t block[8]);

// Stores a width x height A8R8G8B8 image (`pixels`, tightly packed rows) in `format`
// (A8R8G8B8, X8R8G8B8, R5G6B5 or DXT3) into `destination` with `pitch` bytes per row
// (per block row for DXT3); false for a format it cannot write.
bool Kovan_GfxTexel_Encode(D3DFORMAT format, const uint32_t* pixels, uint32_t width, uint32_t height,
                           uint8_t* destination, size_t pitch);
