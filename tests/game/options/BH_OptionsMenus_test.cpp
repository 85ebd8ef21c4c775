// The options pages' commands on loaded pages: a category reset reopening its page with
// the back link it had, the set commands, the video page's countdown and revert, and
// paging through the controls list.

#include <string>
#include <vector>

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/gui/Kovan_GUIMenuTextListBox.h"
#include "game/frontend/BH_ConsoleTable.h"
#include "game/frontend/BH_GameVariables.h"
#include "game/options/BH_KeyBindings.h"
#include "game/options/BH_LoadOut.h"
#include "game/options/BH_OptionsCommands.h"
#include "game/options/BH_Video.h"
#include "game/persistence/BH_Profile.h"
#include "tests/gui/Kovan_GuiTestSupport.h"

namespace {

// Loads small pages under the ids that the options commands look for, runs those commands through
// the console and steps frames until the pages have followed. Results are read from the live
// settings, the page states, and the list of modes that a fake display was asked to set. Opening
// and closing may take several frames, so the tests call Frame before they look at a page.
// Settings, video state, bindings and the time scale are global, and the fixture restores them
// after each test.
constexpr uint32_t kInGameGraphicsPage = 0x9C4FA868u;
constexpr uint32_t kVideoPage = 0xB7D1D73Eu;
constexpr uint32_t kVideoConfirmPage = 0x35EBB18Cu;
constexpr uint32_t kResolutionConfirmPage = 0xD5843D28u;
constexpr uint32_t kListId = 5;
constexpr uint32_t kBelowListId = 6;

// A resolution index counts into this mode list, so index 1 is 1024x768 and index 2 is 1280x720.
// SetMode always succeeds and notes the size, which lets a test check both which mode was set and
// how often.
class FakeDisplay final : public BH_DisplayDevice {
 public:
  std::vector<BH_DisplayMode> GetModes() override {
    return {{800, 600, 60, 22}, {1024, 768, 60, 22}, {1280, 720, 60, 22}};
  }
  bool SetMode(int32_t width, int32_t height) override {
    set.push_back(std::to_string(width) + "x" + std::to_string(height));
    return true;
  }
  bool IsWindowed() override { return false; }
  std::vector<std::string> set;
};

// Overwrites the id in the description, so that a page with a readable name is found under the
// fixed hash that the commands use.
Kovan_GuiObjectDesc PageWithId(const std::string& name, uint32_t id) {
  Kovan_GuiObjectDesc page = Kovan_Test_PageDesc(name);
  page.m_uId = id;
  return page;
}

class BH_OptionsMenusTest : public Kovan_GuiTest {
 protected:
  void SetUp() override {
    Kovan_GuiTest::SetUp();
    BH_Settings_GetLive().Construct();
    BH_Video_Reset();
    BH_Video_SetDisplayDevice(&m_xDisplay);
    BH_GameVariables_Get().m_iResolutionIndex = 0;
    BH_KeyBindings_Reset();
    BH_Options_RegisterConsole();
    BH_ConsoleTable_RegisterGame();
    Kovan_ChunkWriter chunks;
    Kovan_GuiWriter_AddPage(chunks, Kovan_Test_PageDesc("Previous"));
    Kovan_GuiWriter_AddPage(chunks, PageWithId("InGameGraphics", kInGameGraphicsPage));
    Kovan_GuiWriter_AddPage(chunks, PageWithId("Video", kVideoPage));
    Kovan_GuiWriter_AddPage(chunks, PageWithId("VideoConfirm", kVideoConfirmPage));
    Kovan_GuiWriter_AddPage(chunks, ControlsPage());
    Kovan_GuiObjectDesc confirm = PageWithId("ResolutionConfirm", kResolutionConfirmPage);
    // The page carries the revert command itself; the test of the unanswered change never runs it
    // and relies on the page to do so.
    confirm.m_axPageCommands[2] = {0, "Profile.CMD.RevertOnTimeout", ""};
    Kovan_GuiWriter_AddPage(chunks, confirm);
    Kovan_GuiWriter_AddPage(chunks, PageWithId("LoadOut", kBHLoadOutPage));
    ASSERT_TRUE(Load(chunks));
  }
  // Runs after every test, though only one calls BH_LoadOut_Init and that one has already shut
  // down, so the shutdown must also work when there is nothing to end.
  void TearDown() override {
    BH_LoadOut_Shutdown();
    Kovan_Time_SetTimeScale(m_fTimeScale);
    BH_Video_SetDisplayDevice(nullptr);
    BH_Video_Reset();
    BH_KeyBindings_Reset();
    BH_Settings_GetLive().Construct();
    BH_GameVariables_Get().m_iResolutionIndex = 0;
    Kovan_GuiTest::TearDown();
  }
  // A list of the 17 actions, 4 rows at a time, with a button below it.
  static Kovan_GuiObjectDesc ControlsPage() {
    Kovan_GuiObjectDesc page = Kovan_Test_PageDesc("Controls");
    page.m_uDefaultWidget = kListId;
    Kovan_GuiObjectDesc list =
        Kovan_Test_WidgetDesc(kKovanGuiTypeTextListBox, "Actions", kListId, 100.0f, 100.0f);
    list.m_uRecordVersion = 10;
    list.m_afRect[2] = 300.0f, list.m_afRect[3] = 180.0f;
    // Link 3 leads down from the list to the button, and link 2 of the button leads back up;
    // paging past the last row follows the first of them.
    list.m_auLinks[3] = kBelowListId;
    list.m_uRowCapacity = kBHMenuActions;
    list.m_uVisibleRows = 4;
    list.m_xLineCommand = {0, "PC.Control.IsUnassigned", ""};
    Kovan_GuiObjectDesc below =
        Kovan_Test_WidgetDesc(kKovanGuiTypeButton, "Below", kBelowListId, 100.0f, 300.0f);
    below.m_auLinks[2] = kListId;
    page.m_axChildren = {list, below};
    return page;
  }
  static bool Run(const char16_t* command, const char16_t* argument = nullptr) {
    bool result = false;
    EXPECT_TRUE(Kovan_Console_RunCommand(command, argument, false, &result)) << "no command";
    return result;
  }
  FakeDisplay m_xDisplay;
  // Read when the fixture is constructed, before SetUp, so TearDown restores the scale from before
  // the test.
  float m_fTimeScale = *Kovan_Time_GetTimeScaleStorage();
};

TEST_F(BH_OptionsMenusTest, AResetReopensItsPageWithTheBackLinkItHad) {
  // Index 4 covers the shadow quality, which goes from 0 to its default of 2; index 12 leaves it
  // at 0 and reopens nothing.
  const struct {
    const char16_t* index;
    uint32_t shadowAfter;
    bool reopened;
  } cases[] = {{u"4", 2, true}, {u"12", 0, false}};
  for (const auto& c : cases) {
    // Two units are read for either index; for "4" the second is the terminator, so the read stays
    // inside the literal.
    SCOPED_TRACE(std::string(c.index, c.index + 2));
    BH_Settings_GetLive().m_xRender.m_uShadowQuality = 0;
    // The graphics page is opened from this one, which gives it the back link that must survive
    // the reset.
    Kovan_GUIMenu_OpenPageFocus(Id("Previous"), true, false);
    Frame();
    Kovan_GUIMenu_OpenPageFocus(kInGameGraphicsPage, true, true);
    Frame();
    Kovan_GUIMenu_MenuPage* page = Kovan_GUIMenu_FindPage(kInGameGraphicsPage);
    ASSERT_NE(page, nullptr);
    // The command returns false whether or not it resets something, so only its effects tell the
    // two rows apart.
    EXPECT_FALSE(Run(u"Profile.CMD.ResetDefaults", c.index));
    for (int32_t i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(BH_Settings_GetLive().m_xRender.m_uShadowQuality, c.shadowAfter);
    EXPECT_TRUE(Kovan_GUIMenu_IsPageOpen(kInGameGraphicsPage));
    uint32_t back = 0, widget = 0;
    page->GetBackLink(&back, &widget, true);
    EXPECT_EQ(back, Id("Previous"));
    // Closed again, so that the next row opens it afresh.
    Kovan_GUIMenu_ClosePage(kInGameGraphicsPage);
    Frame();
  }
}

TEST_F(BH_OptionsMenusTest, SetCommandsTakeOnlyOneAsOnWhereTheyCompareToOne) {
  BH_Settings& live = BH_Settings_GetLive();
  // The rows run in order on the same settings: InvertX is 1 after the first, so the 0 after the
  // second shows that a 2 really switches it off.
  const struct {
    const char16_t* command;
    const char16_t* value;
    const uint32_t* field;
    uint32_t expected;
  } cases[] = {
      {u"BH.Control.InvertX.Set", u"1", &live.m_xControls.m_uInvertXAxis, 1},
      {u"BH.Control.InvertX.Set", u"2", &live.m_xControls.m_uInvertXAxis, 0},
      {u"BH.Control.Vibrations.Set", u"1", &live.m_xControls.m_uVibration, 1},
      {u"BH.Sound.Subtitles.Set", u"1", &live.m_xSound.m_uSubtitlesWord, 1},
      {u"BH.Render.ShadowQuality.Set", u"1", &live.m_xRender.m_uShadowQuality, 1},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(Run(c.command, c.value));
    // 22 is the length of the shortest names here, so the copied prefix never runs past the end of
    // a command.
    EXPECT_EQ(*c.field, c.expected) << std::string(c.command, c.command + 22);
  }
  // The subtitles command writes two fields, the word checked in the table and this one.
  EXPECT_EQ(live.m_xSound.m_uSubtitles, 1);
  live.m_xRender.m_uMotionBlur = 0;
  // Here a 2 counts as on and is stored as 1, unlike InvertX, where it means off.
  Run(u"BH.Render.MotionBlur.Set", u"2");
  EXPECT_EQ(live.m_xRender.m_uMotionBlur, 1);
  // The command stores the 2 as it is given; it is Refresh that turns it into 0.
  Run(u"BH.Render.AntiAliasing.Set", u"2");
  EXPECT_EQ(live.m_xRender.m_uAntiAliasing, 2u);
  live.Refresh();
  EXPECT_EQ(live.m_xRender.m_uAntiAliasing, 0u);
}

TEST_F(BH_OptionsMenusTest, TheVideoCountdownTimesOutAfter15SecondsAndTheRevertRestoresTheStoredMode) {
  BH_Video_InitOptions();
  // Index 1 is stored as the mode to go back to, and index 2 is applied later, so a revert has to
  // end at 1024x768.
  BH_GameVariables_Get().m_iResolutionIndex = 1;
  Run(u"BH.Menu.Video.StoreResIndex");
  Kovan_GUIMenu_OpenPageFocus(kVideoConfirmPage, true, false);
  Frame();
  BH_GameVariables_Get().m_iResolutionIndex = 2;
  Run(u"BH.Menu.Video.ApplySettings");
  // Fourteen steps of one second leave 15 - 14 = 1 on the timer, and the next step ends it.
  for (int32_t second = 0; second < 14; ++second) BH_Video_UpdateOptions(1.0f);
  EXPECT_FALSE(BH_Video_GetState().m_bResTimeoutOccurred);
  EXPECT_EQ(BH_Video_GetState().m_iResChangeTimer, 1);
  BH_Video_UpdateOptions(1.0f);
  EXPECT_TRUE(BH_Video_GetState().m_bResTimeoutOccurred);
  EXPECT_TRUE(Kovan_Console_GetVarBoolA("BH.Menu.Video.ResTimoutOccured"));
  // Forgets the modes set so far, so that the list below holds only what the revert asks for.
  m_xDisplay.set.clear();
  Run(u"BH.Menu.Video.RevertToOldRes");
  EXPECT_EQ(BH_GameVariables_Get().m_iResolutionIndex, 1);
  EXPECT_EQ(m_xDisplay.set, std::vector<std::string>{"1024x768"});
  Kovan_GUIMenu_ClosePage(kVideoConfirmPage);
  Frame();
  // With the confirm page closed, even a short update puts the timer back to 15 and clears the
  // timeout.
  BH_Video_UpdateOptions(0.1f);
  EXPECT_FALSE(BH_Video_GetState().m_bResTimeoutOccurred);
  EXPECT_EQ(BH_Video_GetState().m_iResChangeTimer, 15);
}

// A mode left unanswered on the options' confirm page goes back by itself at 15 s.
TEST_F(BH_OptionsMenusTest, AnUnansweredModeChangeRevertsWhenItsCountdownEnds) {
  // Index 1 is the mode in use, so it is the one to return to when the change to 2 is not
  // confirmed.
  BH_Settings_GetLive().m_xRender.m_uResolutionIndex = 1;
  EXPECT_TRUE(Run(u"Profile.CMD.ChangeResolution", u"2"));
  Frame();
  ASSERT_TRUE(Kovan_GUIMenu_IsPageOpen(kResolutionConfirmPage));
  for (int32_t second = 0; second < 14; ++second) {
    BH_Video_UpdateConfirm(1.0f);
    Frame();
  }
  EXPECT_TRUE(Kovan_GUIMenu_IsPageOpen(kResolutionConfirmPage)) << "one second is left";
  EXPECT_EQ(BH_Settings_GetLive().m_xRender.m_uConfirmCountdown, 1u);
  m_xDisplay.set.clear();
  BH_Video_UpdateConfirm(1.0f);
  for (int32_t i = 0; i < 4; ++i) Frame();
  EXPECT_FALSE(Kovan_GUIMenu_IsPageOpen(kResolutionConfirmPage));
  EXPECT_EQ(BH_Settings_GetLive().m_xRender.m_uResolutionIndex, 1u);
  EXPECT_EQ(m_xDisplay.set, std::vector<std::string>{"1024x768"});
  // One more second after the revert must not set the mode a second time.
  BH_Video_UpdateConfirm(1.0f);
  Frame();
  EXPECT_EQ(m_xDisplay.set.size(), 1u) << "reverted once";
}

TEST_F(BH_OptionsMenusTest, PagingDownFromTheLastActionMovesToTheWidgetBelow) {
  ASSERT_TRUE(Kovan_GUIMenu_OpenPageFocus(Id("Controls"), true, false));
  Frame();
  Kovan_GUIMenu_MenuPage* page = Kovan_GUIMenu_FindPage(Id("Controls"));
  auto* list = static_cast<Kovan_GUIMenu_Widget_TextListBox*>(page->FindById(kListId));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetLineCount(), static_cast<uint32_t>(kBHMenuActions));
  // Each step goes on from the one before: from row 0, a page of 4 visible rows leads to 4; End
  // leads to the last row, 17 - 1 = 16; from there PageDown keeps the selection and moves the
  // focus to the button.
  const struct {
    const char16_t* request;
    int32_t selection;
    uint32_t active;
  } steps[] = {{u"PC.Control.PageDown", 4, kListId},
               {u"PC.Control.End", 16, kListId},
               {u"PC.Control.PageDown", 16, kBelowListId}};
  for (const auto& step : steps) {
    Run(step.request);
    Run(u"PC.Control.Update");
    Frame();
    EXPECT_EQ(list->GetSelection(), step.selection);
    ASSERT_NE(page->GetSelected(), nullptr);
    EXPECT_EQ(page->GetSelected()->GetId(), step.active);
  }
}

// The single-player level stands still while the load-out page is open, and only while
// the page really opened.
TEST_F(BH_OptionsMenusTest, TheLoadOutPagePausesTheLevelUntilTheChoiceIsConfirmed) {
  BH_LoadOut_Init();
  // Makes sure the page is closed, so that the request is what opens it.
  Kovan_GUIMenu_ClosePage(kBHLoadOutPage);
  Frame();
  Kovan_Time_SetTimeScale(1.0f);
  EXPECT_TRUE(Run(u"BH.FrontEnd.RequestLoadOutScreen"));
  Frame();
  EXPECT_TRUE(Kovan_GUIMenu_IsPageOpen(kBHLoadOutPage));
  EXPECT_FLOAT_EQ(Kovan_Time_GetTimeScale(), 0.0f);
  EXPECT_TRUE(Run(u"BH.FrontEnd.ConfirmLoadOutWeapon"));
  Frame();
  EXPECT_FALSE(Kovan_GUIMenu_IsPageOpen(kBHLoadOutPage));
  EXPECT_FLOAT_EQ(Kovan_Time_GetTimeScale(), 1.0f);
  // No frame runs before the shutdown, so the scale read after it cannot come from a later page
  // update.
  Run(u"BH.FrontEnd.RequestLoadOutScreen");
  BH_LoadOut_Shutdown();
  EXPECT_FLOAT_EQ(Kovan_Time_GetTimeScale(), 1.0f) << "the level's end with the page open starts the clock";
}

}  // namespace
