#include "tools/fonts/Kovan_FontBuilder.h"

#include <map>

#include "tools/textures/Kovan_ToolImages.h"

namespace {

constexpr uint32_t kCellGap = 1;
constexpr uint32_t kPatternWidth = 10, kPatternHeight = 14;

std::string PageTextureName(const std::string& font, size_t page) {
  return "\\fonts\\" + font + "_page" + std::to_string(page) + ".dds";
}

// The words of the kerning table and each first character's index into them.
std::vector<uint16_t> KerningWords(const std::vector<Kovan_FontKerningPair>& pairs,
                                   std::map<char16_t, uint16_t>* indexOfFirst) {
  std::map<char16_t, std::vector<Kovan_FontKerningPair>> byFirst;
  for (const Kovan_FontKerningPair& pair : pairs) byFirst[pair.m_uFirst].push_back(pair);
  std::vector<uint16_t> words;
  for (const auto& [first, list] : byFirst) {
    (*indexOfFirst)[first] = static_cast<uint16_t>(words.size());
    words.push_back(static_cast<uint16_t>(list.size()));
    for (const Kovan_FontKerningPair& pair : list) {
      words.push_back(pair.m_uSecond);
      words.push_back(static_cast<uint16_t>(pair.m_iAmount));
    }
  }
  return words;
}

void DrawGlyph(Kovan_TextureImage& image, uint32_t left, uint32_t top, char16_t character, uint32_t width,
               uint32_t height) {
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x)
      if (Kovan_FontBuilder_GlyphPixel(character, x, y))
        image.m_auPixels[static_cast<size_t>(top + y) * image.m_uWidth + left + x] = 0xFFFFFFFFu;
}

}  // namespace

Kovan_FontDesignPage Kovan_FontBuilder_Range(char16_t first, char16_t last, uint32_t width) {
  Kovan_FontDesignPage page;
  for (uint32_t c = first; c <= last; ++c) page.m_axGlyphs.push_back({static_cast<char16_t>(c), width});
  return page;
}

bool Kovan_FontBuilder_GlyphPixel(char16_t character, uint32_t x, uint32_t y) {
  if (x >= kPatternWidth || y >= kPatternHeight) return false;
  if (character < 0x80) return Kovan_ToolImages_GlyphPixel(static_cast<uint8_t>(character), x, y);
  // Characters beyond ASCII (the Japanese tests' ones) are a frame with the code's low
  // bits inside, so each still looks different.
  if (x == 0 || y == 0 || x == kPatternWidth - 1 || y == kPatternHeight - 1) return true;
  return ((character >> ((x + y) % 16)) & 1) != 0 && x % 2 == 1 && y % 2 == 1;
}

Kovan_FontBuild Kovan_FontBuilder_Build(const Kovan_FontDesign& design) {
  Kovan_FontBuild build;
  std::map<char16_t, uint16_t> kerningIndex;
  build.m_auKerning = KerningWords(design.m_axKerning, &kerningIndex);
  build.m_xFont.m_sFileName = design.m_sName + ".fnt";
  build.m_xFont.m_fHeight = static_cast<float>(design.m_uHeight);
  const float pageWidth = static_cast<float>(design.m_uPageWidth), pageHeight = static_cast<float>(design.m_uPageHeight);
  for (size_t index = 0; index < design.m_axPages.size(); ++index) {
    const Kovan_FontDesignPage& pageDesign = design.m_axPages[index];
    if (pageDesign.m_axGlyphs.empty()) return {};
    Kovan_TextureImage image = Kovan_TextureImage_Solid(design.m_uPageWidth, design.m_uPageHeight, 0);
    Kovan_FontPageDesc page;
    page.m_sTextureName = PageTextureName(design.m_sName, index);
    page.m_uFirstCharacter = pageDesign.m_axGlyphs.front().m_uCharacter;
    page.m_uLastCharacter = pageDesign.m_axGlyphs.back().m_uCharacter;
    page.m_uTextureWidth = design.m_uPageWidth;
    page.m_uTextureHeight = design.m_uPageHeight;
    uint32_t left = 0, top = 0;
    for (const Kovan_FontDesignGlyph& glyph : pageDesign.m_axGlyphs) {
      if (left + glyph.m_uWidth > design.m_uPageWidth) {
        left = 0;
        top += design.m_uHeight + kCellGap;
      }
      if (glyph.m_uWidth > design.m_uPageWidth || top + design.m_uHeight > design.m_uPageHeight) return {};
      DrawGlyph(image, left, top, glyph.m_uCharacter, glyph.m_uWidth, design.m_uHeight);
      const auto kerning = kerningIndex.find(glyph.m_uCharacter);
      page.m_axGlyphs.push_back({static_cast<float>(left) / pageWidth, static_cast<float>(top) / pageHeight,
                                 static_cast<float>(glyph.m_uWidth), glyph.m_uCharacter,
                                 kerning != kerningIndex.end() ? kerning->second : uint16_t{0xFFFF}});
      left += glyph.m_uWidth + kCellGap;
    }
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
  design.m_axPages = {Kovan_FontBuilder_Range(u' ', u'~', 8)};
  return design;
}

Kovan_FontDesign Kovan_FontBuilder_TextFontDesign() {
  Kovan_FontDesign design;
  design.m_sName = "KovanText";
  design.m_uHeight = 14;
  design.m_uPageWidth = 256;
  design.m_uPageHeight = 128;
  Kovan_FontDesignPage page;
  for (char16_t c = u' '; c <= u'~'; ++c) {
    const bool narrow = c == u' ' || c == u'i' || c == u'l' || c == u'.' || c == u',' || c == u'!' || c == u'\'';
    const bool wide = c == u'M' || c == u'W' || c == u'm' || c == u'w';
    page.m_axGlyphs.push_back({c, narrow ? 6u : wide ? 10u : 8u});
  }
  design.m_axPages = {page};
  design.m_axKerning = {{u'A', u'V', -2}, {u'V', u'A', -2}, {u'T', u'o', -1}};
  return design;
}

void Kovan_FontBuilder_WriteTextEffect(Kovan_ByteWriter& out, const Kovan_TextEffectDesc& e) {
  out.U32(0).F32(e.m_fStartDelay).U8(e.m_bPerCharacter ? 1 : 0).U32(e.m_uCharactersPerSecond).F32(e.m_fFadeTime);
  out.U32(e.m_uOrder).U8(e.m_bScramble ? 1 : 0).F32(e.m_fScrambleRate).F32(e.m_fScrambleDuration);
  out.U8(e.m_bCursor ? 1 : 0).F32(e.m_fCursorBlink).F32(e.m_fCursorDuration);
}
