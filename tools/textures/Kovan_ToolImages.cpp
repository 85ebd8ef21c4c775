/*
 * Builds the blob shadow by overwriting a solid image with opaque grey taken from each pixel's
 * distance to the centre.
 */
#include "tools/textures/Kovan_ToolImages.h"

#include <cmath>

Kovan_TextureImage Kovan_ToolImages_BlobShadow() {
  constexpr uint32_t kSize = 64;
  Kovan_TextureImage image = Kovan_TextureImage_Solid(kSize, kSize, 0xFFFFFFFFu);
  for (uint32_t y = 0; y < kSize; ++y) {
    for (uint32_t x = 0; x < kSize; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2.0f - 1.0f;
      const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2.0f - 1.0f;
      const float distance = std::sqrt(dx * dx + dy * dy);
      // The four central pixels lie about 0.022 out and get 68; from distance 1 outwards grey
      // stays 255.
      const uint32_t grey = distance >= 1.0f ? 255 : static_cast<uint32_t>(64.0f + 191.0f * distance);
      image.m_auPixels[static_cast<size_t>(y) * kSize + x] = 0xFF000000u | grey * 0x010101u;
    }
  }
  return image;
}
