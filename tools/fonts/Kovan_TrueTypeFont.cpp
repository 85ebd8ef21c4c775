/*
 * Rasterises a range of characters from a font file with FreeType and turns them into a one-page
 * font design with coverage cells and kerning pairs. It starts at the wanted line height as the
 * pixel size and goes down until the tallest rise and deepest drop fit that height together. Only
 * then are the cells cut around a shared baseline and the design filled in. Kerning is read last,
 * while the face still has the size of the accepted glyphs.
 */
#include "tools/fonts/Kovan_TrueTypeFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Library = std::unique_ptr<FT_LibraryRec_, FT_Error (*)(FT_Library)>;
using Face = std::unique_ptr<FT_FaceRec_, FT_Error (*)(FT_Face)>;

// FreeType with the face open; the face goes before its library.
struct OpenFont {
  // Members are destroyed in reverse order of declaration, so the library must stay declared
  // before the face that depends on it.
  Library m_xLibrary{nullptr, FT_Done_FreeType};
  Face m_xFace{nullptr, FT_Done_Face};
};

bool Open(const std::string& file, OpenFont* font, std::string* error) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    *error = "cannot start FreeType";
    return false;
  }
  // Ownership is taken before the face is opened, so a failure there still releases the library.
  font->m_xLibrary.reset(library);
  FT_Face face = nullptr;
  if (FT_New_Face(library, file.c_str(), 0, &face) != 0) {
    *error = "cannot read the font " + file;
    return false;
  }
  font->m_xFace.reset(face);
  return true;
}

struct RenderedGlyph {
  char16_t m_uCharacter = 0;
  FT_UInt m_uIndex = 0;
  uint32_t m_uAdvance = 0;
  int32_t m_iLeft = 0, m_iTop = 0;  // the bitmap's corner from the pen on the baseline, y up
  uint32_t m_uWidth = 0, m_uRows = 0;
  std::vector<uint8_t> m_auCoverage;
};

// FreeType gives 26.6 fixed point, 64 units to a pixel, and adding 32 rounds to nearest: 100 units
// (1.56 pixels) become 2, and -100 become -2.
int32_t WholePixels(FT_Pos value) { return static_cast<int32_t>((value + 32) >> 6); }

RenderedGlyph TakeBitmap(char16_t character, FT_UInt index, const FT_GlyphSlot slot) {
  RenderedGlyph glyph;
  glyph.m_uCharacter = character;
  glyph.m_uIndex = index;
  // At least 1, so that even a glyph without an advance gets a cell with a column.
  glyph.m_uAdvance = static_cast<uint32_t>(std::max(WholePixels(slot->advance.x), 1));
  glyph.m_iLeft = slot->bitmap_left;
  glyph.m_iTop = slot->bitmap_top;
  glyph.m_uWidth = slot->bitmap.width;
  glyph.m_uRows = slot->bitmap.rows;
  // The rows are copied because loading the next glyph reuses the slot. Stepping by the pitch
  // skips any padding at a row's end, and the signed product also handles a negative pitch.
  for (uint32_t row = 0; row < glyph.m_uRows; ++row) {
    const unsigned char* line = slot->bitmap.buffer + static_cast<ptrdiff_t>(row) * slot->bitmap.pitch;
    glyph.m_auCoverage.insert(glyph.m_auCoverage.end(), line, line + glyph.m_uWidth);
  }
  return glyph;
}

std::string CharacterName(char16_t character) {
  char name[8];
  std::snprintf(name, sizeof(name), "U+%04X", static_cast<unsigned>(character));
  return name;
}

bool RenderAll(FT_Face face, const Kovan_TrueTypeDesc& desc, uint32_t pixels,
               std::vector<RenderedGlyph>* glyphs, std::string* error) {
  // The same vector is passed again for each smaller size, so glyphs of the last attempt must go.
  glyphs->clear();
  if (FT_Set_Pixel_Sizes(face, 0, pixels) != 0) {
    *error = desc.m_sFile + " has no size of " + std::to_string(pixels) + " pixels";
    return false;
  }
  for (uint32_t c = desc.m_uFirst; c <= desc.m_uLast; ++c) {
    const auto character = static_cast<char16_t>(c);
    const FT_UInt index = FT_Get_Char_Index(face, c);
    // Index 0 is the font's missing-glyph shape, not the character. Only the grey mode has one
    // coverage byte per pixel, as the copying expects.
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0 ||
        face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
      *error = desc.m_sFile + " has no glyph for " + CharacterName(character);
      return false;
    }
    glyphs->push_back(TakeBitmap(character, index, face->glyph));
  }
  return true;
}

// Rows above and below the baseline that the glyphs reach.
void Extent(const std::vector<RenderedGlyph>& glyphs, int32_t* ascent, int32_t* descent) {
  *ascent = 0, *descent = 0;
  for (const RenderedGlyph& glyph : glyphs) {
    // A blank glyph such as the space has no ink to make room for.
    if (glyph.m_uRows == 0) continue;
    *ascent = std::max(*ascent, glyph.m_iTop);
    *descent = std::max(*descent, static_cast<int32_t>(glyph.m_uRows) - glyph.m_iTop);
  }
}

// Coverage kept to the sixteen levels of the four-bit alpha in which the engine stores
// loaded pages, so a page shows on screen as it was built.
uint8_t StoredLevel(uint8_t coverage) { return static_cast<uint8_t>((coverage * 15 + 127) / 255 * 17); }

// The glyph's cell: its bitmap at the pen, moved sideways into the cell where it would
// reach past an edge (its ink stays whole), cut only when wider than the advance.
std::vector<uint8_t> Cell(const RenderedGlyph& glyph, uint32_t height, int32_t baseline) {
  // The cell has exactly advance x height bytes, from which Kovan_FontBuilder_GlyphCoverage works
  // out its width again.
  std::vector<uint8_t> cell(static_cast<size_t>(glyph.m_uAdvance) * height, 0);
  const int32_t room = static_cast<int32_t>(glyph.m_uAdvance) - static_cast<int32_t>(glyph.m_uWidth);
  // With an advance of 6 and a bitmap 5 wide, a left of -1 becomes 0 and a left of 3 becomes 1.
  // For a bitmap wider than the advance the room is negative; raising it to 0 keeps the clamp's
  // bounds in order.
  const int32_t left = std::clamp(glyph.m_iLeft, 0, std::max(room, 0));
  const int32_t top = baseline - glyph.m_iTop;
  for (uint32_t row = 0; row < glyph.m_uRows; ++row) {
    const int32_t y = top + static_cast<int32_t>(row);
    if (y < 0 || y >= static_cast<int32_t>(height)) continue;
    for (uint32_t column = 0; column < glyph.m_uWidth; ++column) {
      const int32_t x = left + static_cast<int32_t>(column);
      if (x >= static_cast<int32_t>(glyph.m_uAdvance)) break;
      // Levels are multiples of 17: a coverage of 128 becomes level 8, stored as 136.
      cell[static_cast<size_t>(y) * glyph.m_uAdvance + static_cast<size_t>(x)] =
          StoredLevel(glyph.m_auCoverage[static_cast<size_t>(row) * glyph.m_uWidth + column]);
    }
  }
  return cell;
}

// Amounts are scaled to the face's current size, so this must run before another size is set. Each
// ordered pair is asked for, as A-V and V-A may differ.
std::vector<Kovan_FontKerningPair> KerningPairs(FT_Face face, const std::vector<RenderedGlyph>& glyphs) {
  std::vector<Kovan_FontKerningPair> pairs;
  if (!FT_HAS_KERNING(face)) return pairs;
  for (const RenderedGlyph& first : glyphs) {
    for (const RenderedGlyph& second : glyphs) {
      FT_Vector delta{0, 0};
      if (FT_Get_Kerning(face, first.m_uIndex, second.m_uIndex, FT_KERNING_DEFAULT, &delta) != 0) continue;
      const int32_t amount = WholePixels(delta.x);
      // Amounts that round to 0 are left out, since a missing pair already means no adjustment.
      if (amount != 0)
        pairs.push_back({first.m_uCharacter, second.m_uCharacter, static_cast<int16_t>(amount)});
    }
  }
  return pairs;
}

uint32_t PowerOfTwoAtLeast(uint32_t value) {
  uint32_t power = 1;
  while (power < value) power *= 2;
  return power;
}

void Compose(const Kovan_TrueTypeDesc& desc, const std::vector<RenderedGlyph>& glyphs,
             Kovan_FontDesign* design) {
  int32_t ascent = 0, descent = 0;
  Extent(glyphs, &ascent, &descent);
  // Spare rows are split above and below, an odd one going below. For a height of 20, an ascent of
  // 13 and a descent of 4, the baseline is 3 / 2 + 13 = 14, leaving one row above and two below.
  const int32_t baseline = (static_cast<int32_t>(desc.m_uHeight) - ascent - descent) / 2 + ascent;
  design->m_sName = desc.m_sName;
  design->m_uHeight = desc.m_uHeight;
  design->m_uPageWidth = desc.m_uPageWidth;
  Kovan_FontDesignPage page;
  for (const RenderedGlyph& glyph : glyphs) {
    page.m_axGlyphs.push_back({glyph.m_uCharacter, glyph.m_uAdvance});
    design->m_xCoverage[glyph.m_uCharacter] = Cell(glyph, desc.m_uHeight, baseline);
  }
  // The height and page width must be set by now, as the layout reads them. Cells needing 59 rows
  // give a page of 64. A glyph wider than the page measures 0 and ends up with the minimum of 4,
  // which the builder then refuses.
  design->m_uPageHeight = PowerOfTwoAtLeast(std::max(Kovan_FontBuilder_CellsHeight(*design, page), 4u));
  design->m_axPages = {std::move(page)};
}

}  // namespace

bool Kovan_TrueTypeFont_Design(const Kovan_TrueTypeDesc& desc, Kovan_FontDesign* design, std::string* error) {
  OpenFont font;
  if (!Open(desc.m_sFile, &font, error)) return false;
  if (desc.m_uFirst > desc.m_uLast || desc.m_uHeight == 0) {
    *error = "no characters or no height asked of " + desc.m_sFile;
    return false;
  }
  std::vector<RenderedGlyph> glyphs;
  // The pixel size scales the font's em square, and glyphs can reach more rows than that, so the
  // requested height is only the first size to try.
  for (uint32_t pixels = desc.m_uHeight; pixels > 0; --pixels) {
    // A missing glyph ends the search at once. The caller's design is written only after a size
    // fits.
    if (!RenderAll(font.m_xFace.get(), desc, pixels, &glyphs, error)) return false;
    int32_t ascent = 0, descent = 0;
    Extent(glyphs, &ascent, &descent);
    if (ascent + descent > static_cast<int32_t>(desc.m_uHeight)) continue;
    *design = {};
    Compose(desc, glyphs, design);
    design->m_axKerning = KerningPairs(font.m_xFace.get(), glyphs);
    return true;
  }
  *error = desc.m_sFile + "'s glyphs do not fit " + std::to_string(desc.m_uHeight) + " pixels";
  return false;
}
