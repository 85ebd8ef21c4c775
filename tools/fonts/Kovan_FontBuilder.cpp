/*
 * Lays a font design's glyph cells out on pages and draws them into images, along with a font
 * description and a table of kerning words. Measuring and building share one cell layout, so the
 * height that Kovan_FontBuilder_CellsHeight reports is the one Kovan_FontBuilder_Build holds
 * against the page. Pixels come from Kovan_FontBuilder_GlyphCoverage, which prefers a rasterised
 * cell and falls back to the bit pattern. A finished build then goes to the chunk writer and the
 * page files; a page without glyphs, or with cells that do not fit, turns the whole build empty.
 */
#include "tools/fonts/Kovan_FontBuilder.h"

#include <algorithm>

namespace {

constexpr uint32_t kCellGap = 1;
constexpr uint32_t kPatternWidth = 10, kPatternHeight = 14;
constexpr uint32_t kGridSize = 256, kGridCell = 16;
// Clear texels are white too, so filtering between a glyph's edge and them only fades it.
constexpr uint32_t kClear = 0x00FFFFFFu;

// A printable ASCII character's pattern row: bits picked from the code, without a frame.
uint32_t PatternRowBits(uint32_t code, uint32_t row) {
  // Unsigned arithmetic wraps, so a code and row give the same bits on every run and platform. The
  // shifts fold high bits down into the low ten that are kept.
  uint32_t value = code * 2654435761u + row * 40503u;
  value ^= value >> 13;
  value *= 0x5bd1e995u;
  value ^= value >> 15;
  return value & ((1u << kPatternWidth) - 1);
}

std::string PageTextureName(const std::string& font, size_t page) {
  return "\\fonts\\" + font + "_page" + std::to_string(page) + ".dds";
}

// The words of the kerning table and each first character's index into them.
std::vector<uint16_t> KerningWords(const std::vector<Kovan_FontKerningPair>& pairs,
                                   std::map<char16_t, uint16_t>* indexOfFirst) {
  // The table has one group per first character, in character order: a count, then a second
  // character and an amount for each pair. The pairs A-V -2 and V-A -1 become 1, 'V', 0xFFFE, 1,
  // 'A', 0xFFFF, with index 0 for A and 3 for V.
  std::map<char16_t, std::vector<Kovan_FontKerningPair>> byFirst;
  for (const Kovan_FontKerningPair& pair : pairs) byFirst[pair.m_uFirst].push_back(pair);
  std::vector<uint16_t> words;
  for (const auto& [first, list] : byFirst) {
    (*indexOfFirst)[first] = static_cast<uint16_t>(words.size());
    words.push_back(static_cast<uint16_t>(list.size()));
    for (const Kovan_FontKerningPair& pair : list) {
      words.push_back(pair.m_uSecond);
      // The sign survives as 16-bit two's complement, so -2 is stored as 0xFFFE and a reader has
      // to cast it back.
      words.push_back(static_cast<uint16_t>(pair.m_iAmount));
    }
  }
  return words;
}

// Overwrites the rectangle without checking bounds, so callers must keep it inside the image: the
// build checks the layout first, the tools grid clamps the size. A coverage of 128 gives the texel
// 0x80FFFFFF.
void DrawGlyph(Kovan_TextureImage& image, uint32_t left, uint32_t top, const Kovan_FontDesign& design,
               char16_t character, uint32_t width, uint32_t height) {
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x)
      image.m_auPixels[static_cast<size_t>(top + y) * image.m_uWidth + left + x] =
          kClear | static_cast<uint32_t>(Kovan_FontBuilder_GlyphCoverage(design, character, x, y)) << 24;
}

struct CellOrigin {
  uint32_t m_uLeft = 0, m_uTop = 0;
};

// Left to right, row by row, one pixel apart; empty when a cell is wider than the page.
std::vector<CellOrigin> CellOrigins(const Kovan_FontDesign& design, const Kovan_FontDesignPage& page) {
  std::vector<CellOrigin> origins;
  CellOrigin next;
  for (const Kovan_FontDesignGlyph& glyph : page.m_axGlyphs) {
    // Such a glyph would overrun the right edge even at the start of a row, so wrapping cannot
    // help it.
    if (glyph.m_uWidth > design.m_uPageWidth) return {};
    // The gap is not counted after the last cell, which may touch the page's edge. With 8-pixel
    // cells on a 256-pixel page the 28th starts at 243 and ends at 251; the next would need 260,
    // so it wraps.
    if (next.m_uLeft + glyph.m_uWidth > design.m_uPageWidth) next = {0, next.m_uTop + design.m_uHeight + kCellGap};
    origins.push_back(next);
    next.m_uLeft += glyph.m_uWidth + kCellGap;
  }
  return origins;
}

}  // namespace

Kovan_FontDesignPage Kovan_FontBuilder_Range(char16_t first, char16_t last, uint32_t width) {
  Kovan_FontDesignPage page;
  // The counter is wider than char16_t, so a range ending at 0xFFFF still ends instead of wrapping
  // to 0.
  for (uint32_t c = first; c <= last; ++c) page.m_axGlyphs.push_back({static_cast<char16_t>(c), width});
  return page;
}

bool Kovan_FontBuilder_GlyphPixel(char16_t character, uint32_t x, uint32_t y) {
  // A cell larger than the pattern stays clear beyond it.
  if (x >= kPatternWidth || y >= kPatternHeight) return false;
  if (character <= 32 || character == 127) return false;
  if (character < 0x80) return ((PatternRowBits(character, y) >> x) & 1) != 0;
  // Characters beyond ASCII (the Japanese tests' ones) are a frame with the code's low
  // bits inside, so each still looks different.
  if (x == 0 || y == 0 || x == kPatternWidth - 1 || y == kPatternHeight - 1) return true;
  return ((character >> ((x + y) % 16)) & 1) != 0 && x % 2 == 1 && y % 2 == 1;
}

uint8_t Kovan_FontBuilder_GlyphCoverage(const Kovan_FontDesign& design, char16_t character, uint32_t x, uint32_t y) {
  const auto cell = design.m_xCoverage.find(character);
  if (cell == design.m_xCoverage.end()) return Kovan_FontBuilder_GlyphPixel(character, x, y) ? 255 : 0;
  // This also keeps a design height of 0 away from the division below, since every y is then out
  // of range.
  if (y >= design.m_uHeight) return 0;
  // The cell's width is not stored but follows from its byte count: 84 bytes at a height of 14 are
  // 6 columns. The coverage must therefore have been made for this same design height.
  const size_t width = cell->second.size() / design.m_uHeight;
  if (x >= width) return 0;
  return cell->second[y * width + x];
}

uint32_t Kovan_FontBuilder_CellsHeight(const Kovan_FontDesign& design, const Kovan_FontDesignPage& page) {
  const std::vector<CellOrigin> origins = CellOrigins(design, page);
  // Tops never decrease along the list, so the last cell's bottom is the height of them all. A
  // page without glyphs gives 0 too.
  return origins.empty() ? 0 : origins.back().m_uTop + design.m_uHeight;
}

Kovan_FontBuild Kovan_FontBuilder_Build(const Kovan_FontDesign& design) {
  Kovan_FontBuild build;
  std::map<char16_t, uint16_t> kerningIndex;
  // This has to come before the pages, because it fills the index that each glyph looks up below.
  build.m_auKerning = KerningWords(design.m_axKerning, &kerningIndex);
  build.m_xFont.m_sFileName = design.m_sName + ".fnt";
  build.m_xFont.m_fHeight = static_cast<float>(design.m_uHeight);
  const float pageWidth = static_cast<float>(design.m_uPageWidth), pageHeight = static_cast<float>(design.m_uPageHeight);
  for (size_t index = 0; index < design.m_axPages.size(); ++index) {
    const Kovan_FontDesignPage& pageDesign = design.m_axPages[index];
    // The first and last characters are read from the ends of this list, so it must not be empty.
    if (pageDesign.m_axGlyphs.empty()) return {};
    const std::vector<CellOrigin> origins = CellOrigins(design, pageDesign);
    if (origins.empty() || origins.back().m_uTop + design.m_uHeight > design.m_uPageHeight) return {};
    Kovan_TextureImage image = Kovan_TextureImage_Solid(design.m_uPageWidth, design.m_uPageHeight, kClear);
    Kovan_FontPageDesc page;
    page.m_sTextureName = PageTextureName(design.m_sName, index);
    // The ends of the list are the page's character range only because the glyphs are sorted by
    // character.
    page.m_uFirstCharacter = pageDesign.m_axGlyphs.front().m_uCharacter;
    page.m_uLastCharacter = pageDesign.m_axGlyphs.back().m_uCharacter;
    page.m_uTextureWidth = design.m_uPageWidth;
    page.m_uTextureHeight = design.m_uPageHeight;
    for (size_t i = 0; i < origins.size(); ++i) {
      const Kovan_FontDesignGlyph& glyph = pageDesign.m_axGlyphs[i];
      const CellOrigin& origin = origins[i];
      DrawGlyph(image, origin.m_uLeft, origin.m_uTop, design, glyph.m_uCharacter, glyph.m_uWidth, design.m_uHeight);
      const auto kerning = kerningIndex.find(glyph.m_uCharacter);
      // 0xFFFF marks a glyph that starts no kerning pair; 0 cannot serve, as it is the index of
      // the first group.
      const uint16_t kerningIndexOfGlyph = kerning != kerningIndex.end() ? kerning->second : uint16_t{0xFFFF};
      // The cell's corner is stored as a fraction of the page but its width in pixels. A cell at
      // left 9 on a 256-pixel page gets 9 / 256.
      page.m_axGlyphs.push_back({static_cast<float>(origin.m_uLeft) / pageWidth,
                                 static_cast<float>(origin.m_uTop) / pageHeight, static_cast<float>(glyph.m_uWidth),
                                 glyph.m_uCharacter, kerningIndexOfGlyph});
    }
    // Description and image are appended together, so the same index finds both when the page
    // files are written.
    build.m_xFont.m_axPages.push_back(std::move(page));
    build.m_axPageImages.push_back(std::move(image));
  }
  return build;
}

void Kovan_FontBuilder_AddChunks(Kovan_ChunkWriter& chunks, const Kovan_FontBuild& build) {
  Kovan_TextChunk_AddFont(chunks, build.m_xFont);
  if (!build.m_auKerning.empty()) Kovan_TextChunk_AddKerning(chunks, build.m_auKerning);
}

std::vector<std::pair<std::string, Kovan_Bytes>> Kovan_FontBuilder_PageFiles(const Kovan_FontBuild& build) {
  // The texture name begins with a backslash, so "Graphics" is joined to it without a separator.
  std::vector<std::pair<std::string, Kovan_Bytes>> files;
  for (size_t page = 0; page < build.m_axPageImages.size(); ++page)
    files.push_back({"Graphics" + build.m_xFont.m_axPages[page].m_sTextureName,
                     Kovan_DdsWriter_Write(Kovan_DdsLayout::A8R8G8B8, {{build.m_axPageImages[page]}})});
  return files;
}

Kovan_FontDesign Kovan_FontBuilder_DebugFontDesign() {
  Kovan_FontDesign design;
  design.m_sName = "KovanTools";
  design.m_uHeight = 14;
  design.m_uPageWidth = 256;
  design.m_uPageHeight = 64;
  // These 95 characters take four rows with tops at 0, 15, 30 and 45, which is 59 of the page's 64
  // pixel rows.
  design.m_axPages = {Kovan_FontBuilder_Range(u' ', u'~', 8)};
  return design;
}

Kovan_TextureImage Kovan_FontBuilder_ToolsGrid(const Kovan_FontDesign& design) {
  Kovan_TextureImage image = Kovan_TextureImage_Solid(kGridSize, kGridSize, kClear);
  const uint32_t height = std::min(design.m_uHeight, kPatternHeight);
  const uint32_t top = (kPatternHeight - height) / 2;
  for (const Kovan_FontDesignPage& page : design.m_axPages) {
    for (const Kovan_FontDesignGlyph& glyph : page.m_axGlyphs) {
      // The grid has 256 cells, and a higher code would land below the image.
      if (glyph.m_uCharacter >= kGridCell * kGridCell) continue;
      const uint32_t width = std::min(glyph.m_uWidth, kPatternWidth);
      // An 8-pixel wide 'A' (0x41) sits in column 1, row 4: its left is 16 + 1 + 1 = 18 and, at
      // full height, its top is 64 + 1 = 65.
      const uint32_t left = (glyph.m_uCharacter & 15) * kGridCell + 1 + (kPatternWidth - width) / 2;
      DrawGlyph(image, left, (glyph.m_uCharacter >> 4) * kGridCell + 1 + top, design, glyph.m_uCharacter, width,
                height);
    }
  }
  return image;
}

void Kovan_FontBuilder_WriteTextEffect(Kovan_ByteWriter& out, const Kovan_TextEffectDesc& e) {
  // Field order and widths are the record's format. Each field is written whatever the flags say,
  // so switching off the cursor or scramble does not shift what follows.
  out.U32(0).F32(e.m_fStartDelay).U8(e.m_bPerCharacter ? 1 : 0).U32(e.m_uCharactersPerSecond).F32(e.m_fFadeTime);
  out.U32(e.m_uOrder).U8(e.m_bScramble ? 1 : 0).F32(e.m_fScrambleRate).F32(e.m_fScrambleDuration);
  out.U8(e.m_bCursor ? 1 : 0).F32(e.m_fCursorBlink).F32(e.m_fCursorDuration);
}
