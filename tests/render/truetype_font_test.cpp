// The sample's fonts rasterised from their TrueType files: widths and kerning pairs as
// the font gives them, the anti-aliased glyphs drawn through the engine equal to the
// screen composed from the same cells, and a font file that cannot be read named in the
// error.

#include <algorithm>
#include <string>

#include "engine/render/Kovan_FontDraw.h"
#include "tests/render/font_fixture.h"
#include "tests/render/screen_compare.h"
#include "tools/fonts/Kovan_TrueTypeFont.h"
#include "tools/sample/Kovan_SampleFonts.h"

namespace {

uint32_t WidthOf(const Kovan_FontDesign& design, char16_t character) {
  for (const Kovan_FontDesignGlyph& glyph : design.m_axPages.at(0).m_axGlyphs)
    if (glyph.m_uCharacter == character) return glyph.m_uWidth;
  return 0;
}

bool Kerned(const Kovan_FontDesign& design, char16_t first, char16_t second) {
  return std::any_of(design.m_axKerning.begin(), design.m_axKerning.end(),
                     [&](const Kovan_FontKerningPair& pair) {
                       return pair.m_uFirst == first && pair.m_uSecond == second && pair.m_iAmount < 0;
                     });
}

// Coverage levels other than none and full: the edges are anti-aliased.
size_t PartialLevels(const Kovan_FontDesign& design) {
  size_t partial = 0;
  for (const auto& [character, cell] : design.m_xCoverage)
    partial += static_cast<size_t>(
        std::count_if(cell.begin(), cell.end(), [](uint8_t c) { return c != 0 && c != 255; }));
  return partial;
}

class TrueTypeFontTest : public FontFixture {};

}  // namespace

TEST_F(TrueTypeFontTest, TheSampleFontsTakeTheirWidthsAndKerningFromTheFont) {
  std::string error;
  ASSERT_TRUE(Kovan_SampleFonts_Check(&error)) << error;
  for (const Kovan_FontDesign& design : Kovan_SampleFonts_GameDesigns()) {
    ASSERT_EQ(design.m_axPages.size(), 1u) << design.m_sName;
    EXPECT_EQ(design.m_axPages[0].m_axGlyphs.size(), 95u) << design.m_sName;
    EXPECT_GT(WidthOf(design, u'W'), WidthOf(design, u'i')) << design.m_sName;
    EXPECT_TRUE(Kerned(design, u'A', u'V') || Kerned(design, u'T', u'o')) << design.m_sName;
    EXPECT_GT(PartialLevels(design), 0u) << design.m_sName;
    const Kovan_FontBuild build = Kovan_FontBuilder_Build(design);
    ASSERT_EQ(build.m_axPageImages.size(), 1u) << design.m_sName;  // one page, as the program's build lists
  }
  const Kovan_FontDesign tools = Kovan_SampleFonts_ToolsDesign();
  ASSERT_EQ(tools.m_axPages.size(), 1u);
  EXPECT_EQ(WidthOf(tools, u'W'), WidthOf(tools, u'i'));  // monospaced
  EXPECT_LE(WidthOf(tools, u'W'), 10u);                   // within the debug text's cells
  EXPECT_EQ(tools.m_uHeight, 14u);
}

TEST_F(TrueTypeFontTest, MenuTextInAGameFontEqualsTheScreenComposedFromItsCells) {
  CreateDevice(320, 96);
  const Kovan_FontDesign design = Kovan_SampleFonts_GameDesigns().at(1);
  ASSERT_EQ(Load(Kovan_FontBuilder_Build(design)), 0);
  BeginFrame(0xFF102030);
  const std::u16string lines[] = {u"Play", u"AVATAR To Quit", u"Subtitles"};
  Kovan_ScreenImage expected = Kovan_ScreenImage_Make(320, 96, 0x102030);
  const uint32_t colours[] = {0xFFFFFFFF, 0xFFFFC040, 0x80FFFFFF};
  for (int i = 0; i < 3; ++i) {
    const float y = 4.0f + 30.0f * static_cast<float>(i);
    Kovan_Font_PrintW(6.0f, y, colours[i], 0, lines[i].c_str());
    Kovan_ScreenImage_DrawText(expected, design, lines[i], 6, static_cast<int32_t>(y), colours[i]);
  }
  Kovan_PC_FlushBatches();
  EXPECT_EQ(Kovan_Font_GetTextWidthW(lines[1].c_str(), 1.0f, -1),
            static_cast<float>(Kovan_ScreenImage_TextWidth(design, lines[1])));
  ExpectScreen(expected, "truetype_menu_text");
}

TEST_F(TrueTypeFontTest, AFontFileThatCannotBeReadIsNamed) {
  Kovan_FontDesign design;
  std::string error;
  EXPECT_FALSE(Kovan_TrueTypeFont_Design({"/nonexistent/Missing.ttf", "Missing", 18}, &design, &error));
  EXPECT_NE(error.find("/nonexistent/Missing.ttf"), std::string::npos) << error;
  EXPECT_TRUE(design.m_axPages.empty());
}
