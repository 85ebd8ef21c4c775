// The sample's in-level pages as the program loads them: the load-out page, beside each
// slot's button the weapon chosen for it, following every choice, and a level that runs
// again however the page is closed; the pause menu's options and their graphics page.

#include <string>

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/gui/Kovan_GUIMenuElement.h"
#include "engine/gui/Kovan_GUIMenuPage.h"
#include "game/options/BH_LoadOut.h"
#include "game/options/BH_OptionsCommands.h"
#include "game/options/BH_Video.h"
#include "game/persistence/BH_Profile.h"
#include "tests/gui/Kovan_GuiTestSupport.h"
#include "tools/sample/Kovan_SampleMenus.h"

namespace {

class BH_InGamePagesTest : public Kovan_GuiTest {
 protected:
  void SetUp() override {
    Kovan_GuiTest::SetUp();
    BH_LoadOut_Init();
    BH_Settings_GetLive().Construct();
    BH_Options_RegisterConsole();
    BH_Video_RegisterConsole();
    for (const Kovan_SampleFile& file : Kovan_SampleContent_BuildMenus()) {
      if (file.m_sPath != "GUIMenu\\InGame.gui") continue;
      WriteFile("InGame.gui", file.m_xBytes);
      ASSERT_TRUE(Kovan_Resource_LoadFilePlain("InGame.gui"));
    }
    ASSERT_NE(Kovan_GUIMenu_FindPage(kBHLoadOutPage), nullptr);
    Kovan_Time_SetTimeScale(1.0f);
  }
  void TearDown() override {
    BH_LoadOut_Shutdown();
    BH_Settings_GetLive().Construct();
    Kovan_Time_SetTimeScale(m_fTimeScale);
    Kovan_GuiTest::TearDown();
  }
  static void Run(const char16_t* command, const char16_t* argument = nullptr) {
    bool result = false;
    EXPECT_TRUE(Kovan_Console_RunCommand(command, argument, false, &result)) << "no command";
  }
  static void OpenPage() {
    Run(u"BH.FrontEnd.RequestLoadOutScreen");
    for (int32_t i = 0; i < 3; ++i) Frame();
    ASSERT_TRUE(Kovan_GUIMenu_IsPageOpen(kBHLoadOutPage));
  }
  // The text each slot's number shows.
  static std::u16string Shown(int32_t slot) {
    const uint32_t id = Kovan_Hash_NameNoCaseContinue(Id("InGame_LoadOut"),
                                                      ("/Shown_" + std::to_string(slot) + "Value").c_str());
    const auto* text =
        dynamic_cast<const Kovan_GUIMenu_Element_Text*>(Kovan_GUIMenu_FindPage(kBHLoadOutPage)->FindById(id));
    return text != nullptr && text->GetText() != nullptr ? text->GetText() : u"(none)";
  }
  float m_fTimeScale = *Kovan_Time_GetTimeScaleStorage();
};

TEST_F(BH_InGamePagesTest, EachSlotShowsItsWeaponAndFollowsAChoice) {
  OpenPage();
  EXPECT_EQ(Shown(0), u"20");
  EXPECT_EQ(Shown(1), u"12");
  EXPECT_EQ(Shown(2), u"0");
  Run(u"BH.FrontEnd.SetLoadOutInventoryType", u"2");
  Run(u"BH.FrontEnd.SelectLoadOutWeapon", u"7");
  Frame();
  EXPECT_EQ(Shown(2), u"7");
  EXPECT_EQ(Shown(0), u"20");
}

// Confirm starts the clock again itself; any other way of closing the page must too.
TEST_F(BH_InGamePagesTest, ThePageClosedWithoutConfirmLeavesTheLevelRunning) {
  OpenPage();
  ASSERT_FLOAT_EQ(Kovan_Time_GetTimeScale(), 0.0f);
  Kovan_GUIMenu_ClosePage(kBHLoadOutPage);
  for (int32_t i = 0; i < 3; ++i) Frame();
  EXPECT_FALSE(Kovan_GUIMenu_IsPageOpen(kBHLoadOutPage));
  EXPECT_FLOAT_EQ(Kovan_Time_GetTimeScale(), 1.0f);
  OpenPage();
  Run(u"BH.FrontEnd.ConfirmLoadOutWeapon");
  Frame();
  EXPECT_FLOAT_EQ(Kovan_Time_GetTimeScale(), 1.0f);
}

// The pause menu's Options opens the level's options page; its graphics page shows the
// anisotropy level when it opens and again after each step.
TEST_F(BH_InGamePagesTest, ThePauseMenusOptionsLeadToTheGraphicsPageAndItsAnisotropy) {
  constexpr uint32_t kOptionsPage = 0xC2A1D921u, kGraphicsPage = 0x9C4FA868u, kAnisotropyText = 0xC02068B2u;
  Run(u"Profile.CMD.OpenOptionsMenu");
  for (int32_t i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(Kovan_GUIMenu_GetFocusedPageHash(), kOptionsPage);
  BH_Settings_GetLive().m_xRender.m_uAnisotropy = 4;
  ASSERT_TRUE(Kovan_GUIMenu_OpenPageFocus(kGraphicsPage, true, true));
  for (int32_t i = 0; i < 3; ++i) Frame();
  const auto* text =
      dynamic_cast<const Kovan_GUIMenu_Element_Text*>(Kovan_GUIMenu_FindObject(kAnisotropyText));
  ASSERT_NE(text, nullptr);
  ASSERT_NE(text->GetText(), nullptr);
  EXPECT_EQ(std::u16string(text->GetText()), u"4 : 1");
}

}  // namespace
