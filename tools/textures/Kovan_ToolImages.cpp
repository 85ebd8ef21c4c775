#include "tools/textures/Kovan_ToolImages.h"

#include <cmath>

namespace {

constexpr uint32_t kFontSize = 256, kCell = 16, kGlyphWidth = 10, kGlyphHeight = 14;

// A printable character's glyph: a frame-less pattern picked from the code, so each
// character looks different and a wrong cell shows in a pixel test.
uint32_t GlyphRowBits(uint8_t code, uint32_t row) {
  uint32_t value = code * 2654435761u + row * 40503u;
  value ^= value >> 13;
  value *= 0x5bd1e995u;
  value ^= value >> 15;
  return value & ((1u << kGlyphWidth) - 1);
}

}  // namespace

bool Kovan_ToolImages_GlyphPixel(uint8_t code, uint32_t x, uint32_t y) {
  if (code <= 32 || code >= 127 || x >= kGlyphWidth || y >= kGlyphHeight) return false;
  return ((GlyphRowBits(code, y) >> x) & 1) != 0;
}

Kovan_TextureImage Kovan_ToolImages_DebugFont() {
  Kovan_TextureImage image = Kovan_TextureImage_Solid(kFontSize, kFontSize, 0x00000000);
  for (uint32_t code = 0; code < 256; ++code) {
    const uint32_t left = (code & 15) * kCell + 1, top = (code >> 4) * kCell + 1;
    for (uint32_t y = 0; y < kGlyphHeight; ++y)
      for (uint32_t x = 0; x < kGlyphWidth; ++x)
        if (Kovan_ToolImages_GlyphPixel(static_cast<uint8_t>(code), x, y))
          image.m_auPixels[static_cast<size_t>(top + y) * kFontSize + left + x] = 0xFFFFFFFFu;
  }
  return image;
}

Kovan_TextureImage Kovan_ToolImages_BlobShadow() {
  constexpr uint32_t kSize = 64;
  Kovan_TextureImage image = Kovan_TextureImage_Solid(kSize, kSize, 0xFFFFFFFFu);
  for (uint32_t y = 0; y < kSize; ++y) {
    for (uint32_t x = 0; x < kSize; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2.0f - 1.0f;
      const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2.0f - 1.0f;
      const float distance = std::sqrt(dx * dx + dy * dy);
      const uint32_t grey = distance >= 1.0f ? 255 : static_cast<uint32_t>(64.0f + 191.0f * distance);
      image.m_auPixels[static_cast<size_t>(y) * kSize + x] = 0xFF000000u | grey * 0x010101u;
    }
  }
  return image;
}
