// The front end as the game runs it on the sample content: it opens at its start screen,
// whose button leads to the main menu; there the focused button is drawn in its focused
// look, a Down moves the focus (and is heard in the voice graph), Return on "Play" plays
// the first mission and Return on "Quit" quits; the script may be named by an absolute
// path.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/console/Kovan_ConsoleLine.h"
#include "engine/app/input/Kovan_GuiInputMap.h"
#include "engine/app/input/Kovan_InputActionStacks.h"
#include "engine/app/input/Kovan_InputPadList.h"
#include "engine/app/input/Kovan_InputPad.h"
#include "engine/app/input/Kovan_InputState.h"
#include "engine/audio/Kovan_AudioTime.h"
#include "engine/audio/Kovan_Sound.h"
#include "engine/audio/Kovan_SoundManager.h"
#include "engine/audio/music/Kovan_Music.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/files/Kovan_File.h"
#include "engine/files/Kovan_ResourceGroup.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/files/chunks/Kovan_ChunkTypeTable.h"
#include "engine/files/text/Kovan_FontTable.h"
#include "engine/render/Kovan_Font.h"
#include "engine/files/text/Kovan_Localisation.h"
#include "engine/files/text/Kovan_Subtitles.h"
#include "engine/gui/Kovan_GUIMenuDraw.h"
#include "engine/gui/Kovan_GUIMenuElement.h"
#include "engine/gui/Kovan_GUIMenuListBox.h"
#include "engine/gui/Kovan_GUIMenuManager.h"
#include "engine/gui/Kovan_GUIMenuPage.h"
#include "engine/gui/Kovan_GUIMenuWidget.h"
#include "engine/net/Kovan_NetLinkState.h"
#include "engine/program/Kovan_AudioLinks.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_RenderChunks.h"
#include "game/flow/BH_SampleLoader.h"
#include "game/frontend/BH_ButtonGlyphs.h"
#include "game/frontend/BH_ConsoleScript.h"
#include "game/frontend/BH_FrontEndLoadingProgress.h"
#include "game/frontend/BH_FrontEndState.h"
#include "game/frontend/BH_GameVariables.h"
#include "game/frontend/BH_HudPages.h"
#include "game/frontend/BH_InGameMenus.h"
#include "game/frontend/BH_LoadingScreen.h"
#include "game/frontend/BH_MenuPages.h"
#include "game/frontend/BH_MessagePages.h"
#include "game/frontend/BH_TextHooks.h"
#include "game/frontend/BH_TuningVariables.h"
#include "game/frontend/BH_WeaponDialogues.h"
#include "game/options/BH_KeyBindings.h"
#include "game/options/BH_OptionsCommands.h"
#include "game/options/BH_Video.h"
#include "game/persistence/BH_GameRegistration.h"
#include "game/persistence/BH_Profile.h"
#include "game/world/BH_EngineWorldServices.h"
#include "platform/audio/Kovan_XAudio2Control.h"
#include "platform/files/Kovan_PlatformPath.h"
#include "platform/input/Kovan_PlatformDirectInput.h"
#include "platform/input/Kovan_PlatformPads.h"
#include "platform/input/Kovan_PlatformXInput.h"
#include "tests/game/BH_FlowTestSupport.h"
#include "tests/support/Kovan_SampleCopy.h"
#include "tools/gui/Kovan_GuiMenuWriter.h"
#include "tools/gui/Kovan_GuiSampleMenus.h"
#include "tools/sample/Kovan_SampleGameFiles.h"

namespace {

constexpr uint32_t kDown = 0x2, kAccept = 0x10;
// A list moves its selection on the held directions.
constexpr uint32_t kUpHeld = 0x8000, kDownHeld = 0x10000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kPlay = 1, kQuit = 2, kSubtitles = 3, kOptions = 5;
constexpr uint32_t kControlsPage = 0xFD733E35u;

// A text the menus drew: its box and colour.
struct DrawnText {
  std::u16string text;
  Kovan_GUIMenu_Rect rect;
  uint32_t colour = 0;
};

struct MenuRecord {
  std::vector<DrawnText> drawn;
  uint32_t input = 0;
  Kovan_AudioTimes times{0.01f, 0.01f, 0.0f, 1.0f, false};
};

MenuRecord& Record() {
  static MenuRecord record;
  return record;
}

const Kovan_GUIMenu_TextLink kTextRecorder{
    [](const Kovan_GUIMenu_TextRequest&) { return 40.0f; },
    [](const Kovan_GUIMenu_TextRequest&) { return 20.0f; },
    [](const Kovan_GUIMenu_TextRequest& request) {
      Record().drawn.push_back({request.m_pText, request.m_xRect, request.m_uColour});
    },
    nullptr};

// The registrations of the game, whose in-game menu step and overlay run the menus.
class MenuRegistration : public BH_TestRegistration {
 public:
  void UpdateInGameMenus() override { BH_RegistrationSeam::UpdateInGameMenus(); }
  void DrawMenuOverlay() override { BH_RegistrationSeam::DrawMenuOverlay(); }
  bool IsBlockingMenuOpen() override { return BH_HUD_AnyBlockingPageOpen(); }
};

std::vector<std::string>& Changes() {
  static std::vector<std::string> changes;
  return changes;
}

class BH_FrontEndTest : public BH_FlowTest {
 protected:
  void SetUp() override {
    BH_FlowTest::SetUp();
    BH_RegistrationSeam* registration = &m_xMenuRegistration;
    if (m_bProgramsRegistration) registration = &BH_GameRegistration_Get();
    BH_Seams_Install({&m_xPlatform, nullptr, nullptr, nullptr, nullptr, nullptr, registration, nullptr, nullptr,
                      nullptr});
    char pattern[] = "/tmp/bh_frontend_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_sRoot = pattern;
    std::string error;
    ASSERT_TRUE(Kovan_SampleCopy_Write(m_sRoot, &error)) << error;
    Kovan_Platform_SetCurrentDirectory(m_sRoot.c_str());
    Kovan_File_Init();
    Kovan_Resource_ResetDispatcher();
    Kovan_ChunkTypeTable_Restore();
    Kovan_RenderChunks_Install();  // the menu's sound file embeds its waves
    Kovan_AudioLinks_Install();    // the menu's sounds reach the sound events, as in the program
    Record() = MenuRecord{};
    Kovan_XAudio2Control_Reset();
    Kovan_XAudio2Control_SetStepped(true);
    Kovan_AudioTime_SetSource([] { return Record().times; });
    Kovan_AudioListener_ResetTable();
    Kovan_GUIMenu_SetTextLink(&kTextRecorder);
    Kovan_GUIMenu_SetInputSource([] { return std::exchange(Record().input, 0u); });
    Kovan_GUIMenu_SetFrameTimeSource([] { return 0.1f; });
    // In the program's order: the menus, and their sounds, before the audio.
    Kovan_GUIMenu_Init();
    Kovan_XAudio2Control_SetDevice(2, kKovanSpeakerStereo, 48000);
    Kovan_Audio_Init();
    RunToFrontEnd();
    Changes().clear();
    BH_StateMachine_SetChangeListener([](const char* machine, const char* from, const char* to) {
      Changes().push_back(std::string(machine) + ", " + from + ", " + to);
    });
  }
  void TearDown() override {
    Kovan_AudioLinks_Remove();
    Kovan_Audio_Shutdown();
    Kovan_GUIMenu_Shutdown();
    Kovan_GUIMenu_SetFrameTimeSource(nullptr);
    Kovan_GUIMenu_SetInputSource(nullptr);
    Kovan_GUIMenu_SetTextLink(nullptr);
    Kovan_AudioTime_SetSource(nullptr);
    Kovan_XAudio2Control_Reset();
    // Closing the in-game pages refreshes the menus' mirrors of the live controls.
    BH_GameVariables_Get() = BH_GameVariables{};
    BH_FlowTest::TearDown();
    // What the game's start-up loaded from the sample.
    Kovan_Localisation_ReleaseStore();
    Kovan_Font_UnloadAll();
    Kovan_Subtitles_Clear();
    Kovan_PropertyDatabase_Clear();
    Kovan_ResourceGroup_Shutdown();
    Kovan_ChunkTypeTable_Restore();
    Kovan_Resource_ResetDispatcher();
    Kovan_File_Shutdown();
    Kovan_Platform_SetCurrentDirectory(nullptr);
    std::filesystem::remove_all(m_sRoot);
    unsetenv("KOVAN_SAMPLE_SCRIPT");
  }

  // The start screen's button pressed: the main menu has the focus.
  void ShowMainMenu() {
    bool result = false;
    Kovan_Console_ExecuteLine(u"BH.OpenMenuPage FE_ART_Mainmenu", true, false, &result, nullptr);
    Kovan_Console_ExecuteLine(u"BH.CloseMenuPage FE_ART_Startscreen", true, false, &result, nullptr);
  }
  // One frame of the game with the menu input given; what the menus drew in it.
  std::vector<DrawnText> MenuFrame(uint32_t input = 0) {
    Record().input = input;
    Record().drawn.clear();
    Frame();
    return Record().drawn;
  }
  static Kovan_GUIMenu_MenuPage* Page() {
    return Kovan_GUIMenu_FindPage(Kovan_Hash_NameNoCase(kKovanSampleFrontEndArtPage));
  }
  // The page's buttons by their ids: 1 "Play", 2 "Quit".
  static Kovan_GUIMenu_Widget* Button(uint32_t id) { return Kovan_GUIMenu_FindWidgetObject(id); }
  // The colour the label of the button was drawn in; 0 when it was not drawn.
  static uint32_t LabelColour(const std::vector<DrawnText>& drawn, const char16_t* label) {
    for (const DrawnText& text : drawn) {
      if (text.text == label) return text.colour;
    }
    return 0;
  }
  // Steps the voice graph by 100 ms; the loudest sample it mixed.
  static float Loudest() {
    Kovan_Audio_Update(kKovanAudioUpdateAll);
    Kovan_XAudio2Control_Step(4800);
    const std::vector<float> samples = Kovan_XAudio2Control_TakeCapture();
    float loudest = 0.0f;
    for (float sample : samples) loudest = std::max(loudest, std::fabs(sample));
    return loudest;
  }
  // Frames until the connection plays (at most 10), the loader run as it starts.
  void PlayUntilPlaying() {
    for (int32_t i = 0; i < 10 && Connection().GetCurrentIndex() != kBHConnectionPlaying; ++i) {
      Frame();
      m_bFirstLoadingPageSeen =
          m_bFirstLoadingPageSeen || Kovan_GUIMenu_IsPageOpen(Kovan_Hash_NameNoCase("Loading01_Phase01"));
      m_xPlatform.RunPendingThreads();
    }
  }

  // Return on the main menu's Play, until the first mission plays.
  void PlayFromTheMainMenu() {
    ShowMainMenu();
    for (int32_t i = 0; i < 3; ++i) MenuFrame();
    MenuFrame(kAccept);
    MenuFrame();
    PlayUntilPlaying();
    ASSERT_EQ(Connection().GetCurrentIndex(), kBHConnectionPlaying);
  }

  MenuRegistration m_xMenuRegistration;
  // The program's own registrations (the in-game menus among them) in place of the menus'
  // stand-in, set before SetUp.
  bool m_bProgramsRegistration = false;
  std::string m_sRoot;
  // The first mission's loading screen was open in a frame of PlayUntilPlaying.
  bool m_bFirstLoadingPageSeen = false;
};

}  // namespace

TEST_F(BH_FrontEndTest, TheStartScreenComesFirstAndItsButtonOpensTheMainMenu) {
  const uint32_t start = Kovan_Hash_NameNoCase("FE_ART_Startscreen");
  MenuFrame();
  EXPECT_EQ(Kovan_GUIMenu_GetFocusedPageHash(), start);
  MenuFrame(kAccept);
  for (int32_t i = 0; i < 3; ++i) MenuFrame();
  EXPECT_EQ(Kovan_GUIMenu_GetFocusedPage(), Page());
  EXPECT_FALSE(Kovan_GUIMenu_IsPageOpen(start));
}

TEST_F(BH_FrontEndTest, TheMainMenuOpensWithItsFirstButtonDrawnFocused) {
  ShowMainMenu();
  ASSERT_NE(Page(), nullptr) << "the page of the sample's menu file";
  std::vector<DrawnText> drawn;
  for (int32_t i = 0; i < 3; ++i) drawn = MenuFrame();
  EXPECT_EQ(Kovan_GUIMenu_GetFocusedPage(), Page());
  EXPECT_EQ(Page()->GetSelected(), Button(kPlay));
  EXPECT_EQ(Button(kPlay)->GetState(), kKovanStateHilighted);
  EXPECT_NE(LabelColour(drawn, u"Play"), kWhite) << "the focused look";
  EXPECT_EQ(LabelColour(drawn, u"Quit"), kWhite);
  EXPECT_EQ(std::count_if(drawn.begin(), drawn.end(), [](const DrawnText& t) { return t.text == u">"; }), 1)
      << "one marker, before the focused button";
  EXPECT_EQ(Page()->FindById(kSubtitles), nullptr) << "a setting the game does not have is not offered";
}

TEST_F(BH_FrontEndTest, DownMovesTheFocusedLookToOptionsAndIsHeard) {
  ShowMainMenu();
  for (int32_t i = 0; i < 3; ++i) MenuFrame();
  Loudest();
  EXPECT_EQ(Loudest(), 0.0f) << "the menu at rest is silent";
  const std::vector<DrawnText> before = MenuFrame();
  MenuFrame(kDown);
  const std::vector<DrawnText> after = MenuFrame();
  EXPECT_EQ(Page()->GetSelected(), Button(kOptions));
  EXPECT_EQ(LabelColour(after, u"Play"), kWhite);
  EXPECT_EQ(LabelColour(after, u"Options"), LabelColour(before, u"Play"));
  const auto marker = [](const std::vector<DrawnText>& drawn) {
    return std::find_if(drawn.begin(), drawn.end(), [](const DrawnText& t) { return t.text == u">"; })
        ->rect.top;
  };
  EXPECT_GT(marker(after), marker(before)) << "the marker moved down to Options";
  EXPECT_GT(Loudest(), 0.01f) << "the move sound reached the voice graph";
}

TEST_F(BH_FrontEndTest, ReturnOnPlayPlaysTheFirstMission) {
  ShowMainMenu();
  for (int32_t i = 0; i < 3; ++i) MenuFrame();
  Loudest();
  MenuFrame(kAccept);
  MenuFrame();  // the press is delivered, and the start command runs
  EXPECT_GT(Loudest(), 0.01f) << "the accepted sound";
  PlayUntilPlaying();
  ASSERT_EQ(Connection().GetCurrentIndex(), kBHConnectionPlaying);
  EXPECT_NE(std::find(Changes().begin(), Changes().end(), "Connection, Initialise game, Playing"),
            Changes().end());
  EXPECT_EQ(BH_TestLoadedLevels(), (std::vector<std::string>{"Envs\\M01_Snafu.pc"}));
  // The loader here ends between two frames, so the screen shows only because a load done
  // within a frame still opens it.
  EXPECT_TRUE(m_bFirstLoadingPageSeen) << "the mission's loading screen, by its HUD row";
  EXPECT_FALSE(Kovan_GUIMenu_IsPageOpen(Kovan_Hash_NameNoCase("Loading01_Phase01"))) << "closed for play";
}

// Through the game's start-up and frames: in the first mission the pause menu, and over it
// the controller-removed message page a script line asks for, both drawn; the pause menu
// keeps the focus, closing every page leaves the message page up, and its Continue
// button, lent the frame's input while the page is asked for, closes it.
namespace {

class BH_ProgramMenusTest : public BH_FrontEndTest {
 protected:
  void SetUp() override {
    m_bProgramsRegistration = true;
    BH_FrontEndTest::SetUp();
  }
};

}  // namespace

TEST_F(BH_ProgramMenusTest, InAMissionTheMessagePageShowsOverThePauseMenuUntilItsButtonClosesIt) {
  ASSERT_NO_FATAL_FAILURE(PlayFromTheMainMenu());
  const uint32_t padPage = Kovan_Hash_NameNoCase("TRC_PadRemoved");
  const uint32_t pausePage = Kovan_Hash_NameNoCase("InGame_Pause");
  BH_Pause_Enter(true);
  bool result = false;
  Kovan_Console_ExecuteLine(u"BH.Sample.RequestMessagePage 0", true, false, &result, nullptr);
  ASSERT_TRUE(result) << "start-up registered the script's command";
  MenuFrame();  // the page opens and fades in
  const std::vector<DrawnText> drawn = MenuFrame();
  const auto drawnAt = [&drawn](const char16_t* text) {
    return std::find_if(drawn.begin(), drawn.end(), [text](const DrawnText& t) { return t.text == text; }) -
           drawn.begin();
  };
  const auto paused = drawnAt(u"PAUSED"), message = drawnAt(u"CONTROLLER REMOVED");
  ASSERT_LT(paused, static_cast<std::ptrdiff_t>(drawn.size()));
  ASSERT_LT(message, static_cast<std::ptrdiff_t>(drawn.size()));
  EXPECT_GT(message, paused) << "the message is drawn over the focused pause menu";
  EXPECT_EQ(Kovan_GUIMenu_GetFocusedPageHash(), pausePage);
  Kovan_Console_ExecuteLine(u"BH.CloseAllMenuPages", true, false, &result, nullptr);
  MenuFrame();
  EXPECT_TRUE(Kovan_GUIMenu_IsPageOpen(padPage)) << "out of close-all's reach";
  BH_Pause_Enter(true);
  Kovan_Console_ExecuteLine(u"BH.Sample.RequestMessagePage 0", true, false, &result, nullptr);
  MenuFrame(kAccept);
  EXPECT_FALSE(Kovan_GUIMenu_IsPageOpen(padPage)) << "its Continue button took the press";
  EXPECT_EQ(Kovan_GUIMenu_GetFocusedPageHash(), pausePage) << "the pause menu kept the focus";
  MenuFrame();
  EXPECT_FALSE(BH_MessagePage_Get(kBHPadRemovedMessage).m_bShown);
  BH_MessagePages_Reset();
}

// In a mission the menus' frame runs the video options' step as the front end's does: with
// no confirm page open it winds a countdown left from an earlier change back to 15 s.
TEST_F(BH_ProgramMenusTest, InAMissionTheMenusFrameStepsTheVideoOptions) {
  ASSERT_NO_FATAL_FAILURE(PlayFromTheMainMenu());
  BH_VideoState& video = BH_Video_GetState();
  video.m_fVideoCountdown = 3.0f;
  video.m_iResChangeTimer = 3;
  video.m_bResTimeoutOccurred = true;
  MenuFrame();
  EXPECT_FALSE(video.m_bResTimeoutOccurred);
  EXPECT_EQ(video.m_iResChangeTimer, 15);
}

// Keys pressed while a level loads reach no menu, nor while the loading screen waits for
// its start button (which is not among them); once loading is over, or the button was
// pressed, they move the focus again.
TEST_F(BH_FrontEndTest, TheMenusTakeNoKeysWhileALevelLoadsOrItsStartButtonIsAwaited) {
  ShowMainMenu();
  for (int32_t i = 0; i < 3; ++i) MenuFrame();
  BH_LoadingScreenSeam& loading = *BH_Seams_Get().m_pxLoadingScreen;
  const struct {
    bool m_bLoading, m_bStartRequired, m_bStartPressed, m_bMoves;
  } cases[] = {
      {true, false, false, false},
      {false, true, false, false},
      {false, true, true, true},
      {false, false, false, true},
  };
  for (const auto& c : cases) {
    loading.SetFlags(c.m_bLoading, c.m_bStartRequired, c.m_bStartPressed);
    const Kovan_GUIMenu_Widget* before = Page()->GetSelected();
    Record().input = before == Button(kPlay) ? kKovanInputDown : kKovanInputUp;
    BH_Menus_Update();
    BH_Menus_Update();
    EXPECT_EQ(Page()->GetSelected() != before, c.m_bMoves)
        << c.m_bLoading << c.m_bStartRequired << c.m_bStartPressed;
  }
  loading.SetFlags(false, false, false);
}

// The loading screen's files each move the bar on from where it stands: its own menu by
// 0.01, the player's character file and two menus by 0.1 each (the sample has no
// character file), the options file not at all; over the front end only the screen loads.
TEST_F(BH_FrontEndTest, EachLoadingFileMovesTheBarOnByItsStep) {
  const struct {
    bool m_bFrontEndActive;
    float m_fProgress;
  } cases[] = {{true, 0.01f}, {false, 0.21f}};
  BH_LoadingScreen& screen = BH_LoadingScreen_Get();
  for (const auto& c : cases) {
    screen.RegisterConsoleTable();  // the bar starts again, as each level's load has it
    testing::internal::CaptureStdout();
    screen.LoadForLevel("Envs\\M01_Snafu.pc", c.m_bFrontEndActive);
    const std::string told = testing::internal::GetCapturedStdout();
    EXPECT_NEAR(BH_FrontEndLoadingProgress_Get().Fraction(), c.m_fProgress, 1e-4f) << c.m_bFrontEndActive;
    char line[64];
    std::snprintf(line, sizeof(line), "loading: the files before the level bring the bar to %.2f\n",
                  static_cast<double>(c.m_fProgress));
    EXPECT_NE(told.find(line), std::string::npos) << told;
    screen.Close();
  }
}

// The level brings the options file back for its pause menu's pages; the front end,
// reached again, loads its own copy in its place.
TEST_F(BH_FrontEndTest, TheLevelsOptionsFileMakesWayForTheFrontEndsOwn) {
  constexpr uint32_t controls = 0xFD733E35u;  // the id of the options' controls page
  ASSERT_NO_FATAL_FAILURE(PlayFromTheMainMenu());
  EXPECT_TRUE(Kovan_GUIMenu_IsPageLoaded(controls)) << "loaded with the level";
  EXPECT_FALSE(BH_HUD_AnyBlockingPageOpen()) << "none of its pages is open in play";
  testing::internal::CaptureStderr();
  BH_GameFlow_QuitToFrontEnd();
  for (int32_t i = 0; i < 120 && Core().GetCurrentIndex() != kBHCoreFrontend; ++i) {
    Frame();
    m_xPlatform.RunPendingThreads();
  }
  const std::string errors = testing::internal::GetCapturedStderr();
  ASSERT_EQ(Core().GetCurrentIndex(), kBHCoreFrontend);
  EXPECT_EQ(errors.find("cannot load"), std::string::npos) << errors;
  EXPECT_TRUE(Kovan_GUIMenu_IsPageLoaded(controls));
}

TEST_F(BH_FrontEndTest, ReturnOnQuitQuits) {
  ShowMainMenu();
  for (int32_t i = 0; i < 3; ++i) MenuFrame();
  for (const uint32_t input : {kDown, 0u, kDown, 0u}) MenuFrame(input);
  EXPECT_EQ(Page()->GetSelected(), Button(kQuit)) << "Quit comes last";
  MenuFrame(kAccept);
  bool more = true;
  for (int32_t i = 0; i < 3 && more; ++i) Frame(&more);
  EXPECT_FALSE(more);
  EXPECT_EQ(Core().GetCurrentIndex(), kBHCoreShuttingDown);
}

// Below "Play" the main menu leads to the options and on to the controls page, which
// lists every action with the names of its keys through the controls menu's commands;
// the Return that starts a change is not itself taken as the new key.
TEST_F(BH_FrontEndTest, TheOptionsPagesShowEveryActionWithItsKeys) {
  ShowMainMenu();
  for (int32_t i = 0; i < 3; ++i) MenuFrame();
  for (const uint32_t input : {kDown, 0u, kAccept}) MenuFrame(input);  // "Options", the second
  for (int32_t i = 0; i < 3; ++i) MenuFrame();
  EXPECT_EQ(Kovan_GUIMenu_GetFocusedPageHash(), Kovan_Hash_NameNoCase(kKovanSampleOptionsPage));
  MenuFrame(kAccept);  // "Controls", the first button
  std::vector<DrawnText> drawn;
  for (int32_t i = 0; i < 3; ++i) drawn = MenuFrame();
  EXPECT_EQ(Kovan_GUIMenu_GetFocusedPageHash(), kControlsPage);
  ASSERT_NE(Kovan_GUIMenu_GetFocusedPage()->GetSelected(), nullptr) << "the list has the focus";
  EXPECT_EQ(Kovan_GUIMenu_GetFocusedPage()->GetSelected()->GetName(), "Controls_Actions");
  const auto shown = [&](const char16_t* text) {
    return std::any_of(drawn.begin(), drawn.end(), [&](const DrawnText& t) { return t.text == text; });
  };
  for (const char16_t* text : {u"Forward", u"W", u"Sprint", u"Shift", u"Take cover", u"Left Ctrl"})
    EXPECT_TRUE(shown(text)) << std::string(text, text + std::char_traits<char16_t>::length(text));
  // The line under the buttons names the action the cursor is on and its key.
  const auto* current = dynamic_cast<Kovan_GUIMenu_Widget_ListBox*>(
      Kovan_GUIMenu_GetFocusedPage()->FindChild(Kovan_Hash_NameNoCase("Controls_Current")));
  ASSERT_NE(current, nullptr);
  const auto cell = [&](int32_t column) {
    const auto* text = dynamic_cast<const Kovan_GUIMenu_Element_Text*>(current->GetRow(0)->GetChild(column));
    return text != nullptr && text->GetText() != nullptr ? std::u16string(text->GetText()) : u"(none)";
  };
  EXPECT_EQ(cell(0), u"Forward");
  EXPECT_EQ(cell(1), u"W");
  for (const uint32_t input : {kDownHeld, 0u, 0u}) MenuFrame(input);
  EXPECT_EQ(cell(0), u"Back");
  EXPECT_EQ(cell(1), u"S");
  for (const uint32_t input : {kUpHeld, 0u, 0u}) MenuFrame(input);
  MenuFrame(kAccept);  // wait for a key on "Forward"
  for (int32_t i = 0; i < 3; ++i) MenuFrame();
  EXPECT_EQ(BH_KeyBindings_GetKey(0, 0), 'w');
  EXPECT_EQ(BH_KeyBindings_GetKey(0, 1), 0);
}

// The options' sound page: the master volume, where the cursor starts, stepped down by
// Left once Return starts its editing; the subtitles switched on by their button.
TEST_F(BH_FrontEndTest, TheSoundPageStepsAVolumeAndSwitchesTheSubtitles) {
  constexpr uint32_t kLeftHeld = 0x20000;
  BH_Options_RegisterConsole();  // the program's settings registration, which this test's seam leaves out
  BH_SoundSettings& sound = BH_Settings_GetLive().m_xSound;
  sound.m_fMaster = 1.0f;
  sound.m_uSubtitles = 0;
  ShowMainMenu();
  for (int32_t i = 0; i < 3; ++i) MenuFrame();
  for (const uint32_t input : {kDown, 0u, kAccept}) MenuFrame(input);  // "Options", the second
  for (int32_t i = 0; i < 3; ++i) MenuFrame();
  for (const uint32_t input : {kDown, 0u, kDown, 0u, kAccept}) MenuFrame(input);  // "Sound", the third
  std::vector<DrawnText> drawn;
  for (int32_t i = 0; i < 3; ++i) drawn = MenuFrame();
  EXPECT_EQ(Kovan_GUIMenu_GetFocusedPageHash(), 0x4038CF03u);
  const auto shown = [&](const char16_t* text) {
    return std::any_of(drawn.begin(), drawn.end(), [&](const DrawnText& t) { return t.text == text; });
  };
  EXPECT_TRUE(shown(u"Master"));
  EXPECT_TRUE(shown(u"1.0")) << "the volume beside its label";
  EXPECT_TRUE(shown(u">")) << "the focus marker";
  EXPECT_NE(LabelColour(drawn, u"Master"), kWhite) << "the focused volume in the focus colour";
  for (const uint32_t input : {kLeftHeld, 0u}) MenuFrame(input);
  EXPECT_NEAR(sound.m_fMaster, 1.0f, 1e-5f) << "not before Return starts the editing";
  for (const uint32_t input : {kAccept, 0u, kLeftHeld, 0u, kAccept, 0u}) MenuFrame(input);
  EXPECT_NEAR(sound.m_fMaster, 0.9f, 1e-5f);
  for (int32_t i = 0; i < 5; ++i) {
    MenuFrame(kDown);
    MenuFrame();
  }
  MenuFrame(kAccept);  // "Subtitles on"
  for (int32_t i = 0; i < 3; ++i) MenuFrame();
  EXPECT_EQ(sound.m_uSubtitles, 1);
}

TEST_F(BH_FrontEndTest, TheScriptMayBeNamedByAnAbsolutePathButARelativeOneStaysInTheContent) {
  const std::filesystem::path outside =
      std::filesystem::path(m_sRoot).parent_path() / (std::string("bh_script_") + std::to_string(getpid()));
  std::ofstream(outside) << "FrontEnd.SelectLevel 0\r\n";
  setenv("KOVAN_SAMPLE_SCRIPT", outside.c_str(), 1);
  BH_ConsoleScript_Get().Reset();
  testing::internal::CaptureStderr();
  for (int32_t i = 0; i < 120 && Core().GetCurrentIndex() == kBHCoreFrontend; ++i) Frame();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(Core().GetCurrentIndex(), kBHCoreGame) << "the script's line ran after a second in the front end";
  std::filesystem::remove(outside);

  struct Case {
    std::string name;
    const char* reason;
  };
  const Case refused[] = {
      {"../" + outside.filename().string(), "climbs out of the content root"},
      {"missing.txt", "no such file or folder); name a file elsewhere by its absolute path"},
      {outside.string(), "no such file"},
  };
  for (const Case& c : refused) {
    setenv("KOVAN_SAMPLE_SCRIPT", c.name.c_str(), 1);
    BH_ConsoleScript_Get().Reset();
    testing::internal::CaptureStderr();
    BH_ConsoleScript_Get().PerFrame();
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(told.rfind("script: the script \"" + c.name + "\" is not read: ", 0), 0u) << told;
    EXPECT_NE(told.find(c.reason), std::string::npos) << told;
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
  }
}

// A menu command that opens no page would stall a script of one line per page; an
// "until" line holds the script on the same page until its query prints 1, and the line
// after it runs a second later.
TEST_F(BH_FrontEndTest, AnUntilLineHoldsTheScriptUntilItsQueryPrintsOne) {
  const std::filesystem::path script =
      std::filesystem::path(m_sRoot).parent_path() / (std::string("bh_until_") + std::to_string(getpid()));
  std::ofstream(script) << "until BH.Sample.IsLinkUp\nFrontEnd.SelectLevel 0\n";
  setenv("KOVAN_SAMPLE_SCRIPT", script.c_str(), 1);
  BH_ConsoleScript_Get().Reset();
  for (int32_t i = 0; i < 240; ++i) Frame();
  EXPECT_EQ(Core().GetCurrentIndex(), kBHCoreFrontend) << "the link is down: the script waits";
  Kovan_NetLink_SetResult(true, 0);
  for (int32_t i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(Core().GetCurrentIndex(), kBHCoreFrontend) << "the next line waits a second after the wait held";
  for (int32_t i = 0; i < 120 && Core().GetCurrentIndex() == kBHCoreFrontend; ++i) Frame();
  EXPECT_EQ(Core().GetCurrentIndex(), kBHCoreGame);
  Kovan_NetLink_SetResult(false, kKovanNetLinkDisconnected);
  std::filesystem::remove(script);
}

namespace {

// The page commands on the sample's pages: the start screen, the main menu opened from
// it (its back link the start screen) and the credits opened from the main menu.
class BH_MenuPagesTest : public BH_FrontEndTest {
 protected:
  static bool Run(const char16_t* line) {
    bool result = false;
    Kovan_Console_ExecuteLine(line, true, false, &result, nullptr);
    return result;
  }
  static uint32_t Hash(const char* name) { return Kovan_Hash_NameNoCase(name); }
  static uint32_t BackLink(const char* page) {
    uint32_t backPage = 0, backWidget = 0;
    Kovan_GUIMenu_FindPage(Hash(page))->GetBackLink(&backPage, &backWidget, false);
    return backPage;
  }
  static bool IsOpen(const char* page) { return Kovan_GUIMenu_IsPageOpen(Hash(page)); }
  void OpenCreditsFromTheMainMenu() {
    MenuFrame();
    Run(u"BH.OpenMenuPage FE_ART_Mainmenu");
    Run(u"BH.OpenMenuPage FE_ART_Credits");
    MenuFrame();
    ASSERT_EQ(Kovan_GUIMenu_GetFocusedPageHash(), Hash("FE_ART_Credits"));
    ASSERT_EQ(BackLink("FE_ART_Credits"), Hash("FE_ART_Mainmenu"));
    ASSERT_EQ(BackLink("FE_ART_Mainmenu"), Hash("FE_ART_Startscreen"));
  }
};

TEST_F(BH_MenuPagesTest, ClosingTheParentMovesTheBackLinkOnUnlessTheDashSaysNot) {
  OpenCreditsFromTheMainMenu();
  Run(u"BH.CloseMenuPage -..");
  EXPECT_FALSE(IsOpen("FE_ART_Mainmenu"));
  EXPECT_EQ(BackLink("FE_ART_Credits"), Hash("FE_ART_Mainmenu")) << "left alone";
  Run(u"BH.OpenMenuPage -FE_ART_Mainmenu");
  Run(u"BH.OpenMenuPage FE_ART_Credits");
  Run(u"BH.CloseMenuPage ..");
  EXPECT_FALSE(IsOpen("FE_ART_Mainmenu"));
  EXPECT_TRUE(IsOpen("FE_ART_Credits"));
  Run(u"BH.CloseMenuPage .");
  EXPECT_FALSE(IsOpen("FE_ART_Credits")) << "'.' is the focused page";
}

TEST_F(BH_MenuPagesTest, OpeningTheFocusedPageNeverSetsABackLink) {
  MenuFrame();
  Run(u"BH.OpenMenuPage -FE_ART_Credits");
  EXPECT_EQ(BackLink("FE_ART_Credits"), 0u);
  Run(u"BH.OpenMenuPage .");
  Run(u"BH.OpenMenuPage FE_ART_Credits");
  EXPECT_EQ(BackLink("FE_ART_Credits"), 0u);
  EXPECT_EQ(Kovan_GUIMenu_GetFocusedPageHash(), Hash("FE_ART_Credits"));
}

TEST_F(BH_MenuPagesTest, CloseAllKeepsTheNamedPageAndTheExcludedOnes) {
  OpenCreditsFromTheMainMenu();
  Run(u"BH.ExcludeFromCloseAllMenuPages FE_ART_Startscreen");
  Run(u"BH.CloseAllMenuPages .");
  EXPECT_TRUE(IsOpen("FE_ART_Credits")) << "the focused page was kept";
  EXPECT_TRUE(IsOpen("FE_ART_Startscreen")) << "excluded";
  EXPECT_FALSE(IsOpen("FE_ART_Mainmenu"));
  Run(u"BH.CloseAllMenuPages");
  EXPECT_FALSE(IsOpen("FE_ART_Credits"));
  EXPECT_TRUE(IsOpen("FE_ART_Startscreen")) << "excluded in every case";
}

TEST_F(BH_MenuPagesTest, EditingTheMissionMovesTheCursorToItsButton) {
  MenuFrame();
  Run(u"BH.OpenMenuPage FE_ART_MissionSelect");
  Run(u"BH.FrontEnd.Mission.Set 3");
  Run(u"BH.FrontEnd.Mission.Edit");
  Kovan_GUIMenu_MenuPage* page = Kovan_GUIMenu_FindPage(Hash("FE_ART_MissionSelect"));
  EXPECT_EQ(page->GetDefaultWidget(), Kovan_Hash_NameNoCaseContinue(page->GetId(), "/Button_3"));
  Run(u"BH.FrontEnd.Difficulty.Set 0");
  Run(u"BH.FrontEnd.Difficulty.Edit");
  EXPECT_EQ(page->GetDefaultWidget(), Kovan_Hash_NameNoCaseContinue(page->GetId(), "/Button_1"));
}

TEST_F(BH_MenuPagesTest, SelectingALevelTakesTheLevelTableAndRefusesPastThePreviews) {
  EXPECT_TRUE(Run(u"FrontEnd.SelectLevel 9"));
  EXPECT_STREQ(BH_Game_GetLevelPath(), "Envs\\Character_Preview.pc");
  EXPECT_TRUE(BH_FrontEnd_GetState().m_bFinished);
  BH_FrontEnd_GetState().m_bFinished = false;
  EXPECT_FALSE(Run(u"FrontEnd.SelectLevel 10"));
  EXPECT_FALSE(BH_FrontEnd_GetState().m_bFinished);
  EXPECT_STREQ(BH_Game_GetLevelPath(), "Envs\\Character_Preview.pc");
}

TEST_F(BH_MenuPagesTest, ARequestPressedTwiceInAFrameIsTakenBack) {
  BH_Menus_Init();
  Run(u"PauseMenu.Restart");
  Run(u"PauseMenu.Restart");
  EXPECT_FALSE(BH_Menus_GetRequests().m_bRestart);
  Run(u"PauseMenu.Quit");
  EXPECT_TRUE(BH_Menus_GetRequests().m_bQuit);
}

// The cheat menu's reward pages print the profile's career block: counters by their byte,
// the first places as map numbers in their places, the weapons used as Y or N.
TEST_F(BH_MenuPagesTest, TheRewardInfoTellsTheCareerBlockOfTheProfile) {
  BH_Menus_Init();
  BH_CareerStats& stats = BH_Profile_Get().m_xStats;
  const BH_CareerStats kept = stats;
  stats = BH_CareerStats{};
  stats.m_auCounts[0] = 7;       // grenade kills, byte 4
  stats.m_auCounts[9] = 2;       // finishing-move kills, byte 13
  stats.m_auCounts[19] = 0x25;   // maps 1, 3 and 6 won
  stats.m_uWeaponsUsed = 0x401;  // the grenade launcher and the last pistol
  static std::u16string printed;
  printed.clear();
  // One call a printed line, its line end left off.
  const auto capture = [](const char16_t* text) { printed += std::u16string(text) + u"\n"; };
  Kovan_Console_ExecuteLine(u"CheatMenu.RewardInfo.Career", false, false, nullptr, capture);
  EXPECT_NE(printed.find(u"Enemies killed by grenade: 7\n"), std::u16string::npos);
  EXPECT_NE(printed.find(u"Enemies killed by finishing move: 2\n"), std::u16string::npos);
  EXPECT_NE(printed.find(u"Enemies killed by headshot 0\n"), std::u16string::npos);
  EXPECT_NE(printed.find(u"MP: Maps completed in 1st place: 1 3  6\n"), std::u16string::npos);
  printed.clear();
  Kovan_Console_ExecuteLine(u"CheatMenu.RewardInfo.WeaponsUsed", false, false, nullptr, capture);
  EXPECT_EQ(printed.substr(0, 31), u"Used Grenade Launcher GM94: Y\nU");
  EXPECT_NE(printed.find(u"Used pistol M9: N\nUsed pistol TT33: Y\n"), std::u16string::npos);
  stats = kept;
}

TEST_F(BH_MenuPagesTest, TheLastMissionLeadsToTheCredits) {
  BH_Game_SetLevelPath("Envs\\M08_Doy.pc");
  BH_Mission_StartNextLevel();
  EXPECT_EQ(BH_FrontEnd_GetState().m_uEntryScreen, Hash("FE_ART_Credits"));
  EXPECT_TRUE(BH_GameFlow_GetOutcome().m_bQuitToFrontEnd);
  BH_GameFlow_ClearOutcome();
  BH_Game_SetLevelPath("Envs\\M03_Gnbn.pc");
  BH_Mission_StartNextLevel();
  EXPECT_STREQ(BH_Game_GetLevelPath(), "Envs\\M04_Pfdl.pc");
  EXPECT_TRUE(BH_GameFlow_GetOutcome().m_bNextMap);
}

}  // namespace

namespace {

TEST_F(BH_MenuPagesTest, AMultiplayerEntryScreenWithTheLinkDownOpensTheMainMenu) {
  BH_FrontEnd_GetState().m_uEntryScreen = Kovan_Hash_NameNoCase("FE_ART_Multiplayer_PostGame");
  EXPECT_EQ(BH_FrontEnd_GetEntryScreen(), Kovan_Hash_NameNoCase("FE_ART_Mainmenu"));
  BH_FrontEnd_GetState().m_uEntryScreen = Kovan_Hash_NameNoCase("FE_ART_Credits");
  EXPECT_EQ(BH_FrontEnd_GetEntryScreen(), Kovan_Hash_NameNoCase("FE_ART_Credits"));
}

}  // namespace

namespace {

// The in-game screens by their HUD rows, on the sample's in-game and loading menus loaded
// over the front end: the pause menu stops the clock in single player only, play resumes
// when the last blocking page closes (with the menus' control mirrors refreshed), the
// freeze-time cheat holds the clock, and a row past the table closes every page.
class BH_HudPagesTest : public BH_FrontEndTest {
 protected:
  void SetUp() override {
    BH_FrontEndTest::SetUp();
    for (const char* menu : {"GUIMenu\\InGame.gui", "GUIMenu\\Loading01.gui", "GUIMenu\\Loading.gui"})
      ASSERT_TRUE(BH_SampleLoader_LoadAndReport({menu, menu, 6}, nullptr)) << menu;
    Hud().CloseAllPages();  // the front end's own pages would block play too
    Kovan_Time_SetTimeScale(1.0f);
  }
  void TearDown() override {
    BH_Game_GetSetup().m_bNetworked = false;
    BH_Pause_SetPreset(false, true);
    Kovan_Time_SetTimeScale(1.0f);
    BH_FrontEndTest::TearDown();
  }
  static BH_HudSeam& Hud() { return *BH_Seams_Get().m_pxHud; }
};

}  // namespace

TEST_F(BH_HudPagesTest, ThePauseMenuStopsTheClockInSinglePlayerOnly) {
  const struct {
    bool m_bNetworked;
    float m_fScaleWhileOpen;
  } cases[] = {{false, 0.0f}, {true, 1.0f}};
  for (const auto& c : cases) {
    BH_Game_GetSetup().m_bNetworked = c.m_bNetworked;
    ASSERT_TRUE(Hud().OpenPage(kBHHudPausePage)) << c.m_bNetworked;
    EXPECT_TRUE(Hud().IsPageOpen(kBHHudPausePage));
    EXPECT_EQ(Kovan_GUIMenu_GetFocusedPageHash(), Kovan_Hash_NameNoCase("InGame_Pause"))
        << "it takes the focus";
    EXPECT_EQ(Kovan_Time_GetTimeScale(), c.m_fScaleWhileOpen) << c.m_bNetworked;
    Hud().CloseAllPages();
    EXPECT_FALSE(Hud().IsPageOpen(kBHHudPausePage));
    EXPECT_EQ(Kovan_Time_GetTimeScale(), 1.0f);
  }
}

// A focused page puts the menus' input map over the player's controls; closing it, alone
// or with every page, takes the map away again.
TEST_F(BH_HudPagesTest, ClosingAFocusedPageGivesTheInputBackToThePlayersControls) {
  for (const bool all : {false, true}) {
    SCOPED_TRACE(all ? "closing every page" : "closing the page");
    ASSERT_TRUE(Hud().OpenPage(kBHHudPausePage));
    EXPECT_NE(Kovan_Input_GetGlobalActionMap(), nullptr) << "the menus take the input";
    if (all) {
      Hud().CloseAllPages();
    } else {
      Hud().ClosePage(kBHHudPausePage);
    }
    EXPECT_EQ(Kovan_Input_GetGlobalActionMap(), nullptr);
  }
}

// The loading screen goes with every page opened over it, whatever row it had.
TEST_F(BH_HudPagesTest, ClosingTheLoadingScreenClosesThePagesOverIt) {
  constexpr int32_t kFirstMissionScreen = 1;
  ASSERT_TRUE(Hud().OpenPage(kFirstMissionScreen));
  ASSERT_TRUE(Hud().OpenPage(kBHHudPausePage));
  BH_LoadingScreen_Get().Close();
  EXPECT_FALSE(Hud().IsPageOpen(kFirstMissionScreen));
  EXPECT_FALSE(Hud().IsPageOpen(kBHHudPausePage));
  EXPECT_EQ(BH_LoadingScreen_Get().GetPageRow(), kBHHudNoPage);
}

// An element of the player's HUD is searched for once and then kept, even after its page
// closed; asked only while the page is open, a closed page answers null and keeps
// nothing. Clearing the cache makes the next call search again.
TEST_F(BH_HudPagesTest, AHudElementIsFoundOnceAndKeptUntilTheCacheIsCleared) {
  constexpr int32_t kMotionTracker = 1;
  Kovan_GuiObjectDesc page = Kovan_GuiSample_WidePage("Player_Generic", 1);
  page.m_axChildren[0].m_axChildren[0].m_sName = "MotionTracker";  // under a button: searched in depth
  Kovan_ChunkWriter chunks;
  Kovan_GuiWriter_AddPage(chunks, page);
  const Kovan_Bytes file = chunks.FinishContainer();
  std::ofstream(m_sRoot + "/GUIMenu/PlayerHud.gui", std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  ASSERT_TRUE(BH_SampleLoader_LoadAndReport({"GUIMenu\\PlayerHud.gui", "GUIMenu\\PlayerHud.gui", 6}, nullptr));
  Hud().ClearMenuItemCache();
  EXPECT_EQ(BH_HUD_GetMenuItem(kMotionTracker, 0, true), nullptr) << "the page is closed";
  ASSERT_TRUE(Hud().OpenPage(16));
  Kovan_GUIMenu_DispatchMessages();  // the page opens as its message is delivered
  Kovan_GUIMenu_Object* found = BH_HUD_GetMenuItem(kMotionTracker, 0, true);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetNameHash(), Kovan_Hash_NameNoCase("MotionTracker"));
  Hud().CloseAllPages();
  EXPECT_EQ(BH_HUD_GetMenuItem(kMotionTracker, 0, true), found) << "kept";
  EXPECT_EQ(BH_HUD_GetMenuItem(kBHHudItemRows, 0, false), nullptr) << "no such row";
  Hud().ClearMenuItemCache();
  EXPECT_EQ(BH_HUD_GetMenuItem(kMotionTracker, 0, true), nullptr) << "searched again, on a closed page";
  ASSERT_NE(BH_HUD_GetMenuItem(kMotionTracker, 0, false), nullptr) << "found on the closed page when asked to";
  // An unloaded page frees its elements: the kept one must not be answered.
  ASSERT_TRUE(Kovan_GUIMenu_UnloadPage(Kovan_Hash_NameNoCase("Player_Generic"), true));
  EXPECT_EQ(BH_HUD_GetMenuItem(kMotionTracker, 0, false), nullptr) << "dropped with its page";
  ASSERT_TRUE(BH_SampleLoader_LoadAndReport({"GUIMenu\\PlayerHud.gui", "PlayerHudAgain", 6}, nullptr));
  Kovan_GUIMenu_Object* reloaded = BH_HUD_GetMenuItem(kMotionTracker, 0, false);
  ASSERT_NE(reloaded, nullptr) << "the page loaded again is searched";
  EXPECT_EQ(reloaded->GetNameHash(), Kovan_Hash_NameNoCase("MotionTracker"));
}

// The level-start banner is an overlay the game runs itself while its time lasts: shown
// (and left out of the GUI's own drawing), advanced and drawn by the game, then hidden.
TEST_F(BH_HudPagesTest, TheLevelStartBannerIsShownAdvancedAndHiddenByTheGame) {
  Kovan_GuiObjectDesc banner = Kovan_GuiSample_WidePage("LevelStartBanner", 1);
  banner.m_uId = BH_HUD_GetPageHash(kBHHudBannerPage);
  banner.m_uPageFlags |= kKovanPageOverlay;
  Kovan_ChunkWriter chunks;
  Kovan_GuiWriter_AddPage(chunks, banner);
  const Kovan_Bytes file = chunks.FinishContainer();
  std::ofstream(m_sRoot + "/GUIMenu/Banner.gui", std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  ASSERT_TRUE(BH_SampleLoader_LoadAndReport({"GUIMenu\\Banner.gui", "GUIMenu\\Banner.gui", 6}, nullptr));
  const Kovan_GUIMenu_MenuPage* page = Kovan_GUIMenu_FindPage(banner.m_uId);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->GetState(), kKovanPageClosed);
  Hud().ShowOverlay(kBHHudBannerPage);
  const uint32_t shown = page->GetState();
  EXPECT_NE(shown, kKovanPageClosed) << "shown";
  EXPECT_FALSE(Kovan_GUIMenu_IsPageDrawnByRender(page)) << "the game draws it over the scene";
  Hud().UpdatePage(kBHHudBannerPage, 0.5f);
  Hud().DrawPage(kBHHudBannerPage);
  Hud().HideOverlay(kBHHudBannerPage);
  EXPECT_NE(page->GetState(), shown) << "its close taken";
  EXPECT_FALSE(BH_HUD_AnyBlockingPageOpen());
}

// A page whose row tells the player's HUD does so as it opens; the others do not.
TEST_F(BH_HudPagesTest, OnlyTheRowsThatTellThePlayersHudTellItOfTheirOpening) {
  BH_Seams_ClearCalls();
  Hud().OpenPage(kBHHudPausePage);
  EXPECT_EQ(BH_Seams_Count("LocalPlayer.TellHudPageOpened"), 0);
  Hud().OpenPage(16);
  EXPECT_EQ(BH_Seams_Count("LocalPlayer.TellHudPageOpened"), 1);
}

namespace {

// The local character's groups as the weapon dialogues choose in them.
class DialogueCharacter : public BH_LocalPlayerSeam {
 public:
  bool SelectLoadoutIndex(int32_t index) override {
    m_aiLoadouts.push_back(index);
    return true;
  }
  void SelectExplosive(uint32_t key) override { m_auExplosives.push_back(key); }
  std::vector<int32_t> m_aiLoadouts;
  std::vector<uint32_t> m_auExplosives;
};

void RunCommand(const char16_t* line) {
  bool result = false;
  Kovan_Console_ExecuteLine(line, true, false, &result, nullptr);
}

}  // namespace

// The weapon cursor steps between its two places on the step keys only, each step
// choosing the place's loadout slot and starting the countdown again; a slot chosen
// elsewhere moves the cursor to its place.
TEST_F(BH_HudPagesTest, TheWeaponCursorStepsBetweenItsTwoPlacesAndChoosesTheirSlots) {
  DialogueCharacter character;
  BH_Seams_Install({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &character});
  BH_WeaponDialogues_Reset();
  BH_GameVariables_Get().m_fDialogMaxTimeout = 2.0f;
  ASSERT_EQ(BH_WeaponSelect_GetCursor(), 1);
  const struct {
    char m_cKey;
    bool m_bAnswer;
    int32_t m_iCursor;
  } steps[] = {{'x', false, 1}, {'#', true, 0}, {'#', true, 1}, {'\'', true, 0}, {'-', true, 1}};
  std::vector<int32_t> chosen;
  for (const auto& step : steps) {
    EXPECT_EQ(BH_WeaponSelect_Step(step.m_cKey), step.m_bAnswer) << step.m_cKey;
    EXPECT_EQ(BH_WeaponSelect_GetCursor(), step.m_iCursor) << step.m_cKey;
    if (step.m_bAnswer) chosen.push_back(step.m_iCursor == 1 ? 0 : 1);
  }
  EXPECT_EQ(character.m_aiLoadouts, chosen);
  EXPECT_FLOAT_EQ(BH_WeaponDialogues_GetTimeLeft(), 2.0f);
  BH_WeaponSelect_SetIndex(3);
  EXPECT_EQ(BH_WeaponSelect_GetCursor(), 0);
  BH_WeaponSelect_SetIndex(0);
  EXPECT_EQ(BH_WeaponSelect_GetCursor(), 1);
  EXPECT_EQ(character.m_aiLoadouts.back(), 0);
}

// A dialogue counts down on game time, so a stopped clock holds it; once the time is up
// the explosive dialogue chooses the explosive under its cursor.
TEST_F(BH_HudPagesTest, TheDialoguesCountDownOnGameTimeAndTheExplosiveOneChoosesAtTheEnd) {
  DialogueCharacter character;
  BH_Seams_Install({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &character});
  BH_Menus_Init();
  BH_WeaponDialogues_Reset();
  BH_GameVariables_Get().m_fDialogMaxTimeout = 1.0f;
  m_xPlatform.m_fFrameTime = 0.5f;
  RunCommand(u"BH.HUD.Weapons.InitExplosiveSelect");
  const struct {
    bool m_bClockStopped;
    float m_fLeft;
    size_t m_uChosen;
  } frames[] = {{false, 0.5f, 0}, {true, 0.5f, 0}, {false, 0.0f, 1}};
  for (const auto& frame : frames) {
    m_xPlatform.m_bClockStopped = frame.m_bClockStopped;
    RunCommand(u"BH.HUD.Weapons.UpdatExplosiveSelect");
    EXPECT_FLOAT_EQ(BH_WeaponDialogues_GetTimeLeft(), frame.m_fLeft);
    EXPECT_EQ(character.m_auExplosives.size(), frame.m_uChosen);
  }
  EXPECT_EQ(character.m_auExplosives, std::vector<uint32_t>{0x6706C1FFu}) << "the first place's explosive";
  RunCommand(u"BH.HUD.Weapons.InitWeaponSelect");
  RunCommand(u"BH.HUD.Weapons.UpdateWeaponSelect");
  EXPECT_FLOAT_EQ(BH_WeaponDialogues_GetTimeLeft(), 0.5f);
  EXPECT_EQ(character.m_auExplosives.size(), 1u) << "the weapon dialogue chooses no explosive";
}

// Pads plugged in or pulled out are noticed at the next count, once a second of real
// time: the pad list is built again, and whether a 360-layout pad is among them told.
TEST_F(BH_HudPagesTest, PadsPluggedInOrPulledOutAreCountedOnceASecond) {
  Kovan_DI_TestResetAll();
  ASSERT_TRUE(Kovan_DI_Create(kKovanDIVersion));
  Kovan_Input_FreePads();
  Kovan_Input_EnumeratePads();
  BH_MessagePages_Reset();
  BH_Menus_Init();
  const int32_t listKeys = Kovan_GuiInput_GetActionMap(0)->CountBindings(11);
  BH_FrontEnd_GetState().m_bHas360Pad = false;
  BH_PadPoll_Update(1.0f);
  ASSERT_EQ(BH_PadPoll_GetCount(), 0);
  Kovan_PadDesc desc;
  desc.productName = "XBOX 360 For Windows (Controller)";
  const int32_t pad = Kovan_Pad_TestAttach(desc);
  ASSERT_GE(pad, 0);
  const struct {
    bool m_bAttached;
    float m_fSeconds;
    int32_t m_iListed;
    bool m_b360;
  } steps[] = {{true, 0.5f, 0, false}, {true, 0.5f, 1, true}, {false, 0.9f, 1, true}, {false, 0.1f, 0, false}};
  for (const auto& step : steps) {
    if (!step.m_bAttached) Kovan_Pad_TestDetach(pad);
    BH_PadPoll_Update(step.m_fSeconds);
    EXPECT_EQ(Kovan_Input_GetPadCount(), step.m_iListed) << step.m_fSeconds;
    EXPECT_EQ(BH_FrontEnd_GetState().m_bHas360Pad, step.m_b360) << step.m_fSeconds;
  }
  const Kovan_Input_ActionMap* map = Kovan_GuiInput_GetActionMap(0);
  ASSERT_NE(map, nullptr) << "the menus' map built again";
  EXPECT_EQ(map->CountBindings(11), listKeys) << "Page Down kept";
  Kovan_Input_FreePads();
  Kovan_DI_TestResetAll();
  BH_FrontEnd_GetState().m_bHas360Pad = false;
}

// The in-game menus draw into the part of the back buffer the current camera's viewport
// shows, until the menus are reset; then the GUI covers the whole back buffer again.
TEST_F(BH_HudPagesTest, TheMenusFitTheGuiToTheCurrentCamerasViewport) {
  BH_Menus_Reset();
  const Kovan_GUIMenu_Point backBuffer = Kovan_GUIMenu_GetBackBufferSize();
  const Kovan_RenderViewport viewport = Kovan_RenderCamera_GetCurrent()->m_xViewport;
  Kovan_GUIMenu_SetBackBufferSize(1280.0f, 720.0f);
  Kovan_RenderCamera_SetViewportRect(0.5f, 0.25f, 0.0f, 0.0f);
  BH_Menus_Init();
  const auto screen = [] {
    const Kovan_GUIMenu_Rect r = Kovan_GUIMenu_GetScreenRect();
    return std::vector<float>{r.left, r.top, r.right, r.bottom};
  };
  EXPECT_EQ(screen(), (std::vector<float>{0.0f, 0.0f, 640.0f, 180.0f}));
  BH_Menus_Reset();
  EXPECT_EQ(screen(), (std::vector<float>{0.0f, 0.0f, 1280.0f, 720.0f}));
  Kovan_RenderCamera_SetViewport(viewport);
  Kovan_GUIMenu_SetBackBufferSize(backBuffer.x, backBuffer.y);
}

// The menus' start adds the list keys to the navigation map: Page Down beside the map's
// own key of its control, pressed and held.
TEST_F(BH_HudPagesTest, TheMenusAddTheListKeysToTheNavigationMap) {
  const Kovan_Input_ActionMap* map = Kovan_GuiInput_GetActionMap(0);
  ASSERT_NE(map, nullptr);
  const int32_t pressed = map->CountBindings(11), held = map->CountBindings(26);
  BH_Menus_Init();
  EXPECT_EQ(map->CountBindings(11), pressed + 1);
  EXPECT_EQ(map->CountBindings(26), held + 1);
}

// Each drawn frame tells the HUD pages whether a menu holds the game: a blocking page
// open over a stopped clock.
TEST_F(BH_HudPagesTest, TheMenusDrawTellsTheHudWhetherAMenuHoldsTheGame) {
  BH_Menus_Init();
  const struct {
    bool m_bPauseOpen, m_bClockStopped, m_bPaused;
  } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
  for (const auto& c : cases) {
    if (c.m_bPauseOpen) Hud().OpenPage(kBHHudPausePage);
    m_xPlatform.m_bClockStopped = c.m_bClockStopped;
    BH_Menus_Draw();
    EXPECT_EQ(BH_GameVariables_Get().m_bHudGamePaused, c.m_bPaused) << c.m_bPauseOpen << c.m_bClockStopped;
    Hud().CloseAllPages();
  }
  m_xPlatform.m_bClockStopped = false;
}

// A page the game opens takes the input from the console, which closes at once; a
// page that does not open leaves the console as it was.
TEST_F(BH_HudPagesTest, APageOpenedByTheGameClosesTheConsole) {
  const struct {
    uint32_t m_uPage;
    bool m_bConsoleOpenAfter;
  } cases[] = {
      {BH_HUD_GetPageHash(kBHHudPausePage), false},
      {0, true},
  };
  for (const auto& c : cases) {
    Kovan_Console_Open();
    ASSERT_TRUE(Kovan_Console_IsOpen());
    BH_HUD_OpenPageByHash(c.m_uPage, false, true, 0);
    EXPECT_EQ(Kovan_Console_IsOpen(), c.m_bConsoleOpenAfter) << std::hex << c.m_uPage;
    Kovan_Console_Close(true, true);
    Hud().CloseAllPages();
  }
}

// The world services the session installs give the player's pause key the pause menu,
// which then keeps play input from the character.
TEST_F(BH_HudPagesTest, TheWorldServicesOpenThePauseMenuThatThenBlocksPlay) {
  BH_EngineWorldServices& services = BH_EngineWorldServices_Get();
  EXPECT_FALSE(services.IsPlayBlockedByMenu());
  services.OpenPauseMenu();
  EXPECT_TRUE(Hud().IsPageOpen(kBHHudPausePage));
  EXPECT_TRUE(services.IsPlayBlockedByMenu());
  services.OpenPauseMenu();  // already open: stays open, opened once
  Hud().ClosePage(kBHHudPausePage);
  EXPECT_FALSE(services.IsPlayBlockedByMenu());
}

TEST_F(BH_HudPagesTest, PlayResumesOnlyWhenTheLastBlockingPageClosesWithTheMirrorsRefreshed) {
  BH_Settings_GetLive().m_xControls.m_uInvertYAxis = 1;
  BH_Settings_GetLive().m_xControls.m_fHorizontalExponent = -0.8f;
  ASSERT_TRUE(Hud().OpenPage(1));  // a mission's loading screen blocks play
  ASSERT_TRUE(Hud().OpenPage(kBHHudPausePage));
  Hud().ClosePage(kBHHudPausePage);
  EXPECT_FALSE(Hud().IsPageOpen(kBHHudPausePage));
  EXPECT_EQ(Kovan_Time_GetTimeScale(), 0.0f) << "the loading screen still blocks";
  Hud().ClosePage(1);
  EXPECT_EQ(Kovan_Time_GetTimeScale(), 1.0f);
  EXPECT_TRUE(BH_GameVariables_Get().m_bMenuInvertY);
  EXPECT_EQ(BH_GameVariables_Get().m_fMenuXSensitivity, -0.8f);
  BH_Settings_GetLive().m_xControls.SetDefaults();
}

TEST_F(BH_HudPagesTest, FreezeTimeHoldsTheClockUntilAPageIsOpenedByRow) {
  ASSERT_TRUE(Hud().OpenPage(kBHHudPausePage));
  BH_GameVariables_Get().m_bFreezeTime = true;
  Hud().ClosePage(kBHHudPausePage);
  EXPECT_EQ(Kovan_Time_GetTimeScale(), 0.0f) << "frozen";
  ASSERT_TRUE(Hud().OpenPage(kBHHudPausePage));
  EXPECT_FALSE(BH_GameVariables_Get().m_bFreezeTime) << "opening by row clears the cheat";
  Hud().ClosePage(kBHHudPausePage);
  EXPECT_EQ(Kovan_Time_GetTimeScale(), 1.0f);
}

TEST_F(BH_HudPagesTest, TheDefaultLoadingScreenNeverBlocksAndARowPastTheTableClosesEveryPage) {
  ASSERT_TRUE(Hud().OpenPage(0));
  EXPECT_FALSE(BH_HUD_AnyBlockingPageOpen()) << "the default loading screen";
  ASSERT_TRUE(Hud().OpenPage(kBHHudPausePage));
  EXPECT_TRUE(BH_HUD_AnyBlockingPageOpen());
  EXPECT_FALSE(Hud().OpenPage(40)) << "no page";
  Hud().ClosePage(40);
  EXPECT_FALSE(Hud().IsPageOpen(0));
  EXPECT_FALSE(Hud().IsPageOpen(kBHHudPausePage));
  EXPECT_EQ(Kovan_Time_GetTimeScale(), 1.0f);
}

// The controller-removed page: asked for once the pad in use has been missing a second,
// over a paused game; the pad coming back leaves it up until its own button closes it.
TEST_F(BH_HudPagesTest, AMissingPadShowsItsPageAfterASecondAndPausesUntilThePageIsClosed) {
  Kovan_XInput_TestReset();
  const int32_t user = Kovan_XInput_TestConnect(false);
  Kovan_Input_UseXInputPad(user);
  Kovan_Input_PollPad();
  const uint32_t padPage = Kovan_Hash_NameNoCase("TRC_PadRemoved");
  // As the menus' frame: the watch, the message pages, then the GUI's update (which
  // carries the pages' fades).
  const auto step = [](float seconds) {
    BH_PadWatch_Update(seconds);
    BH_MessagePages_Run();
    Kovan_GUIMenu_Update();
  };
  step(2.0f);
  EXPECT_FALSE(BH_MessagePage_IsRequested(kBHPadRemovedMessage)) << "the pad is there";
  Kovan_XInput_TestDisconnect(static_cast<uint32_t>(user));
  Kovan_Input_PollPad();
  step(0.5f);
  EXPECT_FALSE(Kovan_GUIMenu_IsPageOpen(padPage)) << "half a second";
  step(0.5f);
  EXPECT_TRUE(Kovan_GUIMenu_IsPageOpen(padPage));
  EXPECT_TRUE(Hud().IsPageOpen(kBHHudPausePage)) << "the game pauses under it";
  EXPECT_EQ(Kovan_Time_GetTimeScale(), 0.0f);
  EXPECT_TRUE(BH_MessagePage_PadRemovedPending());
  EXPECT_TRUE(BH_Menu_IsExcludedFromCloseAll(padPage));
  Kovan_XInput_TestConnect(false);
  Kovan_Input_PollPad();
  for (int32_t i = 0; i < 3; ++i) step(0.5f);
  EXPECT_TRUE(Kovan_GUIMenu_IsPageOpen(padPage)) << "the pad back does not close it";
  BH_Menu_ClosePageNow(padPage);  // as its button does
  step(0.5f);  // its fade-out ends in the GUI's update; the next run notes it closed
  step(0.5f);
  EXPECT_FALSE(BH_MessagePage_IsRequested(kBHPadRemovedMessage));
  EXPECT_FALSE(BH_MessagePage_Get(kBHPadRemovedMessage).m_bShown);
  Kovan_Input_ResetPad();
  Kovan_XInput_TestReset();
  BH_MessagePages_Reset();
}

// A message page asked for again while its fade-out runs ends the fade at once (and is
// opened by a later request); a page something hid shows again when it opens.
TEST_F(BH_HudPagesTest, AMessagePageAskedForAgainWhileItFadesOutEndsItsFadeAtOnce) {
  BH_MessagePages_Reset();
  const uint32_t padPage = Kovan_Hash_NameNoCase("TRC_PadRemoved");
  Kovan_GUIMenu_MenuPage* page = Kovan_GUIMenu_FindPage(padPage);
  ASSERT_NE(page, nullptr);
  page->SetHidden(true);
  BH_MessagePage_Request(kBHPadRemovedMessage);
  BH_MessagePages_Run();
  ASSERT_TRUE(Kovan_GUIMenu_IsPageOpen(padPage));
  EXPECT_FALSE(page->TestFlags(kKovanGuiFlagHidden)) << "shown though it was hidden";
  Kovan_GUIMenu_Update();  // its fade-in ends; a stop waits for that
  BH_MessagePage_Stop(kBHPadRemovedMessage);
  BH_MessagePages_Run();
  ASSERT_EQ(page->GetState(), kKovanPageClosing);
  BH_MessagePage_Request(kBHPadRemovedMessage);
  EXPECT_EQ(page->GetState(), kKovanPageClosed) << "the fade-out ended";
  BH_MessagePages_Run();
  BH_MessagePage_Request(kBHPadRemovedMessage);
  BH_MessagePages_Run();
  EXPECT_TRUE(Kovan_GUIMenu_IsPageOpen(padPage)) << "the next request opens it again";
  BH_Menu_ClosePageNow(padPage);
  BH_MessagePages_Reset();
}

namespace {

// The controlled character's HUD radar, as the overlay asks for it.
class RadarCharacter : public BH_LocalPlayerSeam {
 public:
  bool Exists() override { return true; }
  uint32_t GetCharacterId() override { return m_uCharacter; }
  bool DrawCharacterRadar() override {
    ++m_iDraws;
    return m_bHasHud;
  }
  uint32_t m_uCharacter = kKovanGuidNone;
  bool m_bHasHud = false;
  int32_t m_iDraws = 0;
};

}  // namespace

// After the menus the radar is drawn unless a menu holds the game: a paused single-player
// game, or a blocking page over a match (whose clock runs on); a character without a HUD
// draws none, and the alive bits tell whether one was drawn.
TEST_F(BH_HudPagesTest, ThePlayersRadarIsDrawnOverTheMenusUnlessAMenuHoldsTheGame) {
  BH_TuningVars_RegisterPermanent();
  RadarCharacter character;
  BH_Seams_Install({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &character});
  BH_Menus_Init();
  const struct {
    bool m_bNetworked, m_bPauseOpen, m_bCharacter, m_bHasHud;
    int32_t m_iDraws, m_iAliveBits;
  } cases[] = {
      {false, false, true, true, 1, 1},  {false, true, true, true, 0, 0},  {true, true, true, true, 0, 0},
      {true, false, true, true, 1, 1},   {false, false, false, true, 0, 0}, {false, false, true, false, 1, 0},
  };
  for (const auto& c : cases) {
    BH_Game_GetSetup().m_bNetworked = c.m_bNetworked;
    if (c.m_bPauseOpen) {
      ASSERT_TRUE(Hud().OpenPage(kBHHudPausePage));
    }
    m_xPlatform.m_bClockStopped = c.m_bPauseOpen && !c.m_bNetworked;
    character.m_uCharacter = c.m_bCharacter ? 1000u : kKovanGuidNone;
    character.m_bHasHud = c.m_bHasHud;
    character.m_iDraws = 0;
    Kovan_Console_SetVarInt("BH.HUD.RenderMPAliveBits", 1);
    BH_Menus_Draw();
    EXPECT_EQ(character.m_iDraws, c.m_iDraws) << c.m_bNetworked << c.m_bPauseOpen << c.m_bCharacter << c.m_bHasHud;
    EXPECT_EQ(Kovan_Console_GetVarIntA("BH.HUD.RenderMPAliveBits"), c.m_iAliveBits)
        << c.m_bNetworked << c.m_bPauseOpen << c.m_bCharacter << c.m_bHasHud;
    Hud().CloseAllPages();
  }
  m_xPlatform.m_bClockStopped = false;
}

// The page asked for takes the input for the frame whoever holds the focus: under the
// focused pause menu or with nothing focused, its button answers the accept press, the
// focus stays where it was and the GUI samples the next frame's input.
TEST_F(BH_HudPagesTest, AMessagePageAskedForTakesTheInputWhoeverHoldsTheFocus) {
  const uint32_t padPage = Kovan_Hash_NameNoCase("TRC_PadRemoved");
  const uint32_t pausePage = BH_HUD_GetPageHash(kBHHudPausePage);
  const struct {
    bool m_bPauseFocused;
    uint32_t m_uFocusAfter;
  } cases[] = {{true, pausePage}, {false, 0u}};
  m_xPlatform.m_fFrameTime = 0.25f;
  for (const auto& c : cases) {
    BH_MessagePages_Reset();
    if (c.m_bPauseFocused) {
      ASSERT_TRUE(Hud().OpenPage(kBHHudPausePage));
    }
    BH_MessagePage_Request(kBHPadRemovedMessage);
    BH_MessagePages_Run();
    EXPECT_NE(Kovan_GUIMenu_GetFocusedPageHash(), padPage) << "opened without the focus";
    EXPECT_TRUE(BH_Menu_IsExcludedFromCloseAll(padPage));
    Kovan_GUIMenu_Update();  // the fade-in ends
    const float timer = Kovan_GUIMenu_FindPage(padPage)->GetStateTimer();
    BH_MessagePages_Run();
    EXPECT_FLOAT_EQ(Kovan_GUIMenu_FindPage(padPage)->GetStateTimer(), timer)
        << "an open page is the GUI's to advance, not the run's";
    Kovan_GUIMenu_SetInputSource([] { return kKovanInputAccept; });
    BH_MessagePage_Request(kBHPadRemovedMessage);
    BH_MessagePages_Run();
    Kovan_GUIMenu_SetInputSource(nullptr);
    EXPECT_EQ(BH_MessagePages_GetActive(), kBHPadRemovedMessage) << c.m_bPauseFocused;
    EXPECT_EQ(Kovan_GUIMenu_FindPage(padPage)->GetState(), kKovanPageClosing)
        << "its Continue button took the press" << c.m_bPauseFocused;
    EXPECT_EQ(Kovan_GUIMenu_GetFocusedPageHash(), c.m_uFocusAfter) << c.m_bPauseFocused;
    EXPECT_FALSE(Kovan_GUIMenu_IsIgnoringInput()) << c.m_bPauseFocused;
    Kovan_GUIMenu_Update();
    BH_MessagePages_Run();
    EXPECT_FALSE(BH_MessagePage_Get(kBHPadRemovedMessage).m_bShown) << c.m_bPauseFocused;
    Hud().CloseAllPages();
  }
  BH_MessagePages_Reset();
}

// A message page the GUI neither updates nor draws (an overlay, opened by message) fades in
// while the GUI lists it, is advanced by the run once open and drawn after the GUI, with
// the bars it asks for.
TEST_F(BH_HudPagesTest, AnOverlayMessagePageIsListedWhileItFadesThenAdvancedAndDrawnByTheRun) {
  BH_MessagePages_Reset();
  Kovan_GUIMenu_MenuPage* page = Kovan_GUIMenu_FindPage(Kovan_Hash_NameNoCase("TRC_PadRemoved"));
  ASSERT_NE(page, nullptr);
  const uint32_t flags = page->GetPageFlags();
  page->SetPageFlags(flags | kKovanPageOverlay | kKovanPageLetterbox);
  m_xPlatform.m_fFrameTime = 0.25f;
  BH_MessagePage_Request(kBHPadRemovedMessage);
  BH_MessagePages_Run();
  EXPECT_EQ(page->GetState(), kKovanPageOpening);
  EXPECT_TRUE(Kovan_GUIMenu_IsPageUpdating(page));
  Kovan_GUIMenu_Update();
  ASSERT_EQ(page->GetState(), kKovanPageOpen) << "the GUI advanced the listed page";
  BH_MessagePages_Run();
  EXPECT_FALSE(Kovan_GUIMenu_IsPageUpdating(page)) << "no longer fading";
  const float opened = page->GetStateTimer();
  BH_MessagePages_Run();
  EXPECT_FLOAT_EQ(page->GetStateTimer(), opened + 0.25f) << "the run advances it by the real frame time";
  Kovan_GUIMenu_Update();
  EXPECT_FLOAT_EQ(page->GetStateTimer(), opened + 0.25f) << "the GUI does not";
  Kovan_GUIMenu_Render();
  EXPECT_FALSE(Kovan_GUIMenu_HasLetterboxRequest()) << "the GUI does not draw it";
  BH_MessagePages_Draw();
  EXPECT_TRUE(Kovan_GUIMenu_HasLetterboxRequest()) << "the message pages do";
  BH_MessagePage_Stop(kBHPadRemovedMessage);
  BH_MessagePages_Run();
  EXPECT_EQ(page->GetState(), kKovanPageClosing);
  page->SetPageFlags(flags);
  BH_MessagePages_Reset();
}

namespace {

// The title screen's attract movie, on a title page written beside the sample's menus.
class BH_AttractTest : public BH_FrontEndTest {
 protected:
  void SetUp() override {
    BH_FrontEndTest::SetUp();
    Kovan_ChunkWriter chunks;
    Kovan_GuiWriter_AddPage(chunks, Kovan_GuiSample_WidePage("FE_ART_Intro_Screen", 1));
    const Kovan_Bytes file = chunks.FinishContainer();
    std::ofstream(m_sRoot + "/GUIMenu/Title.gui", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    ASSERT_TRUE(BH_SampleLoader_LoadAndReport({"GUIMenu\\Title.gui", "GUIMenu\\Title.gui", 3}, nullptr));
    ASSERT_TRUE(Kovan_GUIMenu_OpenPage(Kovan_Hash_NameNoCase("FE_ART_Intro_Screen"), 0, true, false));
    m_xPlatform.m_fFrameTime = 1.0f;
  }
  // Seconds of the front end's update with nothing touched, a key pressed in the frame
  // at `pressAt` (-1: none); the movies it played.
  std::vector<std::string> Idle(int32_t seconds, int32_t pressAt = -1) {
    m_xPlatform.m_asMovies.clear();
    for (int32_t second = 0; second < seconds; ++second) {
      if (second == pressAt) Kovan_Input_PulseKey(kBHKeyEscape);
      Kovan_Input_BeginFrame();
      BH_FrontEnd_Get().Update();
    }
    return m_xPlatform.m_asMovies;
  }
};

}  // namespace

TEST_F(BH_AttractTest, TheMoviePlaysAfterAMinuteOfIdleTitleScreenAndTheIdleTimeStartsAgain) {
  EXPECT_TRUE(Idle(59).empty());
  EXPECT_EQ(Idle(1), std::vector<std::string>{"attract"});
  EXPECT_EQ(m_xPlatform.m_afSkipDelays.back(), 0.5f) << "a key may end it after half a second";
  EXPECT_TRUE(Idle(30).empty()) << "from 0 again";
  EXPECT_TRUE(Idle(31, 0).empty()) << "a key starts the minute again";
  EXPECT_EQ(Idle(30), std::vector<std::string>{"attract"});
  Kovan_GUIMenu_ClosePage(Kovan_Hash_NameNoCase("FE_ART_Intro_Screen"));
  Kovan_GUIMenu_DispatchMessages();
  EXPECT_TRUE(Idle(90).empty()) << "only on the title screen";
}

// The music is silent while the movie plays and comes back after it, unless it was
// paused before the movie began.
TEST_F(BH_AttractTest, TheMusicPausesForTheMovieAndOnlyWhatItPausedResumes) {
  static bool pausedDuringMovie = false;
  m_xPlatform.m_pfnWhilePlaying = [](BH_TestPlatform*, const char*) { pausedDuringMovie = Kovan_Music_IsPaused(); };
  for (const bool pausedBefore : {false, true}) {
    if (pausedBefore) Kovan_Music_Pause();
    pausedDuringMovie = false;
    EXPECT_EQ(Idle(60), std::vector<std::string>{"attract"});
    EXPECT_TRUE(pausedDuringMovie) << pausedBefore;
    EXPECT_EQ(Kovan_Music_IsPaused(), pausedBefore);
    Kovan_Music_Resume();
  }
}

// The game's boot loads the sample's button pictures: every pad icon of a text is a
// picture then, an action draws its button's, and a code with no picture stays the
// font's '?'.
TEST_F(BH_FrontEndTest, TheBootLoadsEveryButtonPictureOfTheSample) {
  const char16_t noPicture[] = {0xE827, 0xE82C};
  for (char16_t code = 0xE801; code <= 0xE836; ++code) {
    const bool missing = std::find(std::begin(noPicture), std::end(noPicture), code) != std::end(noPicture);
    EXPECT_EQ(BH_ButtonGlyph_Resolve(code), missing ? 0 : code) << std::hex << static_cast<int>(code);
  }
  EXPECT_EQ(BH_ButtonGlyph_Resolve(0xE90B), 0xE816) << "an action draws its button";
  EXPECT_EQ(BH_ButtonGlyph_Resolve(0xE916), 0xE805);
}

// Every path through the front end's and the pause menu's pages, by keys as a player
// presses them: after each step only the page in front draws, it alone takes the keys,
// and its focus is where the step leaves it; closing a page gives the focus back to the
// page it was opened from, with the item that opened it still focused.
namespace {

constexpr uint32_t kUp = 0x1, kEscape = 0x4000 | 0x20000000;

// A page's mark among the texts drawn: its title, or the main menu's first label.
constexpr const char16_t* kPageMarks[] = {u"PAUSED", u"GAME OVER", u"OPTIONS", u"CONTROLS", u"SOUND", u"Play"};

struct MenuStep {
  // "select" moves the focus down (up with "select up") to the item; "return", "escape".
  const char* m_pcAction;
  const char* m_pcItem;
  // What the step leaves: the focused page, its focused item, the one page mark drawn.
  const char* m_pcPage;
  const char* m_pcFocused;
  const char16_t* m_pcDrawn;
};

class BH_MenuPathsTest : public BH_ProgramMenusTest {
 protected:
  // The marks drawn once the pages have settled.
  std::vector<std::u16string> Settle() {
    std::vector<DrawnText> drawn;
    for (int32_t i = 0; i < 12; ++i) drawn = MenuFrame();
    std::vector<std::u16string> marks;
    for (const char16_t* mark : kPageMarks)
      if (std::any_of(drawn.begin(), drawn.end(), [mark](const DrawnText& t) { return t.text == mark; }))
        marks.emplace_back(mark);
    return marks;
  }
  static std::string Focused() {
    const Kovan_GUIMenu_MenuPage* page = Kovan_GUIMenu_GetFocusedPage();
    return page != nullptr && page->GetSelected() != nullptr ? page->GetSelected()->GetName() : "(none)";
  }
  static std::string FocusedPage() {
    const Kovan_GUIMenu_MenuPage* page = Kovan_GUIMenu_GetFocusedPage();
    return page != nullptr ? page->GetName() : "(none)";
  }
  void Select(const std::string& item, uint32_t key) {
    for (int32_t i = 0; i < 12 && Focused() != item; ++i) {
      MenuFrame(key);
      MenuFrame();
    }
  }
  void Walk(const std::vector<MenuStep>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
      const MenuStep& step = steps[i];
      const std::string action = step.m_pcAction;
      if (action == "select") Select(step.m_pcItem, kDown);
      if (action == "select up") Select(step.m_pcItem, kUp);
      if (action == "return") MenuFrame(kAccept);
      if (action == "escape") MenuFrame(kEscape);
      const std::vector<std::u16string> drawn = Settle();
      std::vector<std::u16string> expected;
      if (step.m_pcDrawn != nullptr) expected.emplace_back(step.m_pcDrawn);
      SCOPED_TRACE("step " + std::to_string(i) + ": " + action + " " + (step.m_pcItem ? step.m_pcItem : ""));
      EXPECT_EQ(FocusedPage(), step.m_pcPage);
      EXPECT_EQ(Focused(), step.m_pcFocused);
      EXPECT_EQ(drawn, expected) << "the one page in front draws";
    }
  }
  void Play() {
    ASSERT_NO_FATAL_FAILURE(PlayFromTheMainMenu());
    BH_Pause_Enter(true);
  }
};

}  // namespace

TEST_F(BH_MenuPathsTest, ThePauseMenusOptionsCoverItAndEveryWayBackReturnsToIt) {
  Play();
  Walk({
      {"none", nullptr, "InGame_Pause", "Resume", u"PAUSED"},
      {"select", "Options", "InGame_Pause", "Options", u"PAUSED"},
      {"return", nullptr, "InGame_Options", "Controls", u"OPTIONS"},
      {"escape", nullptr, "InGame_Pause", "Options", u"PAUSED"},
      {"select", "Quit", "InGame_Pause", "Quit", u"PAUSED"},
      {"select up", "Options", "InGame_Pause", "Options", u"PAUSED"},
      {"return", nullptr, "InGame_Options", "Controls", u"OPTIONS"},
      {"select", "Back", "InGame_Options", "Back", u"OPTIONS"},
      {"return", nullptr, "InGame_Pause", "Options", u"PAUSED"},
      {"return", nullptr, "InGame_Options", "Controls", u"OPTIONS"},
      {"return", nullptr, "InGame_Controls", "Controls_Actions", u"CONTROLS"},
      {"escape", nullptr, "InGame_Options", "Controls", u"OPTIONS"},
      {"select", "Sound", "InGame_Options", "Sound", u"OPTIONS"},
      {"return", nullptr, "InGame_Sound", "Master", u"SOUND"},
      {"select", "Back", "InGame_Sound", "Back", u"SOUND"},
      {"return", nullptr, "InGame_Options", "Sound", u"OPTIONS"},
      {"escape", nullptr, "InGame_Pause", "Options", u"PAUSED"},
  });
  Walk({{"select up", "Resume", "InGame_Pause", "Resume", u"PAUSED"}});
  MenuFrame(kAccept);
  Settle();
  EXPECT_EQ(FocusedPage(), "(none)") << "resumed";
  EXPECT_FALSE(BH_HUD_AnyBlockingPageOpen());
  EXPECT_FLOAT_EQ(Kovan_Time_GetTimeScale(), 1.0f);
  BH_Pause_Enter(true);
  Walk({{"none", nullptr, "InGame_Pause", "Resume", u"PAUSED"},
        {"escape", nullptr, "(none)", "(none)", nullptr}});
  EXPECT_FALSE(BH_HUD_AnyBlockingPageOpen()) << "Escape on the pause menu resumes";
  BH_Pause_Enter(true);
  Walk({{"select", "Quit", "InGame_Pause", "Quit", u"PAUSED"}});
  MenuFrame(kAccept);
  for (int32_t i = 0; i < 120 && Core().GetCurrentIndex() != kBHCoreFrontend; ++i) {
    Frame();
    m_xPlatform.RunPendingThreads();
  }
  EXPECT_EQ(Core().GetCurrentIndex(), kBHCoreFrontend) << "Quit leaves for the front end";
}

// The game over in a mission opens its page, which stops play and takes the keys: Escape
// does not take it away (the player would be left in a level without him), its restart
// and checkpoint choices close it and play again, and Quit leaves for the front end.
TEST_F(BH_MenuPathsTest, TheGameOverPageHoldsTheKeysUntilItsPlayerChoosesHowToGoOn) {
  const std::vector<MenuStep> toTheEnd = {
      {"none", nullptr, "Marine_GameOver", "Checkpoint", u"GAME OVER"},
      {"escape", nullptr, "Marine_GameOver", "Checkpoint", u"GAME OVER"},
      {"select", "Restart", "Marine_GameOver", "Restart", u"GAME OVER"},
      {"select", "Quit", "Marine_GameOver", "Quit", u"GAME OVER"},
      {"select up", "Checkpoint", "Marine_GameOver", "Checkpoint", u"GAME OVER"},
  };
  ASSERT_NO_FATAL_FAILURE(PlayFromTheMainMenu());
  for (const char* choice : {"Checkpoint", "Restart"}) {
    SCOPED_TRACE(choice);
    BH_GameFlow_SetGameOver();
    Walk(toTheEnd);
    EXPECT_TRUE(BH_HUD_AnyBlockingPageOpen());
    EXPECT_FLOAT_EQ(Kovan_Time_GetTimeScale(), 0.0f) << "play stops under it";
    Select(choice, kDown);
    MenuFrame(kAccept);
    for (int32_t i = 0; i < 120 && Connection().GetCurrentIndex() == kBHConnectionPlaying; ++i) Frame();
    for (int32_t i = 0; i < 240 && Connection().GetCurrentIndex() != kBHConnectionPlaying; ++i) {
      Frame();
      m_xPlatform.RunPendingThreads();
    }
    ASSERT_EQ(Connection().GetCurrentIndex(), kBHConnectionPlaying) << "the level plays again";
    Settle();
    EXPECT_FALSE(BH_GameFlow_GetOutcome().m_bGameOver);
    EXPECT_FALSE(Kovan_GUIMenu_IsPageOpen(Kovan_Hash_NameNoCase("Marine_GameOver")));
    EXPECT_FALSE(BH_HUD_AnyBlockingPageOpen());
    EXPECT_FLOAT_EQ(Kovan_Time_GetTimeScale(), 1.0f);
  }
  BH_GameFlow_SetGameOver();
  Walk({toTheEnd.front()});
  Select("Quit", kDown);
  MenuFrame(kAccept);
  for (int32_t i = 0; i < 120 && Core().GetCurrentIndex() != kBHCoreFrontend; ++i) {
    Frame();
    m_xPlatform.RunPendingThreads();
  }
  EXPECT_EQ(Core().GetCurrentIndex(), kBHCoreFrontend) << "Quit leaves for the front end";
}

TEST_F(BH_MenuPathsTest, TheFrontEndsOptionsReplaceTheMainMenuAndLeadBackToIt) {
  ShowMainMenu();
  Walk({
      {"none", nullptr, kKovanSampleFrontEndArtPage, "Play", u"Play"},
      {"select", "Options", kKovanSampleFrontEndArtPage, "Options", u"Play"},
      {"return", nullptr, kKovanSampleOptionsPage, "Controls", u"OPTIONS"},
      {"escape", nullptr, kKovanSampleFrontEndArtPage, "Options", u"Play"},
      {"return", nullptr, kKovanSampleOptionsPage, "Controls", u"OPTIONS"},
      {"return", nullptr, "FE_ART_Controls", "Controls_Actions", u"CONTROLS"},
      {"escape", nullptr, kKovanSampleOptionsPage, "Controls", u"OPTIONS"},
      {"select", "Sound", kKovanSampleOptionsPage, "Sound", u"OPTIONS"},
      {"return", nullptr, "FE_ART_Sound", "Master", u"SOUND"},
      {"escape", nullptr, kKovanSampleOptionsPage, "Sound", u"OPTIONS"},
      {"select", "Back", kKovanSampleOptionsPage, "Back", u"OPTIONS"},
      {"return", nullptr, kKovanSampleFrontEndArtPage, "Play", u"Play"},
  });
}

// Play on a damaged level file: the front end comes back with its error page over the
// main menu, naming the file and the reason the log gave; Return on its button or Escape
// closes it and the main menu has the focus again.
TEST_F(BH_MenuPathsTest, ALevelThatCannotBeLoadedIsToldOnAnErrorPageOverTheMainMenu) {
  BH_Connection_SetLevelLoader(nullptr);  // the program's own loader reads the file
  for (const uint32_t closer : {kAccept, kEscape}) {
    std::ofstream(m_sRoot + "/Envs/M01_Snafu.pc", std::ios::binary | std::ios::trunc) << "not a level";
    ShowMainMenu();
    Settle();
    testing::internal::CaptureStderr();
    MenuFrame(kAccept);
    for (int32_t i = 0; i < 200 && FocusedPage() != "FE_ART_Message"; ++i) {
      Frame();
      m_xPlatform.RunPendingThreads();
    }
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_EQ(FocusedPage(), "FE_ART_Message") << log;
    std::vector<DrawnText> drawn;
    for (int32_t i = 0; i < 12; ++i) drawn = MenuFrame();
    const auto shown = [&drawn](const std::u16string& text) {
      return std::any_of(drawn.begin(), drawn.end(), [&text](const DrawnText& t) { return t.text == text; });
    };
    EXPECT_TRUE(shown(u"cannot load \"Envs\\M01_Snafu.pc\""));
    const std::string told = "level: cannot load \"Envs\\M01_Snafu.pc\": ";
    const size_t reason = log.find(told);
    ASSERT_NE(reason, std::string::npos) << log;
    const size_t start = reason + told.size();
    const std::string why = log.substr(start, log.find('\n', start) - start);
    EXPECT_TRUE(shown(std::u16string(why.begin(), why.end()))) << "the log's reason: " << why;
    EXPECT_FALSE(shown(u"Play")) << "the main menu is covered";
    MenuFrame(closer);
    Settle();
    EXPECT_EQ(FocusedPage(), kKovanSampleFrontEndArtPage) << closer;
    Walk({{"none", nullptr, kKovanSampleFrontEndArtPage, "Play", u"Play"}});
  }
}

// Subtitles in each of the game's loaded fonts are drawn with glyphs at least 2.5 % of the
// screen's height on short and tall screens alike, and at the font's half size where that
// is already tall enough.
TEST_F(BH_FrontEndTest, SubtitleGlyphsAreAtLeastAFortiethOfTheScreensHeight) {
  for (const char* name : {"\\fonts\\Gunplay_18", "\\fonts\\Gunplay_24", "\\fonts\\armalite rifle_36"}) {
    const int32_t font = Kovan_Font_FindByName(name);
    ASSERT_GE(font, 0) << name << " was loaded by the start-up";
    Kovan_Font_Select(font);
    for (float screen : {480.0f, 720.0f, 900.0f, 1080.0f, 2160.0f}) {
      SCOPED_TRACE(std::string(name) + " on a screen " + std::to_string(screen) + " high");
      EXPECT_GE(Kovan_Font_GetLineHeight() * BH_Text_SubtitleSize(screen), 0.025f * screen);
    }
  }
  Kovan_Font_Select(Kovan_Font_FindByName("\\fonts\\armalite rifle_36"));
  EXPECT_FLOAT_EQ(BH_Text_SubtitleSize(480.0f), 0.5f) << "half of a large font reads on a short screen";
}
