/*
 * Generates test images and serialises them as DDS or BMP bytes, and packs finished DDS files into
 * one streaming file with a record for each. Images hold 32-bit ARGB texels, row by row from the
 * top. The DDS path writes a header from the first face's top level, then sends each level through
 * one encoder that either stores texels directly or cuts them into 4 by 4 blocks. The generators
 * depend on their arguments alone, so equal arguments give equal images.
 */
#include "tools/textures/Kovan_TextureWriter.h"

#include <algorithm>

#include "engine/core/Kovan_Hash.h"
#include "platform/gfx/Kovan_GfxTexelCodec.h"
#include "tools/chunks/Kovan_ChunkWriter.h"

namespace {

constexpr uint32_t kFlagsCapsHeightWidthPixelFormat = 0x1 | 0x2 | 0x4 | 0x1000;
constexpr uint32_t kFlagMipCount = 0x20000;
constexpr uint32_t kCapsTexture = 0x1000, kCapsComplex = 0x8, kCapsMipMap = 0x400000;
constexpr uint32_t kCaps2CubeAllFaces = 0x200 | 0xFC00;

// Each step can be undone, so different inputs never give the same result; 0 stays 0.
uint32_t Mix32(uint32_t value) {
  value ^= value >> 16;
  value *= 0x7feb352dU;
  value ^= value >> 15;
  value *= 0x846ca68bU;
  return value ^ (value >> 16);
}

// Each case must add 28 bytes after the size word, or the caps words that follow would land at the
// wrong offset.
void WritePixelFormat(Kovan_ByteWriter& w, Kovan_DdsLayout layout) {
  w.U32(32);
  switch (layout) {
    case Kovan_DdsLayout::A8R8G8B8:
      w.U32(0x41).U32(0).U32(32).U32(0xFF0000).U32(0xFF00).U32(0xFF).U32(0xFF000000u);
      return;
    case Kovan_DdsLayout::X8R8G8B8:
      w.U32(0x40).U32(0).U32(32).U32(0xFF0000).U32(0xFF00).U32(0xFF).U32(0);
      return;
    case Kovan_DdsLayout::R5G6B5:
      w.U32(0x40).U32(0).U32(16).U32(0xF800).U32(0x7E0).U32(0x1F).U32(0);
      return;
    case Kovan_DdsLayout::DXT1:
    case Kovan_DdsLayout::DXT3:
    case Kovan_DdsLayout::DXT5: {
      const char digit = layout == Kovan_DdsLayout::DXT1 ? '1' : layout == Kovan_DdsLayout::DXT3 ? '3' : '5';
      w.U32(0x4).U8('D').U8('X').U8('T').U8(static_cast<uint8_t>(digit)).Zeros(20);
      return;
    }
  }
}

// The 16 texels of a block, clamped to the image at its edges.
void BlockTexels(const Kovan_TextureImage& image, uint32_t x0, uint32_t y0, uint32_t texels[16]) {
  // In an image 5 wide, the block at x0 = 4 reads column 4 four times over.
  for (uint32_t i = 0; i < 16; ++i)
    texels[i] = image.At(std::min(x0 + i % 4, image.m_uWidth - 1), std::min(y0 + i / 4, image.m_uHeight - 1));
}

void WriteDxt5Alpha(Kovan_ByteWriter& w, const uint32_t texels[16]) {
  uint32_t high = 0, low = 255;
  for (int i = 0; i < 16; ++i) {
    high = std::max(high, texels[i] >> 24);
    low = std::min(low, texels[i] >> 24);
  }
  uint64_t indices = 0;
  // With a single alpha value the indices all stay 0, which selects `high`; this also keeps the
  // division below from dividing by zero.
  if (high != low) {
    for (int i = 0; i < 16; ++i) {
      // Index 0 is `high`, 1 is `low`, 2..7 the six steps between them from `high` down.
      const uint32_t a = texels[i] >> 24;
      // Adding half the range rounds to the nearest step. For high 255, low 0 and alpha 128 it is
      // (127 * 7 + 127) / 255 = 3, stored as index 4.
      const uint32_t step = ((high - a) * 7 + (high - low) / 2) / (high - low);
      const uint64_t index = step == 0 ? 0 : step == 7 ? 1 : step + 1;
      indices |= index << (3 * i);
    }
  }
  w.U8(static_cast<uint8_t>(high)).U8(static_cast<uint8_t>(low));
  // Sixteen 3-bit indices fill 48 bits, written lowest byte first with texel 0 in the lowest bits.
  for (int i = 0; i < 6; ++i) w.U8(static_cast<uint8_t>(indices >> (8 * i)));
}

void WriteLevel(Kovan_ByteWriter& w, Kovan_DdsLayout layout, const Kovan_TextureImage& image) {
  switch (layout) {
    case Kovan_DdsLayout::A8R8G8B8:
      for (uint32_t argb : image.m_auPixels) w.U32(argb);
      return;
    case Kovan_DdsLayout::X8R8G8B8:
      for (uint32_t argb : image.m_auPixels) w.U32(argb & 0x00FFFFFF);
      return;
    case Kovan_DdsLayout::R5G6B5:
      for (uint32_t argb : image.m_auPixels) w.U16(Kovan_GfxTexel_To565(argb));
      return;
    default:
      break;
  }
  // Block counts round up, so a 5 by 3 image takes two blocks and a 1 by 1 level still takes a
  // whole one.
  for (uint32_t by = 0; by < (image.m_uHeight + 3) / 4; ++by) {
    for (uint32_t bx = 0; bx < (image.m_uWidth + 3) / 4; ++bx) {
      uint32_t texels[16];
      BlockTexels(image, bx * 4, by * 4, texels);
      if (layout == Kovan_DdsLayout::DXT3) {
        // Alpha is cut to its top four bits, the earlier texel in the low nibble: alphas 0x80 and
        // 0xFF pack into 0xF8.
        for (int i = 0; i < 16; i += 2)
          w.U8(static_cast<uint8_t>(((texels[i] >> 28) & 0xF) | (((texels[i + 1] >> 28) & 0xF) << 4)));
      } else if (layout == Kovan_DdsLayout::DXT5) {
        WriteDxt5Alpha(w, texels);
      }
      // The colour block comes last: DXT1 has these 8 bytes alone, DXT3 and DXT5 have 8 bytes of
      // alpha in front.
      uint8_t block[8];
      Kovan_GfxTexel_EncodeColourBlock(texels, block);
      for (uint8_t byte : block) w.U8(byte);
    }
  }
}

}  // namespace

Kovan_TextureImage Kovan_TextureImage_Pattern(uint32_t width, uint32_t height, uint32_t seed) {
  Kovan_TextureImage image{width, height, {}};
  image.m_auPixels.resize(static_cast<size_t>(width) * height);
  // Alpha stays at 128 or more: the 2D path's alpha test drops faint texels.
  for (uint32_t i = 0; i < image.m_auPixels.size(); ++i) image.m_auPixels[i] = Mix32(seed * 7919u + i) | 0x80000000u;
  return image;
}

Kovan_TextureImage Kovan_TextureImage_TwoColourBlocks(uint32_t width, uint32_t height, uint32_t seed) {
  Kovan_TextureImage image{width, height, {}};
  image.m_auPixels.resize(static_cast<size_t>(width) * height);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      // The stride of 1024 keeps block numbers distinct for images up to 4096 texels wide.
      const uint32_t block = (y / 4) * 1024 + x / 4;
      const bool second = ((x + y) & 1) != 0;
      const uint32_t colour = Mix32(seed * 131u + block * 2 + (second ? 1 : 0));
      // Gives 8 to 15 times 17, that is 136 to 255. Such values repeat one hex digit, as 9 * 17 =
      // 0x99, so DXT3's four-bit alpha keeps them exactly.
      const uint32_t alpha = (((colour >> 28) & 0x7) + 8) * 17;
      image.m_auPixels[static_cast<size_t>(y) * width + x] = (alpha << 24) | (colour & 0x00FFFFFF);
    }
  }
  return image;
}

Kovan_TextureImage Kovan_TextureImage_Solid(uint32_t width, uint32_t height, uint32_t argb) {
  return Kovan_TextureImage{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, argb)};
}

std::vector<Kovan_TextureImage> Kovan_DdsWriter_PatternChain(uint32_t width, uint32_t height, uint32_t levels,
                                                             uint32_t seed) {
  std::vector<Kovan_TextureImage> chain;
  // Sizes halve and stop at 1, so 8 by 8 with four levels gives 8, 4, 2 and 1. Each level has its
  // own seed, so it is not a shrunken copy of the one above.
  for (uint32_t level = 0; level < levels; ++level) {
    chain.push_back(Kovan_TextureImage_Pattern(width, height, seed + level));
    width = std::max(1u, width / 2);
    height = std::max(1u, height / 2);
  }
  return chain;
}

// The outer list is faces, the inner one levels from largest to smallest. Pass one face or six,
// none of them empty; the header describes the first face alone, so the others must match its
// sizes and level count.
Kovan_Bytes Kovan_DdsWriter_Write(Kovan_DdsLayout layout, const std::vector<std::vector<Kovan_TextureImage>>& faces) {
  const Kovan_TextureImage& top = faces.front().front();
  const uint32_t levels = static_cast<uint32_t>(faces.front().size());
  const bool cube = faces.size() == 6;
  Kovan_ByteWriter w;
  w.U8('D').U8('D').U8('S').U8(' ');
  w.U32(124).U32(kFlagsCapsHeightWidthPixelFormat | (levels > 1 ? kFlagMipCount : 0));
  w.U32(top.m_uHeight).U32(top.m_uWidth).U32(0).U32(0).U32(levels > 1 ? levels : 0);
  w.Zeros(44);
  WritePixelFormat(w, layout);
  const bool complex = levels > 1 || cube;
  w.U32(kCapsTexture | (complex ? kCapsComplex : 0) | (levels > 1 ? kCapsMipMap : 0));
  w.U32(cube ? kCaps2CubeAllFaces : 0).U32(0).U32(0).U32(0);
  // A cube stores the whole level chain of one face before the next face begins.
  for (const auto& face : faces)
    for (const Kovan_TextureImage& level : face) WriteLevel(w, layout, level);
  return w.Bytes();
}

Kovan_Bytes Kovan_BmpWriter_Write(const Kovan_TextureImage& image, uint32_t bitsPerPixel, bool bottomUp) {
  const uint32_t bytesPerPixel = bitsPerPixel / 8;
  // BMP rows are padded to a multiple of four bytes: 3 pixels at 24 bits are 9 bytes, stored as
  // 12.
  const uint32_t rowBytes = (image.m_uWidth * bytesPerPixel + 3) & ~3u;
  const uint32_t pixelBytes = rowBytes * image.m_uHeight;
  Kovan_ByteWriter w;
  w.U8('B').U8('M').U32(54 + pixelBytes).U32(0).U32(54);
  w.U32(40).I32(static_cast<int32_t>(image.m_uWidth));
  // A negative height tells the reader that the rows run from the top down.
  w.I32(bottomUp ? static_cast<int32_t>(image.m_uHeight) : -static_cast<int32_t>(image.m_uHeight));
  w.U16(1).U16(static_cast<uint16_t>(bitsPerPixel)).U32(0).U32(pixelBytes).U32(2835).U32(2835).U32(0).U32(0);
  for (uint32_t row = 0; row < image.m_uHeight; ++row) {
    const uint32_t y = bottomUp ? image.m_uHeight - 1 - row : row;
    for (uint32_t x = 0; x < image.m_uWidth; ++x) {
      const uint32_t argb = image.At(x, y);
      // Lowest byte first puts the channels in the order blue, green, red.
      w.U8(static_cast<uint8_t>(argb)).U8(static_cast<uint8_t>(argb >> 8)).U8(static_cast<uint8_t>(argb >> 16));
      if (bytesPerPixel == 4) w.U8(static_cast<uint8_t>(argb >> 24));
    }
    w.Zeros(rowBytes - image.m_uWidth * bytesPerPixel);
  }
  return w.Bytes();
}

const Kovan_StreamRecordDesc& Kovan_StreamFileWriter::Add(const std::string& name, const Kovan_Bytes& dds) {
  Kovan_StreamRecordDesc record;
  record.m_sName = name;
  record.m_uNameHash = Kovan_Hash_NameNoExtension(name.c_str());
  // Taken before the bytes are appended, so it is where this file starts. Files follow each other
  // without padding: after a first file of 168 bytes the next begins at 168.
  record.m_uOffset = static_cast<uint32_t>(m_xBytes.size());
  record.m_uSize = static_cast<uint32_t>(dds.size());
  m_xBytes.insert(m_xBytes.end(), dds.begin(), dds.end());
  m_axRecords.push_back(record);
  // Refers into the record list, so treat it as good only until the next Add.
  return m_axRecords.back();
}
