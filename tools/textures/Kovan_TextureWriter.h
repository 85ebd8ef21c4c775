#pragma once
// Writers of the image files the texture loader reads: DDS (2D or cube, any number of
// mip levels, A8R8G8B8, X8R8G8B8, R5G6B5 or DXT1/3/5) and BMP (24 or 32 bits, rows
// bottom-up or top-down), and the level's texture streaming file (DDS blobs one after
// another, with the record of each). Images are ARGB words, rows top-down.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/container/Kovan_ContainerWriter.h"

struct Kovan_TextureImage {
  uint32_t m_uWidth = 0;
  uint32_t m_uHeight = 0;
  std::vector<uint32_t> m_auPixels;  // ARGB, row by row from the top

  uint32_t At(uint32_t x, uint32_t y) const { return m_auPixels[static_cast<size_t>(y) * m_uWidth + x]; }
};

// A deterministic image of distinct colours: every pixel differs from its neighbours,
// alpha included (128 or more), so a misplaced row or channel shows.
Kovan_TextureImage Kovan_TextureImage_Pattern(uint32_t width, uint32_t height, uint32_t seed);
// An image whose every 4 x 4 block holds two colours only (so DXT keeps it exactly, up to
// 5:6:5 rounding) and whose alpha is a multiple of 17 from 136 up (exact in DXT3's four
// bits, and never dropped by the alpha test).
Kovan_TextureImage Kovan_TextureImage_TwoColourBlocks(uint32_t width, uint32_t height, uint32_t seed);
Kovan_TextureImage Kovan_TextureImage_Solid(uint32_t width, uint32_t height, uint32_t argb);

enum class Kovan_DdsLayout { A8R8G8B8, X8R8G8B8, R5G6B5, DXT1, DXT3, DXT5 };

// A DDS of the faces (1, or 6 for a cube map), each a list of its mip levels from the
// largest; every face must have the same sizes. Levels after the first should halve.
Kovan_Bytes Kovan_DdsWriter_Write(Kovan_DdsLayout layout, const std::vector<std::vector<Kovan_TextureImage>>& faces);
// One face with `levels` levels: the image and halved patterns under it.
std::vector<Kovan_TextureImage> Kovan_DdsWriter_PatternChain(uint32_t width, uint32_t height, uint32_t levels,
                                                             uint32_t seed);

// Header fields, for tests that make a file hostile by changing one of them.
constexpr size_t Kovan_Dds_HeightOffset = 12;
constexpr size_t Kovan_Dds_WidthOffset = 16;
constexpr size_t Kovan_Dds_MipCountOffset = 28;
constexpr size_t Kovan_Dds_FourCCOffset = 84;
constexpr size_t Kovan_Dds_Caps2Offset = 112;

Kovan_Bytes Kovan_BmpWriter_Write(const Kovan_TextureImage& image, uint32_t bitsPerPixel, bool bottomUp);

// The level's streaming file: textures appended one after another.
struct Kovan_StreamRecordDesc {
  std::string m_sName;
  uint32_t m_uNameHash = 0;  // Kovan_Hash_NameNoExtension of the name
  uint32_t m_uOffset = 0;
  uint32_t m_uSize = 0;
};
class Kovan_StreamFileWriter {
 public:
  // Appends the texture's data; returns its record.
  const Kovan_StreamRecordDesc& Add(const std::string& name, const Kovan_Bytes& dds);
  const std::vector<Kovan_StreamRecordDesc>& Records() const { return m_axRecords; }
  const Kovan_Bytes& Bytes() const { return m_xBytes; }

 private:
  std::vector<Kovan_StreamRecordDesc> m_axRecords;
  Kovan_Bytes m_xBytes;
};
