// A sample page drawn through the software device at 640 x 480 and read back: texts
// are drawn by the placeholder text table as boxes (10 pixels a glyph, 20 high) until
// the fonts are linked, so the pixels show where each text lands, in which colour and
// with which fade.

#include <cstdlib>

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "platform/gfx/Kovan_GfxLog.h"
#include "tests/gui/Kovan_GuiTestSupport.h"

namespace {

const Kovan_GUIMenu_TextLink kBoxText{
    Kovan_Test_TextWidth, [](const Kovan_GUIMenu_TextRequest&) { return 20.0f; },
    [](const Kovan_GUIMenu_TextRequest& request) {
      const float x = request.m_xRect.left + request.m_fX, y = request.m_xRect.top + request.m_fY;
      Kovan_GUIMenu_DrawBox({x, y, x + Kovan_Test_TextWidth(request), y + 20.0f}, request.m_uColour, -1, 1);
    },
    nullptr};

}  // namespace

class Kovan_GuiPixelTest : public Kovan_GuiTest {
 protected:
  void SetUp() override {
    Kovan_GuiTest::SetUp();
    ASSERT_TRUE(Kovan_Test_StartDevice(640, 480));
    Kovan_PC_BeginFrame();
    Kovan_GUIMenu_SetTextLink(&kBoxText);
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
