#pragma once
// Builds bitmap fonts for tests and the sample game: each glyph's cell drawn into DDS
// pages, white with the glyph's coverage as alpha, the FONT chunk that describes them and
// the FNTK kerning table of the design's pairs. A cell's coverage comes from a rasterised
// font (tools/fonts/Kovan_TrueTypeFont.h) or, in the tests' fonts, from the tools
// patterns: distinct 10 x 14 bit patterns, one per character, so a wrong cell shows.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/chunks/Kovan_TextChunkWriter.h"
#include "tools/textures/Kovan_TextureWriter.h"

struct Kovan_FontDesignGlyph {
  char16_t m_uCharacter = 0;
  uint32_t m_uWidth = 0;  // pixels: the glyph's cell width and advance
};
// Glyphs sorted by character; a page whose characters run without a gap is dense.
struct Kovan_FontDesignPage {
  std::vector<Kovan_FontDesignGlyph> m_axGlyphs;
};
struct Kovan_FontKerningPair {
  char16_t m_uFirst = 0;
  char16_t m_uSecond = 0;
  int16_t m_iAmount = 0;
};
struct Kovan_FontDesign {
  std::string m_sName;  // the font is "\fonts\<name>", its pages "\fonts\<name>_page<i>.dds"
  uint32_t m_uHeight = 14;
  uint32_t m_uPageWidth = 128;
  uint32_t m_uPageHeight = 64;
  std::vector<Kovan_FontDesignPage> m_axPages;
  std::vector<Kovan_FontKerningPair> m_axKerning;
  // Rasterised glyphs: a character's cell coverage (0..255), its width x height bytes row
  // by row. A character without one shows its tools pattern.
  std::map<char16_t, std::vector<uint8_t>> m_xCoverage;
};

struct Kovan_FontBuild {
  Kovan_FontDesc m_xFont;
  std::vector<Kovan_TextureImage> m_axPageImages;
  std::vector<uint16_t> m_auKerning;  // empty without pairs
};

// One page of the characters first..last, each `width` pixels wide.
Kovan_FontDesignPage Kovan_FontBuilder_Range(char16_t first, char16_t last, uint32_t width);
// Whether pixel (x, y) of the character's tools pattern is set.
bool Kovan_FontBuilder_GlyphPixel(char16_t character, uint32_t x, uint32_t y);
// The coverage (0..255) of pixel (x, y) of the character's cell in the design.
uint8_t Kovan_FontBuilder_GlyphCoverage(const Kovan_FontDesign& design, char16_t character, uint32_t x, uint32_t y);
// Cells go left to right, row by row, one pixel apart; a page too small gives an empty build.
Kovan_FontBuild Kovan_FontBuilder_Build(const Kovan_FontDesign& design);
// The rows of pixels the page's cells take (0 when a cell is wider than a page).
uint32_t Kovan_FontBuilder_CellsHeight(const Kovan_FontDesign& design, const Kovan_FontDesignPage& page);
// The FONT chunk and, with pairs, the FNTK chunk after it.
void Kovan_FontBuilder_AddChunks(Kovan_ChunkWriter& chunks, const Kovan_FontBuild& build);
// Page files: content paths under "Graphics" ("Graphics\fonts\<name>_page<i>.dds") and bytes.
std::vector<std::pair<std::string, Kovan_Bytes>> Kovan_FontBuilder_PageFiles(const Kovan_FontBuild& build);

// The tests' debug font: printable ASCII in the tools patterns, 8 pixels wide, 14 high,
// named as the debug text looks it up.
Kovan_FontDesign Kovan_FontBuilder_DebugFontDesign();
// The debug text's grid of the tools font (256 x 256, a 16 x 16 grid of 16-pixel cells,
// one per character code): each of the design's glyphs at its cell's texel 1, 1, centred
// in the 10 x 14 that the debug text shows (a wider or higher glyph is cut).
Kovan_TextureImage Kovan_FontBuilder_ToolsGrid(const Kovan_FontDesign& design);

// An animated-text record (the reveal of menu texts and the text effects of the fonts).
struct Kovan_TextEffectDesc {
  float m_fStartDelay = 0.0f;
  bool m_bPerCharacter = true;
  uint32_t m_uCharactersPerSecond = 100;
  float m_fFadeTime = 0.0f;
  uint32_t m_uOrder = 0;
  bool m_bScramble = false;
  float m_fScrambleRate = 0.0f;
  float m_fScrambleDuration = 0.0f;
  bool m_bCursor = false;
  float m_fCursorBlink = 0.0f;
  float m_fCursorDuration = 0.0f;
};
void Kovan_FontBuilder_WriteTextEffect(Kovan_ByteWriter& out, const Kovan_TextEffectDesc& effect);
