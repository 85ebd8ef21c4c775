/*
 * Converts single texels from their stored formats to A8R8G8B8 words, and whole images the other
 * way. A fetch from a block format finds the 4 x 4 block, rebuilds its palette and picks one
 * entry, keeping nothing between calls. Encoding to DXT3 gathers sixteen texels, packs their
 * alpha, then fits a colour block. Encoder and decoder build palettes with the same function, so
 * indices are chosen against the colours that a fetch will return.
 */
#include "platform/gfx/Kovan_GfxTexelCodec.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/Kovan_GfxHalf.h"

namespace {

// Assembled byte by byte, low byte first, so neither the alignment of the pointer nor the byte
// order of the host matters.
uint16_t ReadHalf(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t ReadWord(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
void WriteHalf(uint8_t* p, uint16_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}
void WriteWord(uint8_t* p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t Channel(uint32_t argb, int shift) { return (argb >> shift) & 0xFF; }
uint32_t MakeArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

// Mixes two colours (a x wa + b x wb) / (wa + wb) channel by channel, truncating.
uint32_t Mix(uint32_t a, uint32_t b, uint32_t wa, uint32_t wb) {
  uint32_t out = 0;
  // The alpha byte is mixed like the others, so two opaque colours stay opaque. With weights 2 and
  // 1, channels 255 and 0 give 510 / 3 = 170.
  for (int shift = 0; shift < 32; shift += 8)
    out |= ((Channel(a, shift) * wa + Channel(b, shift) * wb) / (wa + wb)) << shift;
  return out;
}

// The 16 two-bit indices of a colour block decode to the palette.
uint32_t BlockColour(const uint8_t* block, bool dxt1, uint32_t texel) {
  const uint16_t c0 = ReadHalf(block);
  const uint16_t c1 = ReadHalf(block + 2);
  uint32_t palette[4];
  // Only DXT1 reads the order of the endpoints as a mode switch; the other formats use four
  // colours whichever endpoint is larger.
  Kovan_GfxTexel_BlockPalette(c0, c1, dxt1 && c0 <= c1, palette);
  const uint32_t indices = ReadWord(block + 4);
  return palette[(indices >> (2 * texel)) & 3];
}

// DXT5's alpha block: two endpoints and sixteen three-bit indices.
uint32_t InterpolatedAlpha(const uint8_t* block, uint32_t texel) {
  const uint32_t a0 = block[0], a1 = block[1];
  uint64_t bits = 0;
  // Three-bit indices straddle bytes (texel 2 takes bits 6 to 8), so all 48 bits are gathered
  // before shifting.
  for (int i = 0; i < 6; ++i) bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
  const uint32_t index = static_cast<uint32_t>(bits >> (3 * texel)) & 7;
  if (index == 0) return a0;
  if (index == 1) return a1;
  // With a0 above a1, the six other indices step between the endpoints in sevenths: 255 and 0 at
  // index 2 give 1530 / 7 = 218. Otherwise indices 2 to 5 step in fifths, and 6 and 7 are fixed at
  // 0 and 255.
  if (a0 > a1) return ((8 - index) * a0 + (index - 1) * a1) / 7;
  if (index == 6) return 0;
  if (index == 7) return 255;
  return ((6 - index) * a0 + (index - 1) * a1) / 5;
}

uint32_t FetchBlock(D3DFORMAT format, const uint8_t* bits, size_t pitch, uint32_t x, uint32_t y) {
  const size_t blockBytes = format == D3DFMT_DXT1 ? 8 : 16;
  // Here pitch spans a row of blocks, not of texels. Texel (5, 6) lies in block column 1 of block
  // row 1, as texel 2 * 4 + 1 = 9 within it.
  const uint8_t* block = bits + (y / 4) * pitch + (x / 4) * blockBytes;
  const uint32_t texel = (y % 4) * 4 + (x % 4);
  if (format == D3DFMT_DXT1) return BlockColour(block, true, texel);
  // In the 16-byte formats the alpha block comes first and the colour block second; the palette's
  // own alpha is masked off to make room for it.
  const uint32_t rgb = BlockColour(block + 8, false, texel) & 0x00FFFFFF;
  if (format == D3DFMT_DXT3) {
    // Each row of four texels has its alpha in one 16-bit word. Multiplying by 17 spreads 0..15
    // over 0..255 exactly, so 8 becomes 136.
    const uint32_t nibble = (ReadHalf(block + 2 * (texel / 4)) >> (4 * (texel % 4))) & 0xF;
    return ((nibble * 17) << 24) | rgb;
  }
  return (InterpolatedAlpha(block, texel) << 24) | rgb;
}

uint32_t SquaredDistance(uint32_t a, uint32_t b) {
  uint32_t sum = 0;
  // Stops before bit 24, so alpha plays no part in how far apart two colours are.
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = static_cast<int>(Channel(a, shift)) - static_cast<int>(Channel(b, shift));
    sum += static_cast<uint32_t>(d * d);
  }
  return sum;
}

// One DXT3 block of the texels (x0..x0+3, y0..y0+3), clamped to the image at its edges.
void EncodeDxt3Block(const uint32_t* pixels, uint32_t width, uint32_t height, uint32_t x0, uint32_t y0,
                     uint8_t* block) {
  uint32_t texels[16];
  for (uint32_t i = 0; i < 16; ++i) {
    // Texels beyond the right or bottom edge repeat the last column or row: in an image 6 wide,
    // the block at x0 = 4 reads columns 4, 5, 5, 5.
    const uint32_t x = std::min(x0 + i % 4, width - 1), y = std::min(y0 + i / 4, height - 1);
    texels[i] = pixels[static_cast<size_t>(y) * width + x];
  }
  uint8_t alpha[8] = {};
  for (uint32_t i = 0; i < 16; ++i) {
    // Rounds to the nearest of sixteen levels: 128 gives 2047 / 255 = 8, which decodes as 136.
    const uint32_t nibble = (Channel(texels[i], 24) * 15 + 127) / 255;
    alpha[i / 2] |= static_cast<uint8_t>(nibble << (4 * (i % 2)));
  }
  std::memcpy(block, alpha, 8);
  Kovan_GfxTexel_EncodeColourBlock(texels, block + 8);
}

}  // namespace

// The colour endpoints are the two texels farthest apart, so blocks of one or two
// colours that 5:6:5 can hold come out exact.
void Kovan_GfxTexel_EncodeColourBlock(const uint32_t texels[16], uint8_t block[8]) {
  // If all the texels share one colour no distance exceeds zero, and both endpoints stay texel 0.
  int first = 0, second = 0;
  uint32_t widest = 0;
  for (int i = 0; i < 16; ++i) {
    for (int j = i + 1; j < 16; ++j) {
      const uint32_t distance = SquaredDistance(texels[i], texels[j]);
      if (distance > widest) {
        widest = distance;
        first = i;
        second = j;
      }
    }
  }
  uint16_t c0 = Kovan_GfxTexel_To565(texels[first]);
  uint16_t c1 = Kovan_GfxTexel_To565(texels[second]);
  // The larger endpoint goes first because DXT1 would otherwise read the block in its three-colour
  // mode. Swapping before the palette is built means the indices need no remapping.
  if (c0 < c1) std::swap(c0, c1);
  uint32_t palette[4];
  Kovan_GfxTexel_BlockPalette(c0, c1, false, palette);
  uint32_t indices = 0;
  // With c0 == c1 the block is one colour; index 0 keeps DXT1's four-colour reading.
  for (int i = 0; i < 16 && c0 != c1; ++i) {
    // The comparison is strict, so on a tie the lower index wins.
    uint32_t best = 0;
    for (uint32_t p = 1; p < 4; ++p)
      if (SquaredDistance(texels[i], palette[p]) < SquaredDistance(texels[i], palette[best])) best = p;
    indices |= best << (2 * i);
  }
  WriteHalf(block, c0);
  WriteHalf(block + 2, c1);
  WriteWord(block + 4, indices);
}

// Adding 127 before the division rounds to nearest: a red of 200 gives 6327 / 255 = 24. Alpha is
// dropped.
uint16_t Kovan_GfxTexel_To565(uint32_t argb) {
  const uint32_t r = (Channel(argb, 16) * 31 + 127) / 255;
  const uint32_t g = (Channel(argb, 8) * 63 + 127) / 255;
  const uint32_t b = (Channel(argb, 0) * 31 + 127) / 255;
  return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

// Copying the high bits into the low ones makes full intensity reach 255: a five-bit 31 gives 248
// | 7, and 24 gives 192 | 6 = 198.
uint32_t Kovan_GfxTexel_From565(uint16_t rgb) {
  const uint32_t r = (rgb >> 11) & 31, g = (rgb >> 5) & 63, b = rgb & 31;
  return MakeArgb(255, (r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2));
}

void Kovan_GfxTexel_BlockPalette(uint16_t c0, uint16_t c1, bool threeColour, uint32_t palette[4]) {
  palette[0] = Kovan_GfxTexel_From565(c0);
  palette[1] = Kovan_GfxTexel_From565(c1);
  if (threeColour) {
    palette[2] = Mix(palette[0], palette[1], 1, 1);
    palette[3] = 0;
  } else {
    palette[2] = Mix(palette[0], palette[1], 2, 1);
    palette[3] = Mix(palette[0], palette[1], 1, 2);
  }
}

// Narrower than what a fetch handles: A8, L8 and A16B16G16R16F can be fetched but answer false
// here.
bool Kovan_GfxTexel_CanDecode(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_DXT1:
    case D3DFMT_DXT3:
    case D3DFMT_DXT5:
      return true;
    default:
      return false;
  }
}

uint32_t Kovan_GfxTexel_Fetch(D3DFORMAT format, const uint8_t* bits, size_t pitch, uint32_t x, uint32_t y) {
  switch (format) {
    case D3DFMT_A8R8G8B8:
      return ReadWord(bits + y * pitch + x * 4);
    case D3DFMT_X8R8G8B8:
      // The top byte of this format carries no alpha, so whatever is stored there is overridden
      // with opaque.
      return ReadWord(bits + y * pitch + x * 4) | 0xFF000000u;
    case D3DFMT_R5G6B5:
      return Kovan_GfxTexel_From565(ReadHalf(bits + y * pitch + x * 2));
    case D3DFMT_A8:
      return static_cast<uint32_t>(bits[y * pitch + x]) << 24;
    case D3DFMT_L8: {
      const uint32_t level = bits[y * pitch + x];
      return MakeArgb(255, level, level, level);
    }
    case D3DFMT_DXT1:
    case D3DFMT_DXT3:
    case D3DFMT_DXT5:
      return FetchBlock(format, bits, pitch, x, y);
    case D3DFMT_A16B16G16R16F:
      return Kovan_Gfx_HalfTexelWord(bits + y * pitch + x * kKovanGfxHalfTexelBytes);
    default:
      return 0xFFFFFFFFu;
  }
}

bool Kovan_GfxTexel_Encode(D3DFORMAT format, const uint32_t* pixels, uint32_t width, uint32_t height,
                           uint8_t* destination, size_t pitch) {
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
      for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
          WriteWord(destination + y * pitch + x * 4, pixels[static_cast<size_t>(y) * width + x]);
      return true;
    case D3DFMT_R5G6B5:
      for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
          WriteHalf(destination + y * pitch + x * 2, Kovan_GfxTexel_To565(pixels[static_cast<size_t>(y) * width + x]));
      return true;
    case D3DFMT_DXT3:
      // Block counts round up, so an image 6 x 6 fills 2 x 2 blocks and the destination needs room
      // for the partial ones.
      for (uint32_t by = 0; by < (height + 3) / 4; ++by)
        for (uint32_t bx = 0; bx < (width + 3) / 4; ++bx)
          EncodeDxt3Block(pixels, width, height, bx * 4, by * 4, destination + by * pitch + bx * 16);
      return true;
    default:
      return false;
  }
}
