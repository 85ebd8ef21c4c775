// The drawn console and subtitles: the console's top view on the renderer's canvas at
// 1280 x 720 (background texture rectangle, the input line in the font), and a subtitle
// in its box through the renderer's subtitle drawing.

#include "engine/app/console/Kovan_ConsoleHooks.h"
#include "engine/app/console/Kovan_ConsoleViewTop.h"
#include "engine/app/jobs/Kovan_Scheduler.h"
#include "engine/files/text/Kovan_Subtitles.h"
#include "engine/render/Kovan_RenderConsoleCanvas.h"
#include "engine/render/Kovan_RenderSubtitles.h"
#include "tests/render/font_fixture.h"

namespace {

class ConsoleCanvasTest : public FontFixture {
 protected:
  void SetUp() override {
    FontFixture::SetUp();
    m_xBuild = Kovan_FontBuilder_Build(LayoutDesign());
  }
  void TearDown() override {
    Kovan_RenderConsoleCanvas_Remove();
    Kovan_Subtitles_SetDrawFunctions({});
    FontFixture::TearDown();
  }
  // The glyph's set pixels are white from (left, top) on.
  void ExpectGlyph(char16_t c, uint32_t left, uint32_t top) const {
    const Kovan_FontPageDesc& page = m_xBuild.m_xFont.m_axPages[0];
    for (const Kovan_FontGlyphDesc& glyph : page.m_axGlyphs) {
      if (glyph.m_uCharacter != c) {
        continue;
      }
      const auto u = static_cast<uint32_t>(glyph.m_fU * static_cast<float>(page.m_uTextureWidth));
      const auto v = static_cast<uint32_t>(glyph.m_fV * static_cast<float>(page.m_uTextureHeight));
      for (uint32_t y = 0; y < 14; ++y)
        for (uint32_t x = 0; x < 10; ++x)
          if ((m_xBuild.m_axPageImages[0].At(u + x, v + y) >> 24) != 0) {
            ASSERT_EQ(PixelAt(left + x, top + y), 0xFFFFFFu) << x << "," << y;
          }
    }
  }
  Kovan_FontBuild m_xBuild;
};

TEST_F(ConsoleCanvasTest, TopViewDrawsItsBackgroundAndInputOnTheCanvas) {
  CreateDevice(1280, 720);
  ASSERT_EQ(Load(m_xBuild), 0);
  WriteFile("Graphics/console/consbk.dds",
            Kovan_DdsWriter_Write(Kovan_DdsLayout::A8R8G8B8, {{Kovan_TextureImage_Solid(8, 8, 0xFF0000FF)}}));
  Kovan_RenderConsoleCanvas_Install();
  Kovan_ConsoleView* view = Kovan_Console_Hooks().createView();
  auto* top = dynamic_cast<Kovan_ConsoleViewTop*>(view);
  ASSERT_NE(top, nullptr);
  top->SetFontScale(1.0f);
  top->SetBorder(0.4f);  // two pixels: a blank is 5
  top->Reset();
  top->SetOpen(true, true);
  Kovan_PC_BeginFrame();
  Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  top->Draw();
  // 400 rows of the blue texture blended over black, nothing below.
  for (const uint32_t row : {0u, 10u, 399u}) {
    EXPECT_EQ(PixelAt(1000, row) & 0xFFFF00, 0u) << row;
    EXPECT_NE(PixelAt(1000, row) & 0xFF, 0u) << row;
  }
  EXPECT_EQ(PixelAt(1000, 400), 0u);
  ExpectGlyph(u'>', 2, 400 - 16);  // the input line a line and two pixels above the bottom
  delete view;
}

TEST_F(ConsoleCanvasTest, SubtitleIsCentredInItsBoxWithItsShadow) {
  CreateDevice(320, 180);
  ASSERT_EQ(Load(m_xBuild), 0);
  Kovan_SubtitleDrawFunctions functions = Kovan_RenderSubtitles_DrawFunctions();
  functions.AreSubtitlesOn = [] { return true; };
  Kovan_Subtitles_SetDrawFunctions(functions);
  Kovan_PC_BeginFrame();
  Kovan_Subtitles_DrawText(u"Hold the line.", 1.0f);
  // Flushed by the subtitle drawing: the frame's batches are empty again, so draw once
  // more without the flush to read the quads.
  functions.FlushBatches = nullptr;
  Kovan_Subtitles_SetDrawFunctions(functions);
  Kovan_Subtitles_DrawText(u"Hold the line.", 1.0f);
  const std::vector<BatchQuad> quads = FirstBatchQuads();
  ASSERT_EQ(quads.size(), 28u);  // 14 characters, each with its shadow
  // Box 24..296 x 153..180; half size: 12 x 10 + 2 x 5 = 130 / 2 = 65 wide, centred.
  EXPECT_FLOAT_EQ(quads[1].x, 24.0f + (272.0f - 65.0f) / 2 - 0.5f);
  EXPECT_FLOAT_EQ(quads[1].y, 153.0f - 0.5f);
  EXPECT_EQ(quads[0].colour, 0xA0000000u);
  EXPECT_EQ(quads[1].colour, 0xFFFFFFFFu);
}

}  // namespace

namespace {

class StatsTextTest : public FontFixture {};

TEST_F(StatsTextTest, SchedulerStatsAreFiveLinesALineHeightApartInTheirColours) {
  CreateDevice(320, 180);
  ASSERT_EQ(Load(Kovan_FontBuilder_Build(LayoutDesign())), 0);
  Kovan_Scheduler scheduler;
  Kovan_PC_BeginFrame();
  float x = 4.0f, y = 6.0f;
  scheduler.DrawStats(x, y, Kovan_Font_GetLineHeight(), Kovan_Font_DrawLineA);
  EXPECT_FLOAT_EQ(y, 6.0f + 5 * 14.0f);
  std::vector<float> rows;
  std::vector<uint32_t> colours;
  for (const BatchQuad& quad : FirstBatchQuads()) {
    if (rows.empty() || rows.back() != quad.y) {
      rows.push_back(quad.y);
      colours.push_back(quad.colour);
    }
  }
  ASSERT_EQ(rows.size(), 5u);
  for (size_t line = 0; line < rows.size(); ++line) EXPECT_FLOAT_EQ(rows[line], 6.0f + 14.0f * line - 0.5f);
  // The execution time and period lines warn in red or pass in green; the rest are white.
  for (size_t line : {0u, 1u, 4u}) EXPECT_EQ(colours[line], 0xFFFFFFFFu) << line;
  for (size_t line : {2u, 3u})
    EXPECT_TRUE(colours[line] == 0xFFFF0000u || colours[line] == 0xFF00FF00u) << std::hex << colours[line];
}

}  // namespace
