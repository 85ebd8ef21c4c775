/*
 * Composes a screen in memory by blending rectangles and glyph cells into an RGB pixel array, then
 * counts where another screen departs from it. Text drawing walks a pen through the string, taking
 * each glyph's coverage from the font builder, and every pixel ends in Kovan_ScreenImage_Blend,
 * which does the clipping. Comparison works per colour channel with a tolerance and can mark the
 * failing pixels in a second image.
 */
#include "tools/fonts/Kovan_ScreenImage.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// The result points into the design, so it holds only while the design's pages are unchanged. The
// first page with the character wins.
const Kovan_FontDesignGlyph* FindGlyph(const Kovan_FontDesign& design, char16_t character) {
  for (const Kovan_FontDesignPage& page : design.m_axPages) {
    for (const Kovan_FontDesignGlyph& glyph : page.m_axGlyphs) {
      if (glyph.m_uCharacter == character) return &glyph;
    }
  }
  return nullptr;
}

int32_t Kerning(const Kovan_FontDesign& design, char16_t first, char16_t second) {
  for (const Kovan_FontKerningPair& pair : design.m_axKerning) {
    if (pair.m_uFirst == first && pair.m_uSecond == second) return pair.m_iAmount;
  }
  return 0;
}

uint32_t Channel(uint32_t value, int shift) { return (value >> shift) & 0xFF; }

// The device's default alpha test passes what is above this.
constexpr uint32_t kAlphaReference = 10;

// The colour at the glyph pixel's coverage: its alpha scaled, as the texture's alpha
// modulates the quad's colour; the faintest edges fail the alpha test.
void BlendGlyphPixel(Kovan_ScreenImage& image, int32_t x, int32_t y, uint32_t argb, uint8_t coverage) {
  // Adding 127 rounds the division to nearest. For a colour alpha of 128, a coverage of 17 gives
  // (2176 + 127) / 255 = 9, which the test below drops; at alpha 255 it gives 17 and is drawn.
  const uint32_t alpha = (Channel(argb, 24) * coverage + 127) / 255;
  if (alpha <= kAlphaReference) return;
  Kovan_ScreenImage_Blend(image, x, y, (argb & 0x00FFFFFF) | alpha << 24);
}

}  // namespace

Kovan_ScreenImage Kovan_ScreenImage_Make(uint32_t width, uint32_t height, uint32_t rgb) {
  Kovan_ScreenImage image;
  image.m_uWidth = width, image.m_uHeight = height;
  image.m_auPixels.assign(static_cast<size_t>(width) * height, rgb & 0x00FFFFFF);
  return image;
}

void Kovan_ScreenImage_Blend(Kovan_ScreenImage& image, int32_t x, int32_t y, uint32_t argb) {
  // Drawing code relies on this clipping and passes coordinates beyond any edge.
  if (x < 0 || y < 0 || x >= static_cast<int32_t>(image.m_uWidth) || y >= static_cast<int32_t>(image.m_uHeight)) return;
  uint32_t& pixel = image.m_auPixels[static_cast<size_t>(y) * image.m_uWidth + static_cast<uint32_t>(x)];
  const uint32_t alpha = Channel(argb, 24);
  uint32_t out = 0;
  // Only the three colour channels are blended, so the top byte stays 0 as the pixel format wants.
  // White at alpha 128 over black gives (255 * 128 + 127) / 255 = 128 in each.
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t blended = (Channel(argb, shift) * alpha + Channel(pixel, shift) * (255 - alpha) + 127) / 255;
    out |= blended << shift;
  }
  pixel = out;
}

void Kovan_ScreenImage_FillRect(Kovan_ScreenImage& image, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                uint32_t argb) {
  // Right and bottom are exclusive, so an empty or reversed rectangle draws nothing.
  for (int32_t y = top; y < bottom; ++y)
    for (int32_t x = left; x < right; ++x) Kovan_ScreenImage_Blend(image, x, y, argb);
}

int32_t Kovan_ScreenImage_DrawText(Kovan_ScreenImage& image, const Kovan_FontDesign& design, const std::u16string& text,
                                   int32_t x, int32_t y, uint32_t argb) {
  for (size_t i = 0; i < text.size(); ++i) {
    const Kovan_FontDesignGlyph* glyph = FindGlyph(design, text[i]);
    // A character that the design lacks draws nothing and does not move the pen.
    if (glyph == nullptr) continue;
    for (uint32_t row = 0; row < design.m_uHeight; ++row)
      for (uint32_t column = 0; column < glyph->m_uWidth; ++column)
        BlendGlyphPixel(image, x + static_cast<int32_t>(column), y + static_cast<int32_t>(row), argb,
                        Kovan_FontBuilder_GlyphCoverage(design, text[i], column, row));
    x += static_cast<int32_t>(glyph->m_uWidth);
    if (i + 1 < text.size()) x += Kerning(design, text[i], text[i + 1]);
  }
  return x;
}

float Kovan_ScreenImage_DrawTextScaled(Kovan_ScreenImage& image, const Kovan_FontDesign& design,
                                       const std::u16string& text, float x, float y, float size, uint32_t argb,
                                       double biasAcross, double biasDown) {
  for (size_t i = 0; i < text.size(); ++i) {
    const Kovan_FontDesignGlyph* glyph = FindGlyph(design, text[i]);
    if (glyph == nullptr) continue;
    // The quad starts half a pixel before the pen, so pixel centres fall inside cell pixels rather
    // than on their edges. With a pen at 10, size 1 and width 6 it spans 9.5 to 15.5: columns 10
    // to 15 sample u from 0.5 to 5.5, which are cell columns 0 to 5.
    const double left = static_cast<double>(x) - 0.5, top = static_cast<double>(y) - 0.5;
    const double right = left + glyph->m_uWidth * static_cast<double>(size);
    const double bottom = top + design.m_uHeight * static_cast<double>(size);
    for (auto row = static_cast<int32_t>(std::ceil(top)); row < bottom; ++row) {
      for (auto column = static_cast<int32_t>(std::ceil(left)); column < right; ++column) {
        const double u = (column - left) / size + biasAcross, v = (row - top) / size + biasDown;
        // A negative bias can push a sample before the cell. The cast would truncate it to 0 and
        // show the first column or row, so it is skipped.
        if (u < 0.0 || v < 0.0) continue;
        const uint8_t coverage =
            Kovan_FontBuilder_GlyphCoverage(design, text[i], static_cast<uint32_t>(u), static_cast<uint32_t>(v));
        BlendGlyphPixel(image, column, row, argb, coverage);
      }
    }
    x += static_cast<float>(glyph->m_uWidth) * size;
    if (i + 1 < text.size()) x += static_cast<float>(Kerning(design, text[i], text[i + 1])) * size;
  }
  return x;
}

int32_t Kovan_ScreenImage_TextWidth(const Kovan_FontDesign& design, const std::u16string& text) {
  // An image of no size clips everything, so only the pen moves and the width matches what drawing
  // would use.
  Kovan_ScreenImage none;
  return Kovan_ScreenImage_DrawText(none, design, text, 0, 0, 0);
}

namespace {

bool Differs(uint32_t expected, uint32_t actual, int32_t tolerance) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int32_t a = static_cast<int32_t>(Channel(expected, shift)), b = static_cast<int32_t>(Channel(actual, shift));
    // The tolerance itself still passes: with 2, the values 100 and 102 match while 100 and 103
    // differ.
    if (std::abs(a - b) > tolerance) return true;
  }
  return false;
}

bool SameSize(const Kovan_ScreenImage& a, const Kovan_ScreenImage& b) {
  return a.m_uWidth == b.m_uWidth && a.m_uHeight == b.m_uHeight;
}

}  // namespace

uint32_t Kovan_ScreenImage_Compare(const Kovan_ScreenImage& expected, const Kovan_ScreenImage& actual,
                                   int32_t tolerance, Kovan_ScreenImage* difference) {
  return Kovan_ScreenImage_CompareAny({expected}, actual, tolerance, difference);
}

uint32_t Kovan_ScreenImage_CompareAny(const std::vector<Kovan_ScreenImage>& accepted, const Kovan_ScreenImage& actual,
                                      int32_t tolerance, Kovan_ScreenImage* difference) {
  for (const Kovan_ScreenImage& image : accepted) {
    // One more than the number of pixels, a count that no comparison of equal sizes can reach; 64
    // x 32 gives 2049. The difference image is left untouched in this case.
    if (!SameSize(image, actual)) return actual.m_uWidth * actual.m_uHeight + 1;
  }
  if (difference != nullptr) *difference = Kovan_ScreenImage_Make(actual.m_uWidth, actual.m_uHeight, 0);
  uint32_t count = 0;
  for (size_t i = 0; i < actual.m_auPixels.size(); ++i) {
    bool matched = false;
    for (const Kovan_ScreenImage& image : accepted) {
      // The choice is made anew for each pixel, so one screen may match different accepted images
      // in different places. An empty list accepts nothing, and every pixel counts.
      matched = matched || !Differs(image.m_auPixels[i], actual.m_auPixels[i], tolerance);
    }
    if (matched) continue;
    ++count;
    if (difference != nullptr) difference->m_auPixels[i] = 0xFFFFFF;
  }
  return count;
}

bool Kovan_ScreenImage_WritePpm(const Kovan_ScreenImage& image, const std::string& path) {
  // Binary mode matters, as text mode on Windows would expand each byte of value 10 in the pixel
  // data. The pointer closes the file on every return.
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (file == nullptr) return false;
  std::fprintf(file.get(), "P6\n%u %u\n255\n", image.m_uWidth, image.m_uHeight);
  for (const uint32_t pixel : image.m_auPixels) {
    const unsigned char rgb[3] = {static_cast<unsigned char>(Channel(pixel, 16)),
                                  static_cast<unsigned char>(Channel(pixel, 8)),
                                  static_cast<unsigned char>(Channel(pixel, 0))};
    if (std::fwrite(rgb, 1, 3, file.get()) != 3) return false;
  }
  return true;
}
