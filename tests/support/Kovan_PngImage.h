#pragma once
// Screens as PNG files (libpng's simplified interface): reviewed reference images are
// read from the tree and what a test saw is written beside its output.

#include <png.h>

#include <string>
#include <vector>

#include "tools/fonts/Kovan_ScreenImage.h"

// False when the file is missing or no PNG.
inline bool Kovan_PngImage_Read(const std::string& path, Kovan_ScreenImage* image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
  png.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png), 0);
  const bool read = png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr) != 0;
  png_image_free(&png);
  if (!read) return false;
  *image = Kovan_ScreenImage_Make(png.width, png.height, 0);
  for (size_t i = 0; i < image->m_auPixels.size(); ++i)
    image->m_auPixels[i] = uint32_t{rgb[i * 3]} << 16 | uint32_t{rgb[i * 3 + 1]} << 8 | rgb[i * 3 + 2];
  return true;
}

inline bool Kovan_PngImage_Write(const Kovan_ScreenImage& image, const std::string& path) {
  std::vector<uint8_t> rgb(image.m_auPixels.size() * 3);
  for (size_t i = 0; i < image.m_auPixels.size(); ++i) {
    rgb[i * 3] = static_cast<uint8_t>(image.m_auPixels[i] >> 16);
    rgb[i * 3 + 1] = static_cast<uint8_t>(image.m_auPixels[i] >> 8);
    rgb[i * 3 + 2] = static_cast<uint8_t>(image.m_auPixels[i]);
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = image.m_uWidth;
  png.height = image.m_uHeight;
  png.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}
