#pragma once
// Font designs rasterised from TrueType files with FreeType when content is built: every
// character's glyph as anti-aliased coverage in a cell of the design's height and of the
// glyph's advance (whole pixels, as the bitmap font format keeps one width per glyph),
// and the font's kerning pairs between the characters, rounded to whole pixels.

#include <cstdint>
#include <string>

#include "tools/fonts/Kovan_FontBuilder.h"

struct Kovan_TrueTypeDesc {
  std::string m_sFile;  // the .ttf file
  std::string m_sName;  // the design's name
  uint32_t m_uHeight = 14;
  char16_t m_uFirst = u' ', m_uLast = u'~';  // one page of these characters
  uint32_t m_uPageWidth = 256;               // the page is as high as its cells need (a power of two)
};

// The largest pixel size at which every character's glyph fits the height sets the
// glyphs; the spare rows are shared above and below. False with a one-line message
// naming the file (unreadable, a character without a glyph).
bool Kovan_TrueTypeFont_Design(const Kovan_TrueTypeDesc& desc, Kovan_FontDesign* design, std::string* error);
