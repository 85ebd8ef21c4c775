// The controls as a player sees them: a list of actions and their keys filled by the
// controls menu's commands, with a rebound key, and the helper line, whose sprint glyph
// names the key bound to sprint, drawn in a builder font through the software device,
// equal pixel for pixel to the screen the test composes from the glyph patterns.

#include "engine/core/Kovan_Hash.h"
#include "engine/files/Kovan_ResourceGroup.h"
#include "engine/files/text/Kovan_Localisation.h"
#include "engine/gui/Kovan_GUIMenuListBox.h"
#include "game/frontend/BH_ConsoleTable.h"
#include "game/options/BH_KeyBindings.h"
#include "game/options/BH_LoadOut.h"
#include "tests/gui/Kovan_GuiFontFixture.h"
#include "tests/gui/Kovan_GuiTestSupport.h"
#include "tests/render/screen_compare.h"
#include "tools/sample/Kovan_SampleOptions.h"

namespace {

// Builds a page of two list boxes from descriptions, loads it as a menu chunk, opens it and
// compares the frame drawn with an image composed from the same glyph patterns. The layout
// constants serve both sides, so moving one moves widgets and expected text together. SetUp brings
// up localisation, key bindings, console table, load-out and menus; the test then loads the texts,
// rebinds a key and opens the page before drawing.
constexpr float kListX = 40.0f, kListY = 40.0f, kRowHeight = 20.0f, kKeyColumn = 200.0f;
constexpr float kHelperY = 160.0f;

// A list box of `rows` at (x, y), three shown, one column per command (200 apart).
Kovan_GuiObjectDesc CommandList(const std::string& name, uint32_t id, float y, uint32_t rows,
                                const std::vector<std::string>& commands) {
  Kovan_GuiObjectDesc list = Kovan_Test_WidgetDesc(kKovanGuiTypeListBox, name, id, kListX, y);
  list.m_uRecordVersion = 13;
  // The rectangle is left, top, right and bottom, so the far edges are built from the near corner:
  // three rows of 20 put the bottom 60 below the top.
  list.m_afRect[2] = kListX + 560.0f, list.m_afRect[3] = y + kRowHeight * 3.0f;
  list.m_uRowCapacity = rows;
  list.m_uVisibleRows = 3;
  Kovan_GuiObjectDesc entry = Kovan_Test_WidgetDesc(kKovanGuiTypeListBoxEntry, name + "Row", 0);
  entry.m_afRect[0] = 0.0f, entry.m_afRect[1] = 0.0f, entry.m_afRect[2] = 560.0f,
  entry.m_afRect[3] = kRowHeight;
  for (size_t i = 0; i < commands.size(); ++i) {
    Kovan_GuiObjectDesc cell =
        Kovan_Test_TextDesc(name + "Cell" + std::to_string(i), u"", kKeyColumn * static_cast<float>(i), 0.0f);
    // A cell followed by another is one column wide, so it ends where the next begins; the last
    // runs 560 from its own left edge.
    cell.m_afRect[2] = cell.m_afRect[0] + (i + 1 < commands.size() ? kKeyColumn : 560.0f);
    cell.m_afRect[3] = kRowHeight;
    // Ids count up from the list's own, 0x100 giving 0x101 and 0x102, and the column below names
    // its cell by that id.
    cell.m_uId = id + 1 + static_cast<uint32_t>(i);
    entry.m_axChildren.push_back(cell);
    list.m_axColumns.push_back({cell.m_uId, {0, commands[i], ""}, {}});
  }
  list.m_axRowTemplate.push_back(entry);
  return list;
}

// Answers with the same hint at all times; its table name has to match the one the test loads its
// texts under.
bool SprintHint(uint32_t* key, uint32_t* table) {
  *key = Kovan_Hash_NameNoCase("M01_TUTORIAL_SPRINT");
  *table = Kovan_Hash_NameNoCase("Menu");
  return true;
}

class BH_ControlsScreenTest : public Kovan_GuiFontFixture {
 protected:
  void SetUp() override {
    Kovan_GuiFontFixture::SetUp();
    Kovan_ResourceGroup_Begin(Kovan_Hash_NameNoCase("Frontend"), "Frontend", 2);
    Kovan_Localisation_Init(0);
    BH_KeyBindings_Reset();
    BH_ConsoleTable_RegisterGame();
    BH_LoadOut_Init();
    BH_LoadOut_SetHintSource(SprintHint);
    m_xDesign = LayoutDesign();
    StartMenus(m_xDesign);
    // Point sampling takes glyph texels as they are; filtering would blend neighbours and break
    // the comparison of pixels.
    Device()->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    Device()->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    // The same size as the expected image, so one layout unit is one pixel.
    Kovan_GUIMenu_SetTargetResolution(640.0f, 480.0f);
  }
  void TearDown() override {
    BH_LoadOut_SetHintSource(nullptr);
    BH_LoadOut_Shutdown();
    // Bindings are held outside the fixture, and the key this test assigns would otherwise remain
    // for later tests.
    BH_KeyBindings_Reset();
    Kovan_Localisation_Shutdown();
    Kovan_Localisation_ReleaseStore();
    Kovan_ResourceGroup_Shutdown();
    Kovan_GuiFontFixture::TearDown();
  }
  Kovan_FontDesign m_xDesign;
};

TEST_F(BH_ControlsScreenTest, TheControlsWithAReboundKeyAndTheHelperLineEqualTheirComposedScreen) {
  Kovan_ChunkWriter texts;
  Kovan_TextChunk_AddHashed(texts, 2, Kovan_Hash_NameNoCase("Menu"), Kovan_SampleOptions_MenuTexts());
  ASSERT_TRUE(LoadMenu(texts, "texts.kvr"));
  BH_KeyBindings_AssignKey(0, 'k');  // forward on K
  Kovan_GuiObjectDesc page = Kovan_Test_PageDesc("ControlsScreen");
  page.m_axChildren.push_back(
      CommandList("Actions", 0x100, kListY, 17, {"PC.Control.NameList", "PC.Control.ButtonList"}));
  page.m_axChildren.push_back(CommandList("Helper", 0x200, kHelperY, 1, {"BH.HelperText"}));
  Kovan_ChunkWriter menu;
  Kovan_GuiWriter_AddPage(menu, page);
  ASSERT_TRUE(LoadMenu(menu));
  Kovan_GUIMenu_OpenPageFocus(Kovan_Hash_NameNoCase("ControlsScreen"), true, false);
  DrawSettledFrame();

  Kovan_ScreenImage expected = Kovan_ScreenImage_Make(640, 480, 0);
  // Three of the 17 rows are in view, at y 40, 60 and 80; Back and Left still show the keys the
  // reset gave them.
  const struct {
    const char16_t* action;
    const char16_t* key;
  } rows[] = {{u"Forward", u"K"}, {u"Back", u"S"}, {u"Left", u"A"}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    const auto y = static_cast<int32_t>(kListY + kRowHeight * static_cast<float>(i));
    Kovan_ScreenImage_DrawText(expected, m_xDesign, rows[i].action, static_cast<int32_t>(kListX), y,
                               0xFFFFFFFF);
    Kovan_ScreenImage_DrawText(expected, m_xDesign, rows[i].key, static_cast<int32_t>(kListX + kKeyColumn), y,
                               0xFFFFFFFF);
  }
  Kovan_ScreenImage_DrawText(expected, m_xDesign, u"Hold Shift to sprint.", static_cast<int32_t>(kListX),
                             static_cast<int32_t>(kHelperY), 0xFFFFFFFF);
  ExpectScreen(expected, "controls_with_helper");
}

}  // namespace
