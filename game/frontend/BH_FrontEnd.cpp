/*
 * Runs the front end from choosing the entry screen, through loading and opening the menus, to
 * leaving for a level or quitting. The methods share one state object: commands raise its finished
 * and quit flags, the HasAsked methods report them, and Exit uses the quit flag to pick the screen
 * for the next visit. ChooseEntry clears both flags, so it belongs at the start of a visit. The
 * file also plays the attract movie on an idle title screen.
 */
#include "game/frontend/BH_FrontEnd.h"

#include <cstdio>
#include <string>

#include "engine/app/input/Kovan_InputState.h"
#include "engine/audio/music/Kovan_Music.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/files/Kovan_ResourceGroup.h"
#include "engine/gui/Kovan_GUIMenuManager.h"
#include "engine/net/Kovan_NetLinkState.h"
#include "game/flow/BH_ConnectionStates.h"
#include "game/flow/BH_CoreStates.h"
#include "game/flow/BH_GameSetup.h"
#include "game/flow/BH_SampleLoader.h"
#include "game/frontend/BH_ConsoleScript.h"
#include "game/frontend/BH_ConsoleTable.h"
#include "game/frontend/BH_ErrorPage.h"
#include "game/frontend/BH_FrontEndCommands.h"
#include "game/frontend/BH_FrontEndState.h"
#include "game/frontend/BH_HudPages.h"
#include "game/frontend/BH_MenuPages.h"
#include "game/options/BH_Video.h"
#include "game/persistence/BH_Profile.h"
#include "game/persistence/BH_ProfileFile.h"
#include "game/persistence/BH_Storage.h"
#include "game/persistence/BH_StorageIcon.h"
#include "platform/files/Kovan_PlatformPath.h"

namespace {

constexpr int32_t kMenuTexturePool = 3;
constexpr float kAttractSeconds = 60.0f;
constexpr const char* kTextGroup = "Frontend";
constexpr const char* kTextFile = "Misc\\Frontend.kvr";
// Screens that make sense only with a network link; BH_FrontEnd_GetEntryScreen replaces them with
// the main menu when there is none.
constexpr const char* kMultiplayerScreens[] = {"FE_ART_Multiplayer",
                                               "FE_ART_Multiplayer_PostGame",
                                               "FE_ART_PlayAgainMatchmakingDM",
                                               "FE_ART_PlayAgainMatchmakingTDM",
                                               "FE_ART_PlayAgainCreateMatch",
                                               "FE_ART_PlayAgainJoinCustomGame"};

BH_FrontEndState& State() { return BH_FrontEnd_GetState(); }

// Lets LoadMenus pass over a file that is not installed without attempting the load.
bool IsPresent(const char* path) {
  std::string resolved;
  return Kovan_Platform_ResolveContentPath(path, Kovan_PathKind::kExistingFile, &resolved) ==
         Kovan_PathStatus::kOk;
}

bool IsMultiplayerScreen(uint32_t page) {
  for (const char* name : kMultiplayerScreens)
    if (BH_FrontEnd_ScreenHash(name) == page) return true;
  return false;
}

void UpdateAttract() {
  BH_FrontEndState& state = State();
  const uint32_t title = BH_FrontEnd_ScreenHash("FE_ART_Intro_Screen");
  // Any key or stick the player touches, here or elsewhere, starts the idle time again.
  const bool idle = !Kovan_Input_AnyKeyPressed() && !Kovan_Input_AnyAxisMoved();
  // The time counts only while the title page is open, so idling in another menu never adds up to
  // a movie.
  if (!idle || !Kovan_GUIMenu_IsInitialised() || !Kovan_GUIMenu_IsPageOpen(title)) {
    state.m_fAttractSeconds = 0.0f;
    return;
  }
  BH_PlatformSeam& platform = *BH_Seams_Get().m_pxPlatform;
  // Adds real seconds per frame, so the wait does not depend on the frame rate: at 1/60 s a frame
  // it takes about 3600 idle frames.
  state.m_fAttractSeconds += platform.GetRealFrameTime();
  if (state.m_fAttractSeconds < kAttractSeconds) return;
  // The movie has its own soundtrack. Music someone else paused stays paused after it.
  const bool musicWasPaused = Kovan_Music_IsPaused();
  Kovan_Music_Pause();
  platform.PlayMovie("attract", 0.5f);
  if (!musicWasPaused) Kovan_Music_Resume();
  // Without this the limit would still be exceeded on the next idle frame and the movie would
  // start again at once.
  state.m_fAttractSeconds = 0.0f;
}

}  // namespace

BH_FrontEnd& BH_FrontEnd_Get() {
  static BH_FrontEnd frontEnd;
  return frontEnd;
}

// The replacement is made on reading only. The stored entry screen is left alone, so the same
// multiplayer screen is returned again if the link is up at a later call.
uint32_t BH_FrontEnd_GetEntryScreen() {
  const uint32_t entry = State().m_uEntryScreen;
  if (!Kovan_NetLink_IsConnected() && IsMultiplayerScreen(entry))
    return BH_FrontEnd_ScreenHash("FE_ART_Mainmenu");
  return entry;
}

void BH_FrontEnd_PlayLevel(const char* levelPath) {
  BH_Game_SetLevelPath(levelPath);
  // Finished without quit is the signal for a level. The quit flag is cleared as well, since Exit
  // would otherwise treat the departure as a quit.
  State().m_bFinished = true;
  State().m_bQuitRequested = false;
}

int32_t BH_FrontEnd::ChooseEntry() {
  BH_Seams_Record("FrontEnd.ChooseEntry");
  BH_FrontEndState& state = State();
  state.m_bDevButtonRequired = false;
  state.m_bFinished = false;
  state.m_bQuitRequested = false;
  state.m_bDevelopmentStart = false;
  state.m_bQuitButtonRequired = true;
  // Applies only until the first Enter; after that the screen chosen by Exit must survive this
  // call.
  if (!state.m_bEnteredOnce) state.m_uEntryScreen = BH_FrontEnd_ScreenHash("FE_ART_Startscreen");
  return kBHCoreLoadingFrontend;
}

void BH_FrontEnd::LoadMenus() {
  BH_Seams_Record("FrontEnd.LoadMenus");
  if (IsPresent(kTextFile)) BH_SampleLoader_LoadAndReport({kTextFile, kTextGroup, kMenuTexturePool}, nullptr);
  for (const char* menu : kBHFrontEndMenuFiles) {
    // Each file is a resource group of its own, named by its path; a level may have
    // loaded the options file for its pause menu.
    Kovan_ResourceGroup_Release(Kovan_Hash_NameNoCase(menu));
    if (IsPresent(menu)) BH_SampleLoader_LoadAndReport({menu, menu, kMenuTexturePool}, nullptr);
  }
  BH_Storage_LoadIcons();
  if (BH_Profile_Dirty()) BH_Profile_SaveSettings();
}

void BH_FrontEnd::Enter() {
  BH_Seams_Record("FrontEnd.Enter");
  BH_FrontEndState& state = State();
  // Guards the one-time part of a visit. A second Enter without an Exit between keeps a finished
  // flag already raised and the idle time already counted.
  if (!state.m_bActive) {
    state.m_bActive = true;
    state.m_bFinished = false;
    state.m_fAttractSeconds = 0.0f;
    BH_ConsoleTable_RegisterGame();
  }
  state.m_bEnteredOnce = true;
  BH_Video_InitOptions();
  state.m_bIsFrontEnd = true;
  const uint32_t page = BH_FrontEnd_GetEntryScreen();
  // Skipped when the entry page already has the focus, so entering again does not reopen it.
  if (Kovan_GUIMenu_IsInitialised() && page != Kovan_GUIMenu_GetFocusedPageHash()) {
    BH_HUD_OpenPageByHash(page, false, true, 0);
    Kovan_GUIMenu_OpenPage(page, 0, true, false);
    Kovan_GUIMenu_SetFocusedPage(page, false);
  }
  // A level that did not load says why over the menu play returned to.
  const std::string loadError = BH_Connection_TakeLoadError();
  if (!loadError.empty()) BH_ErrorPage_Show(loadError);
}

void BH_FrontEnd::Update() {
  BH_Seams_Record("FrontEnd.Update");
  UpdateAttract();
  BH_Video_UpdateOptions(BH_Seams_Get().m_pxPlatform->GetRealFrameTime());
}

bool BH_FrontEnd::HasAskedToLeave() {
  // A finish raised while the script waits for the link is held back, not lost: the flag stays set
  // and is reported once the wait is over. A quit request is reported without that delay.
  return State().m_bFinished && !BH_ConsoleScript_Get().IsWaitingForLink();
}
bool BH_FrontEnd::HasAskedToQuit() { return State().m_bQuitRequested; }

void BH_FrontEnd::SetUpMission() {
  BH_Seams_Record("FrontEnd.SetUpMission");
  // "Load game" enters the level from its checkpoint.
  if (BH_Storage_Get().m_bLoadRequested) BH_GameFlow_GetOutcome().m_bRestoreAtLoad = true;
  // Cleared whether or not it was set, so one "Load game" restores one level and the next mission
  // starts normally.
  BH_Storage_Get().m_bLoadRequested = false;
}

void BH_FrontEnd::Exit() {
  BH_Seams_Record("FrontEnd.Exit");
  BH_FrontEndState& state = State();
  // The groups are released only if Enter has run since the last Exit, so a repeated Exit does not
  // release them twice. The names must match those given in LoadMenus: the text by its group name,
  // each menu by its path.
  if (state.m_bActive) {
    Kovan_ResourceGroup_Release(Kovan_Hash_NameNoCase(kTextGroup));
    for (const char* menu : kBHFrontEndMenuFiles) Kovan_ResourceGroup_Release(Kovan_Hash_NameNoCase(menu));
  }
  state.m_bActive = false;
  state.m_bIsFrontEnd = false;
  const uint32_t mainMenu = BH_FrontEnd_ScreenHash("FE_ART_Mainmenu");
  // A quit begins the next visit at the start screen, a single-player game at the main menu and a
  // multiplayer game at the post-game screen. If the link is down by then,
  // BH_FrontEnd_GetEntryScreen turns the last of these into the main menu.
  if (state.m_bQuitRequested) {
    state.m_uReturnScreen = mainMenu;
    state.m_uEntryScreen = BH_FrontEnd_ScreenHash("FE_ART_Startscreen");
  } else if (BH_Game_IsSinglePlayer()) {
    state.m_uEntryScreen = state.m_uReturnScreen = mainMenu;
  } else {
    state.m_uEntryScreen = BH_FrontEnd_ScreenHash("FE_ART_Multiplayer_PostGame");
    state.m_uReturnScreen = mainMenu;
  }
  // Only the finished flag is lowered here; the quit flag stays readable after Exit until
  // ChooseEntry clears it.
  state.m_bFinished = false;
}

void BH_FrontEnd::ShowMessagePage(const char* textKey) {
  // The base class gets the text key, and the log line follows, before the page is checked, so
  // both happen even when the menus are not loaded.
  BH_FrontEndSeam::ShowMessagePage(textKey);
  std::printf("frontend: the message \"%s\"\n", textKey != nullptr ? textKey : "");
  std::fflush(stdout);
  const uint32_t page = BH_FrontEnd_ScreenHash("FE_ART_Message");
  if (!Kovan_GUIMenu_IsInitialised() || !Kovan_GUIMenu_IsPageLoaded(page)) return;
  Kovan_GUIMenu_OpenPage(page, 0, true, false);
  Kovan_GUIMenu_SetFocusedPage(page, false);
}

void BH_FrontEnd::ReturnToMainMenu() {
  BH_FrontEndSeam::ReturnToMainMenu();
  const uint32_t page = BH_FrontEnd_ScreenHash("FE_ART_Mainmenu");
  // Nothing is reopened when the main menu already has the focus.
  if (!Kovan_GUIMenu_IsInitialised() || Kovan_GUIMenu_GetFocusedPageHash() == page) return;
  Kovan_GUIMenu_OpenPage(page, 0, true, false);
  Kovan_GUIMenu_SetFocusedPage(page, false);
}

void BH_FrontEnd::RequestQuit() {
  BH_Seams_Record("FrontEnd.RequestQuit");
  // Uses the console command so that a quit from the game flow sets the same flags as one from a
  // menu button.
  BH_FrontEndCommand_Quit(false);
}

void BH_FrontEnd::PerFrame() { BH_ConsoleScript_Get().PerFrame(); }

void BH_FrontEnd::Reset() {
  // Replaces the whole state, so the two screens have to be set after it or they would be
  // overwritten.
  State() = BH_FrontEndState{};
  State().m_uEntryScreen = BH_FrontEnd_ScreenHash("FE_ART_Startscreen");
  State().m_uReturnScreen = BH_FrontEnd_ScreenHash("FE_ART_Mainmenu");
  BH_Menu_ClearExclusions();
  BH_ConsoleScript_Get().Reset();
}
