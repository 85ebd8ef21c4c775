#pragma once
// Expected screens for pixel tests, composed independently of the renderer: solid and
// blended rectangles, and texts of a font design drawn glyph by glyph from the builder's
// cells (its patterns or rasterised coverage) at whole-pixel pens (source alpha, scaled
// by the coverage, over what lies below, as the 2D batch blends, and dropped where the
// device's default alpha test fails it). A composed screen is compared with a read-back one; the difference, the
// reference and the actual screen can be written as binary PPM files for review.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/fonts/Kovan_FontBuilder.h"

struct Kovan_ScreenImage {
  uint32_t m_uWidth = 0, m_uHeight = 0;
  std::vector<uint32_t> m_auPixels;  // 0x00RRGGBB, row by row

  uint32_t At(uint32_t x, uint32_t y) const { return m_auPixels[static_cast<size_t>(y) * m_uWidth + x]; }
};

Kovan_ScreenImage Kovan_ScreenImage_Make(uint32_t width, uint32_t height, uint32_t rgb);
// ARGB over the pixel; outside the image nothing happens.
void Kovan_ScreenImage_Blend(Kovan_ScreenImage& image, int32_t x, int32_t y, uint32_t argb);
void Kovan_ScreenImage_FillRect(Kovan_ScreenImage& image, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                uint32_t argb);
// The text's glyphs from the pen (left, top of the line), with the design's widths and
// kerning pairs; '\n' is not handled (one line). Returns the pen's x at the end.
int32_t Kovan_ScreenImage_DrawText(Kovan_ScreenImage& image, const Kovan_FontDesign& design, const std::u16string& text,
                                   int32_t x, int32_t y, uint32_t argb);
// The same at any pen and size, as a point-sampling device shows glyph quads placed half
// a pixel up and left of the pen (so a whole-pixel pen at size 1 shows the bitmap): each
// pixel whose centre lies in a glyph's quad takes the cell pixel under that centre.
// A centre exactly on the edge between two cell pixels may show either: the biases
// (small fractions of a cell pixel, + or -, across and down) pick the later or the
// earlier one. Returns the pen's x at the end.
float Kovan_ScreenImage_DrawTextScaled(Kovan_ScreenImage& image, const Kovan_FontDesign& design,
                                       const std::u16string& text, float x, float y, float size, uint32_t argb,
                                       double biasAcross = 0.0, double biasDown = 0.0);
// The pixel width of the text in the design, kerning included.
int32_t Kovan_ScreenImage_TextWidth(const Kovan_FontDesign& design, const std::u16string& text);
// Pixels whose red, green or blue differ by more than `tolerance`; `difference` (may be
// null) gets them white on black.
uint32_t Kovan_ScreenImage_Compare(const Kovan_ScreenImage& expected, const Kovan_ScreenImage& actual,
                                   int32_t tolerance, Kovan_ScreenImage* difference);
// The same with several acceptable screens: a pixel passes when it matches any of them.
uint32_t Kovan_ScreenImage_CompareAny(const std::vector<Kovan_ScreenImage>& accepted, const Kovan_ScreenImage& actual,
                                      int32_t tolerance, Kovan_ScreenImage* difference);
bool Kovan_ScreenImage_WritePpm(const Kovan_ScreenImage& image, const std::string& path);
