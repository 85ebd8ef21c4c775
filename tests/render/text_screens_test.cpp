// Whole screens of text: the drawn console at 1280 x 720 and a memory arena's report,
// each read back and compared with the screen the test composes from the builder's glyph
// patterns; and the line batches of twenty heads.

#include <cstdio>
#include <string>

#include "engine/app/console/Kovan_Console.h"
#include "engine/app/console/Kovan_ConsoleHooks.h"
#include "engine/app/console/Kovan_ConsoleInput.h"
#include "engine/app/console/Kovan_ConsoleOutput.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/app/console/Kovan_ConsoleViewTop.h"
#include "engine/core/memory/Kovan_MemoryArena.h"
#include "engine/files/text/Kovan_Subtitles.h"
#include "engine/render/Kovan_RenderConsoleCanvas.h"
#include "engine/render/Kovan_RenderSubtitles.h"
#include "tests/render/font_fixture.h"
#include "tests/render/screen_compare.h"

namespace {

class TextScreenTest : public FontFixture {
 protected:
  void SetUp() override {
    FontFixture::SetUp();
    m_xDesign = LayoutDesign();
  }
  void TearDown() override {
    Kovan_Subtitles_SetDrawFunctions({});
    Kovan_Console_Shutdown();
    Kovan_RenderConsoleCanvas_Remove();
    Kovan_Console_ResetHooks();
    FontFixture::TearDown();
  }
  // The composed screens take each pixel's texel as a point sample does (the device's
  // default is linear filtering).
  void UsePointSampling() {
    Device()->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    Device()->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  }
  Kovan_FontDesign m_xDesign;
};

// The background page: its top 31 of 64 rows in one colour, the rest in another, so the
// texture rectangle the console shows decides where the colours meet on screen. Both
// colours survive the registry's 16-bit storage of opaque pages unchanged.
constexpr uint32_t kBackgroundTop = 0xFF213042, kBackgroundBottom = 0xFF635142;

Kovan_TextureImage SplitBackground() {
  Kovan_TextureImage image = Kovan_TextureImage_Solid(8, 64, kBackgroundBottom);
  for (uint32_t i = 0; i < 8u * 31u; ++i) image.m_auPixels[i] = kBackgroundTop;
  return image;
}

}  // namespace

TEST_F(TextScreenTest, OpenConsoleEqualsItsComposedScreen) {
  CreateDevice(1280, 720);
  UsePointSampling();
  ASSERT_EQ(Load(Kovan_FontBuilder_Build(m_xDesign)), 0);
  WriteFile("Graphics/console/consbk.dds", Kovan_DdsWriter_Write(Kovan_DdsLayout::A8R8G8B8, {{SplitBackground()}}));
  Kovan_Console_Shutdown();
  Kovan_Console_ResetHooks();
  Kovan_RenderConsoleCanvas_Install();
  Kovan_Console_Init();
  auto* view = dynamic_cast<Kovan_ConsoleViewTop*>(Kovan_Console_GetView());
  ASSERT_NE(view, nullptr);
  view->SetFontScale(1.0f);
  view->SetBorder(0.4f);  // two pixels: a blank is 5
  view->SetBackgroundColour(0xFFFFFFFF);
  view->SetOpen(true, true);
  view->Update(0.7f);  // past the caret's first off time: the caret shows
  ASSERT_TRUE(view->IsCaretOn());
  Kovan_Console_Clear();
  Kovan_Console_PrintfA("older line\n");
  Kovan_Console_PrintfA("newest line\n");
  for (const char c : std::string("ab")) Kovan_Console_TypeKey(c);
  Kovan_PC_BeginFrame();
  Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  view->Draw();

  Kovan_ScreenImage expected = Kovan_ScreenImage_Make(1280, 720, 0);
  // 400 rows show the texture rectangle (0, 1 - 400/720, 1, 400/720): texture row 31
  // (v = 0.484) reaches the screen at y = (0.484 - 0.444) x 720 = 28.75.
  Kovan_ScreenImage_FillRect(expected, 0, 0, 1280, 29, kBackgroundTop);
  Kovan_ScreenImage_FillRect(expected, 0, 29, 1280, 400, kBackgroundBottom);
  const int32_t inputY = 400 - (14 + 2);
  const int32_t afterPrompt = Kovan_ScreenImage_DrawText(expected, m_xDesign, u"> ab", 2, inputY, 0xFFFFFFFF);
  Kovan_ScreenImage_DrawText(expected, m_xDesign, u"|", afterPrompt, inputY, 0xFFEF2222);
  // Output lines from the newest upwards, two lines above the input.
  char16_t* const* lines = nullptr;
  int32_t oldest = 0, count = 0;
  Kovan_Console_GetOutput(&lines, &oldest, &count, nullptr);
  ASSERT_GE(count, 2);
  const int32_t newest = (oldest + count - 1) % 64;
  ASSERT_EQ(std::u16string(lines[newest]), u"newest line");
  int32_t y = inputY - 2 * 14;
  for (int32_t i = 0; i < count && y >= 0; ++i, y -= 14) {
    Kovan_ScreenImage_DrawText(expected, m_xDesign, lines[(newest + 64 - i) % 64], 2, y, 0xFFFFFFFF);
  }
  ExpectScreen(expected, "console_1280x720");
}

TEST_F(TextScreenTest, SubtitleEqualsItsComposedScreen) {
  CreateDevice(1280, 720);
  UsePointSampling();
  ASSERT_EQ(Load(Kovan_FontBuilder_Build(m_xDesign)), 0);
  Kovan_SubtitleDrawFunctions functions = Kovan_RenderSubtitles_DrawFunctions();
  functions.AreSubtitlesOn = [] { return true; };
  Kovan_Subtitles_SetDrawFunctions(functions);
  Kovan_PC_BeginFrame();
  Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF808080, 1.0f, 0);  // grey, so the shadow shows
  Kovan_Subtitles_DrawText(u"Hold the line.", 1.0f);
  // Box (0.075, 0.85, 0.925, 1.0) of 1280 x 720 is 96..1184 x 612..720; at size 0.5 the
  // line is (12 x 10 + 2 x 5) / 2 = 65 wide, centred, its shadow 1.5 pixels down-right.
  const float x = 96.0f + (1088.0f - 65.0f) / 2.0f, y = 612.0f;
  // At half size pixel centres fall on the edges between pattern pixels, where a point
  // sample may take either neighbour, across and down, for the shadow and the glyphs
  // alike: the screen of each of those choices is accepted.
  constexpr double kEarlier = -1e-3, kLater = 1e-3;
  const double biases[4][2] = {{kEarlier, kEarlier}, {kEarlier, kLater}, {kLater, kEarlier}, {kLater, kLater}};
  std::vector<Kovan_ScreenImage> screens;
  for (const auto& shadow : biases) {
    for (const auto& glyph : biases) {
      Kovan_ScreenImage screen = Kovan_ScreenImage_Make(1280, 720, 0x808080);
      Kovan_ScreenImage_DrawTextScaled(screen, m_xDesign, u"Hold the line.", x + 1.5f, y + 1.5f, 0.5f, 0xA0000000,
                                       shadow[0], shadow[1]);
      Kovan_ScreenImage_DrawTextScaled(screen, m_xDesign, u"Hold the line.", x, y, 0.5f, 0xFFFFFFFF, glyph[0],
                                       glyph[1]);
      screens.push_back(std::move(screen));
    }
  }
  ExpectScreenAny(screens, "subtitle_1280x720");
}

TEST_F(TextScreenTest, MemoryReportEqualsItsComposedTableWithOddRowsHalved) {
  CreateDevice(640, 360);
  ASSERT_EQ(Load(Kovan_FontBuilder_Build(m_xDesign)), 0);
  const char* const names[] = {"Textures", "Sounds", "Meshes"};
  Kovan_MemoryArena arena("Level", 4 * 1048576);
  ASSERT_TRUE(arena.SetCategories(3, names));
  ASSERT_NE(arena.Alloc(1024, 512, 0, 16), nullptr);
  ASSERT_NE(arena.Alloc(100, 3, 1, 4), nullptr);
  ASSERT_NE(arena.Alloc(4096, 64, 2, 16), nullptr);
  Kovan_MemoryReportStyle style;
  style.m_iFont = 0;
  style.m_uColour = 0xFF80FF40;
  style.m_fX = 20.0f, style.m_fY = 30.0f;
  style.m_afColumn[1] = 200.0f, style.m_afColumn[2] = 300.0f;
  style.m_pfnDrawText = Kovan_Font_DrawTextInFontA;
  Kovan_PC_BeginFrame();
  Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  arena.DrawReport(style);
  Kovan_PC_FlushBatches();

  Kovan_ScreenImage expected = Kovan_ScreenImage_Make(640, 360, 0);
  auto text = [&](const std::string& line, int32_t x, int32_t y, uint32_t colour) {
    Kovan_ScreenImage_DrawText(expected, m_xDesign, std::u16string(line.begin(), line.end()), x, y, colour);
  };
  text("Level", 20, 30, 0xFF80FF40);
  text("Allocs", 220, 30, 0xFF80FF40);
  text("Mb", 320, 30, 0xFF80FF40);
  char number[64];
  for (int32_t i = 0; i < 3; ++i) {
    const Kovan_MemoryArenaCategory& category = *arena.GetCategory(i);
    const uint32_t colour = i == 1 ? 0xFF407F20 : 0xFF80FF40;  // red, green and blue halved
    const int32_t y = 46 + 16 * i;
    text(names[i], 20, y, colour);
    std::snprintf(number, sizeof number, "%u", category.m_uAllocCount);
    text(number, 220, y, colour);
    std::snprintf(number, sizeof number, "%.3f", category.m_uByteTotal / 1048576.0);
    text(number, 320, y, colour);
  }
  std::snprintf(number, sizeof number, "Used %.3fMb of 4.000Mb (%.3f%%)", arena.GetUsed() / 1048576.0,
                100.0 * arena.GetUsed() / (4 * 1048576.0));
  text(number, 20, 46 + 48, 0xFF80FF40);
  ExpectScreen(expected, "memory_report");
}

TEST(MemoryReport, WithoutATextFunctionOrBufferNothingBreaks) {
  Kovan_MemoryArena empty("Empty", 0, nullptr);
  std::vector<std::string> drawn;
  static std::vector<std::string>* s_pDrawn = nullptr;
  s_pDrawn = &drawn;
  Kovan_MemoryReportStyle style;
  empty.DrawReport(style);  // no text function: nothing at all
  style.m_pfnDrawText = [](const char* text, float, float, float, uint32_t, int32_t) { s_pDrawn->push_back(text); };
  empty.DrawReport(style);
  ASSERT_EQ(drawn.size(), 4u);
  EXPECT_EQ(drawn.back(), "Used 0.000Mb of 0.000Mb (0.000%)");
}
