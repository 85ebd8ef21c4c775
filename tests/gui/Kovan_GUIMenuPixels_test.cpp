// A sample page drawn through the software device at 640 x 480 and read back: texts
// are drawn by the placeholder text table as boxes (10 pixels a glyph, 20 high) until
// the fonts are linked, so the pixels show where each text lands, in which colour and
// with which fade; and the front end's page with its movie frame.

#include <algorithm>
#include <cstdlib>

#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/gui/Kovan_GUIMenuAnimImage.h"
#include "engine/gui/Kovan_GUIMenuMovieCache.h"
#include "engine/gui/movie/Kovan_Movie.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_PC_Texture.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_RenderChunks.h"
#include "engine/render/Kovan_Texture.h"
#include "engine/render/Kovan_TextureTile.h"
#include "platform/gfx/Kovan_GfxLog.h"
#include "tests/gui/Kovan_GuiTestSupport.h"
#include "tools/movie/Kovan_MovieWriter.h"
#include "tools/sample/Kovan_SampleGameFiles.h"
#include "tools/gui/Kovan_GuiSampleMenus.h"
#include "tools/sample/Kovan_SampleMenus.h"

class Kovan_GuiPixelTest : public Kovan_GuiTest {
 protected:
  void SetUp() override {
    Kovan_GuiTest::SetUp();
    ASSERT_TRUE(Kovan_Test_StartDevice(640, 480));
    Kovan_PC_BeginFrame();
    Kovan_GUIMenu_SetTextLink(&Kovan_Test_BoxTextLink());
  }
  void TearDown() override {
    Kovan_Test_StopDevice();
    Kovan_GuiTest::TearDown();
  }
  static uint32_t PixelAt(uint32_t x, uint32_t y) {
    IDirect3DSurface9* target = nullptr;
    Kovan_PC_GetD3DDevice()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &target);
    const uint32_t pixel = target->ReadPixel(x, y) & 0x00FFFFFF;
    target->Release();
    return pixel;
  }
};

TEST_F(Kovan_GuiPixelTest, SamplePageDrawsItsTextsButtonsCheckBoxAndGroup) {
  const Kovan_GuiAnimTemplateDesc fade = Kovan_Test_HalfFadeDesc();
  const Kovan_GuiObjectDesc page = Kovan_Test_PixelsPageDesc();
  Kovan_ChunkWriter chunks;
  Kovan_GuiWriter_AddTemplates(chunks, {fade});
  Kovan_GuiWriter_AddPage(chunks, page);
  ASSERT_TRUE(Load(chunks));
  Kovan_GUIMenu_OpenPageFocus(Id("Pixels"), true, false);
  Frame();
  Frame();
  // The last frame alone on a cleared target, so the fade blends over black once.
  Kovan_PC_GetD3DDevice()->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
  Frame();
  Kovan_PC_FlushBatches();
  struct Probe {
    const char* what;
    uint32_t x, y, rgb;
  };
  const Probe probes[] = {
      {"half-faded title", 110, 30, 0x7F7F7F},
      {"beyond the title", 160, 30, 0x000000},
      {"focused button in red", 110, 110, 0xFF0000},
      {"unfocused button in white", 110, 170, 0xFFFFFF},
      {"unticked box hides its tick", 105, 230, 0x000000},
      {"check box label", 125, 230, 0xFFFFFF},
      {"group footer", 310, 310, 0xFFFFFF},
      {"empty screen", 600, 450, 0x000000},
  };
  for (const Probe& probe : probes) {
    const uint32_t pixel = PixelAt(probe.x, probe.y);
    for (int shift = 0; shift < 24; shift += 8) {  // blending may round either way by one step
      const int difference =
          static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((probe.rgb >> shift) & 0xFF);
      EXPECT_LE(std::abs(difference), 1) << probe.what << ": 0x" << std::hex << pixel;
    }
  }
}

TEST_F(Kovan_GuiPixelTest, LetterboxPageOnAFourByThreeCameraGetsBarsOfAnEighth) {
  const float previousAspect = Kovan_RenderCamera_GetAspectRatio();
  Kovan_RenderCamera_SetAspectRatio(4.0f / 3.0f);
  Kovan_GUIMenu_SetTargetResolution(640.0f, 480.0f);
  Kovan_GuiObjectDesc page = Kovan_Test_PageDesc("Bars", 0x307);
  page.m_axChildren.push_back(Kovan_Test_TextDesc("Top", u"XXXX", 0.0f, 50.0f));
  page.m_axChildren.push_back(Kovan_Test_TextDesc("Bottom", u"XXXX", 0.0f, 410.0f));
  Kovan_ChunkWriter chunks;
  Kovan_GuiWriter_AddPage(chunks, page);
  ASSERT_TRUE(Load(chunks));
  Kovan_GUIMenu_OpenPageFocus(Id("Bars"), true, false);
  Frame();
  Kovan_PC_FlushBatches();
  EXPECT_TRUE(Kovan_GUIMenu_HasLetterboxRequest());
  EXPECT_EQ(PixelAt(5, 55), 0x000000u);   // under the top bar (0..60)
  EXPECT_EQ(PixelAt(5, 65), 0xFFFFFFu);   // the text below it
  EXPECT_EQ(PixelAt(5, 415), 0xFFFFFFu);  // above the bottom bar (420..480)
  EXPECT_EQ(PixelAt(5, 425), 0x000000u);
  Kovan_RenderCamera_SetAspectRatio(previousAspect);
}

// The front end's widget page as the sample builder writes it, with the movie "FMV/Tes" the
// builder writes: its movie element shows the movie's first frame, drawn twice its size,
// beside the boxes of its texts.
TEST_F(Kovan_GuiPixelTest, TheFrontEndsWidgetPageShowsItsMovieFrameAndItsWidgets) {
  Kovan_Texture_Init();
  Kovan_TextureTile_Init();
  Kovan_GUIMenu_SetScreenSize(640.0f, 480.0f);
  Kovan_GUIMenu_SetScreenOffset(0.0f, 0.0f);
  for (const Kovan_SampleFile& movie : Kovan_SampleContent_BuildMovies())
    WriteFile(movie.m_sPath == "FMV\\Tes" ? "FMV/Tes" : "FMV/Other", movie.m_xBytes);
  const Kovan_SampleFile art = Kovan_SampleContent_BuildFrontEndArt();
  WriteFile("GUIMenu/FE_ART.gui", art.m_xBytes);
  ASSERT_TRUE(Kovan_Resource_LoadFilePlain("GUIMenu\\FE_ART.gui"));
  EXPECT_EQ(Kovan_Test_Gui().log, std::vector<std::string>{});
  ASSERT_NE(Kovan_GUIMenu_FindPage(Id(kKovanSampleFrontEndArtPage)), nullptr);
  ASSERT_TRUE(Kovan_GUIMenu_OpenPageFocus(Id(kKovanSampleWidgetsPage), true, false));
  for (int frame = 0; frame < 3; ++frame) {
    Kovan_PC_GetD3DDevice()->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    Frame();
    Kovan_PC_FlushBatches();
  }
  // The movie element: 128 x 72 at (20, 100), the 64 x 36 frame scaled by two.
  uint32_t wrong = 0, worst = 0;
  for (uint32_t y = 0; y < 36; y += 5)
    for (uint32_t x = 0; x < 64; x += 7) {
      const uint32_t expected = Kovan_MovieWriter_SamplePixel(0, x, y, 64) & 0xFFFFFF;
      const uint32_t pixel = PixelAt(20 + 2 * x + 1, 100 + 2 * y + 1);
      uint32_t difference = 0;
      for (int shift = 0; shift < 24; shift += 8)
        difference = std::max<uint32_t>(
            difference, static_cast<uint32_t>(std::abs(static_cast<int>((pixel >> shift) & 0xFF) -
                                                       static_cast<int>((expected >> shift) & 0xFF))));
      worst = std::max(worst, difference);
      if (difference > 8) ++wrong;
    }
  EXPECT_EQ(wrong, 0u) << "the largest channel difference was " << worst;
  // The frame around it, the slider's label, the list's first row.
  EXPECT_EQ(PixelAt(17, 97), 0x4C4C59u) << "the grey frame";
  EXPECT_EQ(PixelAt(460, 105), 0xFFFFFFu) << "the slider's label";
  EXPECT_EQ(PixelAt(445, 279), 0xFFFFFFu) << "the list's first row: a page's name";
  // The list's arrows above and below its rows: at the first row the up arrow is hidden,
  // the down arrow shows in its amber.
  EXPECT_EQ(PixelAt(530, 266), 0x000000u) << "the hidden up arrow";
  EXPECT_EQ(PixelAt(530, 342), 0xFFBF33u) << "the down arrow";
  Kovan_GUIMenu_DestroyAllPages();
  Kovan_GUIMenu_MovieCache_Clear();
  Kovan_Movie_Reset();
  Kovan_TextureTile_Shutdown();
  Kovan_Texture_Shutdown();
}

// The loading page as the sample builder writes it: its progress bar, bound to the load's
// fraction, filled to the half that the variable holds, and its flip-book, told to play,
// showing the cell of its strip that its sequence has reached (cell k: a bar in rows
// 4k..4k+3 of the 16 x 16 cell, drawn twice its size at (420, 392)).
TEST_F(Kovan_GuiPixelTest, TheLoadingPageShowsItsProgressAndItsFlipBooksFrame) {
  Kovan_Texture_Init();
  Kovan_TextureTile_Init();
  Kovan_PC_InstallTextureServices();
  Kovan_RenderChunks_Install();
  Kovan_GUIMenu_SetScreenSize(640.0f, 480.0f);
  Kovan_GUIMenu_SetScreenOffset(0.0f, 0.0f);
  float progress = 0.5f;
  Kovan_Console_RegisterFloatVar(u"BH.FrontEnd.LoadingProgress", &progress, 0.0f, 1.0f, 0, 0);
  for (const Kovan_SampleFile& file : Kovan_SampleContent_BuildMenus()) {
    if (file.m_sPath == "GUIMenu\\Loading01.gui") WriteFile("GUIMenu/Loading01.gui", file.m_xBytes);
  }
  ASSERT_TRUE(Kovan_Resource_LoadFilePlain("GUIMenu\\Loading01.gui"));
  EXPECT_EQ(Kovan_Test_Gui().log, std::vector<std::string>{});
  ASSERT_TRUE(Kovan_GUIMenu_OpenPageFocus(Id("Loading01_Phase01"), true, false));
  const uint32_t play = kKovanGuiMsgValueChanged | 1u << 16, loop = 2u << 8 | 0xFFFFu << 16;
  Kovan_GUIMenu_PostMessage(0, 0, play, 2007, loop);
  // Frames of 0.1 s at 8 steps a second: after 0.5 s the sequence has made 4 steps (cell 0).
  for (int frame = 0; frame < 5; ++frame) {
    Kovan_PC_GetD3DDevice()->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    Frame();
    Kovan_PC_FlushBatches();
  }
  const auto* book = static_cast<const Kovan_GUIMenu_Widget_AnimImage*>(
      Kovan_GUIMenu_FindPage(Id("Loading01_Phase01"))->FindChild(Id(kKovanGuiSampleFlipBook)));
  ASSERT_NE(book, nullptr);
  ASSERT_EQ(book->GetFrameCount(), 4u) << "every frame found its strip";
  const int32_t cell = book->ShownFrame();
  ASSERT_GE(cell, 0);
  const uint32_t bar = 0xFFC040, ground = 0x202830;
  for (int32_t row = 0; row < 4; ++row) {
    EXPECT_EQ(PixelAt(420 + 16, 392 + 8 * row + 4), row == cell ? bar : ground) << "cell " << cell << " row " << row;
  }
  EXPECT_EQ(PixelAt(230 + 45, 400 + 6), 0xFFBF33u) << "the fill's first half";
  EXPECT_EQ(PixelAt(230 + 135, 400 + 6), 0x4C4C59u) << "the back beyond the fraction";
  Kovan_Console_UnregisterVarByName(u"BH.FrontEnd.LoadingProgress", false);
  Kovan_GUIMenu_DestroyAllPages();
  Kovan_TextureTile_Shutdown();
  Kovan_Texture_Shutdown();
}
