// Menus on the renderer: the device tells the GUI its back buffer and authored size on
// creation and reset, and a sample page (texts, a focused and an unfocused button, a
// check box, a group, a half-faded title) drawn in a builder font through the software
// device equals, pixel for pixel, the screen the test composes from the glyph patterns.

#include "engine/app/console/Kovan_Console.h"
#include "engine/app/console/Kovan_ConsoleHooks.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/gui/Kovan_GUIMenuAnimation.h"
#include "engine/gui/Kovan_GUIMenuDraw.h"
#include "engine/gui/Kovan_GUIMenuFonts.h"
#include "engine/gui/Kovan_GUIMenuManager.h"
#include "engine/gui/Kovan_GUIMenuWidget.h"
#include "tests/gui/Kovan_GuiFontFixture.h"
#include "tests/gui/Kovan_GuiTestSupport.h"
#include "tests/render/screen_compare.h"

namespace {

class Kovan_GuiFontPixelTest : public Kovan_GuiFontFixture {
 protected:
  void SetUp() override {
    Kovan_GuiFontFixture::SetUp();
    m_xDesign = LayoutDesign();
    StartMenus(m_xDesign);
  }
  Kovan_FontDesign m_xDesign;
};

}  // namespace

TEST_F(Kovan_GuiFontPixelTest, DeviceGivesTheAuthoredSizeOnCreationAndReset) {
  EXPECT_EQ(Kovan_GUIMenu_GetTextLink(), &Kovan_GUIMenu_FontTextLink());
  ASSERT_TRUE(Kovan_GUIMenu_HasTargetResolution());
  Kovan_GUIMenu_Point scale = Kovan_GUIMenu_GetScreenScale();
  EXPECT_FLOAT_EQ(scale.x, 0.5f);  // 640 of 1280
  EXPECT_FLOAT_EQ(scale.y, 0.5f);  // 480 of 1280 x 480 / 640
  ASSERT_TRUE(Kovan_PC_ApplyDisplaySettings(1024, 576, false));
  EXPECT_EQ(Kovan_GUIMenu_GetBackBufferSize().x, 1024.0f);
  scale = Kovan_GUIMenu_GetScreenScale();
  EXPECT_FLOAT_EQ(scale.x, 0.8f);
  EXPECT_FLOAT_EQ(scale.y, 0.8f);  // 576 of 720
  EXPECT_EQ(Kovan_GUIMenu_GetScreenRect().right, 1024.0f);
  Kovan_GUIMenu_Shutdown();
  EXPECT_EQ(Kovan_GUIMenu_GetTextLink(), nullptr);
  EXPECT_EQ(Kovan_PC_GetRenderServices().setVirtualScreenSize, nullptr);
  Kovan_GUIMenu_Init();
}

TEST_F(Kovan_GuiFontPixelTest, SamplePageEqualsTheScreenComposedFromItsGlyphs) {
  Kovan_GUIMenu_SetTargetResolution(640.0f, 480.0f);  // authored for this screen
  Kovan_ChunkWriter chunks;
  Kovan_GuiWriter_AddTemplates(chunks, {Kovan_Test_HalfFadeDesc()});
  Kovan_GuiWriter_AddPage(chunks, Kovan_Test_PixelsPageDesc());
  ASSERT_TRUE(LoadMenu(chunks));
  Kovan_GUIMenu_OpenPageFocus(Kovan_Hash_NameNoCase("Pixels"), true, false);
  DrawSettledFrame();  // the fade blends over black once
  Kovan_ScreenImage expected = Kovan_ScreenImage_Make(640, 480, 0);
  Kovan_ScreenImage_DrawText(expected, m_xDesign, u"TITLE", 100, 20, 0x80FFFFFF);
  Kovan_ScreenImage_DrawText(expected, m_xDesign, u"ONE", 100, 100, 0xFFFF0000);  // focused: hilighted
  Kovan_ScreenImage_DrawText(expected, m_xDesign, u"TWO", 100, 160, 0xFFFFFFFF);
  Kovan_ScreenImage_DrawText(expected, m_xDesign, u"BOX", 120, 220, 0xFFFFFFFF);  // unticked: no "X"
  Kovan_ScreenImage_DrawText(expected, m_xDesign, u"FOOT", 300, 300, 0xFFFFFFFF);
  ExpectScreen(expected, "gui_sample_page");
}

TEST_F(Kovan_GuiFontPixelTest, MarqueeAndPointTestMeasureInTheFont) {
  Kovan_GUIMenu_SetTargetResolution(640.0f, 480.0f);
  Kovan_GuiObjectDesc page = Kovan_Test_PageDesc("Measured");
  Kovan_GuiObjectDesc wide = Kovan_Test_TextDesc("Wide", std::u16string(30, u'X'), 0.0f, 0.0f);  // 300 pixels
  wide.m_afRect[2] = 200.0f;
  wide.m_fMarquee = 50.0f;
  page.m_axChildren.push_back(wide);
  Kovan_GuiObjectDesc right = Kovan_Test_TextDesc("Right", u"ABC", 0.0f, 100.0f);  // 30 pixels
  right.m_afRect[2] = 400.0f;
  right.m_uTextFlags = 0x8;
  page.m_axChildren.push_back(right);
  Kovan_ChunkWriter chunks;
  Kovan_GuiWriter_AddPage(chunks, page);
  ASSERT_TRUE(LoadMenu(chunks));
  Kovan_GUIMenu_OpenPageFocus(Kovan_Hash_NameNoCase("Measured"), true, false);
  Frame();
  auto* text = static_cast<Kovan_GUIMenu_Element_Text*>(
      Kovan_GUIMenu_FindPage(Kovan_Hash_NameNoCase("Measured"))->FindChild(Kovan_Hash_NameNoCase("Wide")));
  const float before = text->GetMarqueeOffset();
  Frame();
  EXPECT_TRUE(text->IsScrolling());
  EXPECT_FLOAT_EQ(text->GetMarqueeOffset() - before, 5.0f);  // 50 pixels a second for 0.1 s
  const Kovan_GUIMenu_Object* hit =
      Kovan_GUIMenu_FindPage(Kovan_Hash_NameNoCase("Measured"))->FindChild(Kovan_Hash_NameNoCase("Right"));
  EXPECT_TRUE(hit->Contains({385.0f, 110.0f}));   // over the last 30 pixels of the box
  EXPECT_FALSE(hit->Contains({360.0f, 110.0f}));  // left of the text
}
