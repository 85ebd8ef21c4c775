/*
 * Registers the console commands behind the in-game menus' buttons and runs the menus' frame. Most
 * pause and mission commands flip or set a flag in g_xRequests; BH_Menus_Update runs the GUI first
 * and then CarryOutRequests, which takes the flags and calls the game flow, the pause or the
 * pages. BH_Menus_Init has to come before BH_Menus_Draw shows anything, and it needs a current
 * render camera to size the GUI. The cheat listings read the profile's career counters, and
 * BH_Mission_StartNextLevel picks the level that follows the one played.
 */
#include "game/frontend/BH_InGameMenus.h"

#include <cstdio>
#include <iterator>
#include <limits>

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/app/input/Kovan_GuiInputMap.h"
#include "engine/gui/Kovan_GUIMenuManager.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "game/flow/BH_GameSetup.h"
#include "game/flow/BH_Seams.h"
#include "game/frontend/BH_ConsoleTable.h"
#include "game/frontend/BH_FrontEndCommands.h"
#include "game/frontend/BH_FrontEndState.h"
#include "game/frontend/BH_GameVariables.h"
#include "game/frontend/BH_HudPages.h"
#include "game/frontend/BH_MessagePages.h"
#include "game/frontend/BH_PlayerHudOverlay.h"
#include "game/frontend/BH_WeaponDialogues.h"
#include "game/net/BH_GameMessages.h"
#include "game/options/BH_Video.h"
#include "game/persistence/BH_Profile.h"

namespace {

constexpr int32_t kPermanent = 0;
constexpr uint32_t kCheatPayloadSize = 32;
constexpr uint32_t kRouteHere = 0;

BH_MenuRequests g_xRequests;
bool g_bInitialised = false;

// A button pressed twice in one frame takes its request back.
template <bool BH_MenuRequests::*kRequest>
bool Toggle(bool help, const char16_t* text) {
  if (BH_Console_Help(help, text)) return true;
  // The template argument names the flag, so one body serves each of these commands. Asking for
  // help returns above and leaves the request as it was.
  g_xRequests.*kRequest = !(g_xRequests.*kRequest);
  return true;
}

bool ResumeCommand(bool help) {
  if (BH_Console_Help(help, u"Returns to game action")) return true;
  // Set rather than flipped: a second press in the same frame still resumes.
  g_xRequests.m_bResume = true;
  return true;
}
bool RestartCommand(bool help) {
  return Toggle<&BH_MenuRequests::m_bRestart>(help, u"Restarts the current level");
}
bool CheckpointCommand(bool help) {
  return Toggle<&BH_MenuRequests::m_bCheckpoint>(help, u"Restarts from the previous checkpoint");
}
bool QuitCommand(bool help) { return Toggle<&BH_MenuRequests::m_bQuit>(help, u"Quits to Tools / Frontend"); }
bool QuitApplicationCommand(bool help) {
  return Toggle<&BH_MenuRequests::m_bQuitToDesktop>(help, u"Quits to Desktop");
}
bool PlayAgainCommand(bool help) {
  return Toggle<&BH_MenuRequests::m_bPlayAgain>(help, u"Multiplayer play again)");
}
bool DebugVarsCommand(bool help) {
  BH_Console_Help(help, u"Displays the debug variable menu");
  return true;
}

bool CompleteLevelCommand(bool help) {
  if (BH_Console_Help(help, u"Cheat: Completes the level")) return true;
  Kovan_Message* message = Kovan_Message_Alloc(kBHMsgLevelComplete, kCheatPayloadSize, 0, nullptr);
  // Without a message there is nothing to send, and the command still counts as handled.
  if (message == nullptr) return true;
  message->m_uDestination = kRouteHere;
  Kovan_Message_Send(message, true, true);
  return true;
}

// The argument's value is not used, but it must be present: without one the command prints its
// help and raises no request.
bool SaveExitCommand(int32_t, bool noArgument, bool help) {
  if (help || noArgument) {
    Kovan_Console_Printf(u"Exits the save screen - to the mission complete menu");
    return false;
  }
  g_xRequests.m_bSaveExit = !g_xRequests.m_bSaveExit;
  return true;
}

bool NextLevelCommand(bool help) {
  if (BH_Console_Help(help, u"Takes the player back to the level select screen to choose their next level"))
    return true;
  // The profile is told at once, while the pages stay open until CarryOutRequests has its turn
  // after the GUI's update.
  BH_Profile_Get().CompleteMission();
  g_xRequests.m_bNextLevel = !g_xRequests.m_bNextLevel;
  return true;
}

bool StartNextLevelCommand(bool help) {
  if (BH_Console_Help(help, u"Starts the next mission in the single player game.")) return true;
  // This one raises no request: the call sets the front end's state and the flow's outcome, sends
  // it and closes no page itself.
  BH_Mission_StartNextLevel();
  return true;
}

// The career counters by their byte offset in the career block (the weapons-used word
// takes the first four), in the order they are told.
struct CareerLine {
  const char* m_pcFormat;
  uint32_t m_uOffset;
};
constexpr CareerLine kCareerLines[] = {{"Enemies killed by grenade: %d\n", 4},
                                       {"Enemies killed by killmove: %d\n", 5},
                                       {"Enemies killed by explosion: %d\n", 7},
                                       {"Enemies killed by sniper rifle: %d\n", 8},
                                       {"Enemies killed by headshot %d\n", 12},
                                       {"Enemies killed by finishing move: %d\n", 13},
                                       {"Enemies killed from blindfire: %d\n", 9},
                                       {"Enemies killed unalerted: %d\n", 6},
                                       {"Spetznas killed: %d\n", 10},
                                       {"Vehicles destroyed: %d\n", 14},
                                       {"Fire extinguishers destroyed: %d\n", 11},
                                       {"MP: Ranked DM Games Won: %d\n", 19},
                                       {"MP: Games played online: %d\n", 20},
                                       {"MP: Games finished on winning team: %d\n", 21},
                                       {"MP: Enemies killed: %d\n", 22}};
// One byte holds the first places, a bit for each map with the first map in bit 0.
constexpr uint32_t kFirstPlacesOffset = 23;
constexpr uint32_t kCountsOffset = 4;
constexpr int32_t kMultiplayerMaps = 6;
// The order is the bit order of the weapons-used word: entry 0 is bit 0, entry 10 is bit 10.
// Inserting a line in the middle would shift the answers of those after it.
constexpr const char* kWeaponsUsed[] = {"Used Grenade Launcher GM94: %c\n",
                                        "Used Shotgun Type97_1: %c\n",
                                        "Used Shotgun SPAS12: %c\n",
                                        "Used Sniper Rifle Dragunov: %c\n",
                                        "Used LMG Petcheneg: %c\n",
                                        "Used rifle AK74: %c\n",
                                        "Used rifle Commando: %c\n",
                                        "Used SMG MP5: %c\n",
                                        "Used SMG OTS_02: %c\n",
                                        "Used pistol M9: %c\n",
                                        "Used pistol TT33: %c\n"};

// Offset 4 is element 0 of m_auCounts and offset 23 is element 19. An offset below 4 would wrap
// round to a huge index, because the subtraction is unsigned.
uint8_t CareerByte(uint32_t offset) { return BH_Profile_Get().m_xStats.m_auCounts[offset - kCountsOffset]; }

bool CareerInfoCommand(bool) {
  for (const CareerLine& line : kCareerLines)
    Kovan_Console_PrintfA(line.m_pcFormat, CareerByte(line.m_uOffset));
  // Each map won shows its number in its place.
  char maps[kMultiplayerMaps];
  // With the byte at 5 (bits 0 and 2) the line ends in "1 3" and three spaces, so each number
  // keeps its column.
  for (int32_t k = 0; k < kMultiplayerMaps; ++k)
    maps[k] = (CareerByte(kFirstPlacesOffset) >> k & 1u) != 0 ? static_cast<char>('1' + k) : ' ';
  Kovan_Console_PrintfA("MP: Maps completed in 1st place: %c%c%c%c%c%c\n", maps[0], maps[1], maps[2], maps[3],
                        maps[4], maps[5]);
  return true;
}

bool WeaponsUsedCommand(bool) {
  // A word of 5 gives Y for the first and third weapons and N for the others.
  const uint32_t used = BH_Profile_Get().m_xStats.m_uWeaponsUsed;
  for (uint32_t bit = 0; bit < std::size(kWeaponsUsed); ++bit)
    Kovan_Console_PrintfA(kWeaponsUsed[bit], (used >> bit & 1u) != 0 ? 'Y' : 'N');
  return true;
}

// Stands in for commands that have no effect here, yet still answers true, so the name is known to
// the console and counts as handled.
bool NothingCommand(bool) { return true; }
bool NothingIntCommand(int32_t, bool, bool) { return true; }

// The message pages of a lost link or a refused join (rows 28, 30-32).
constexpr int32_t kMessageRows[] = {28, 30, 31, 32};
// The navigation map's accept and start controls.
constexpr int32_t kAcceptControl = 4;
constexpr int32_t kStartControl = 9;
constexpr int32_t kMissionCompleteRow = 19;

// A screen waiting for its start button hears that button only, so a key still held
// from the menus cannot press anything else on it.
bool IsAwaitingTheStartButton() {
  if (!BH_Seams_Get().m_pxLoadingScreen->IsWaitingForStartButton()) return false;
  const Kovan_Input_ActionMap* map = BH_Menus_GetActivePadInputMap();
  // True while both controls read 0, which makes the caller drop the frame's input. Once accept or
  // start has a value this turns false, and that frame's input reaches the GUI. Without a map
  // there is nothing to test, so input is let through.
  return map != nullptr && map->GetValue(kAcceptControl) == 0.0f && map->GetValue(kStartControl) == 0.0f;
}

// While a level loads, keys go to no menu: the loading screen takes none, and the menus
// opened once play begins must not act on them late. A message page keeps its input.
bool IsInputForNoMenu() {
  const BH_Seams& seams = BH_Seams_Get();
  // The pages are looked at before the loading state, because a message may open during a load and
  // has to be answerable then. One open page is enough to keep the input.
  for (int32_t row : kMessageRows)
    if (seams.m_pxHud->IsPageOpen(row)) return false;
  return seams.m_pxLoadingScreen->IsLoading() || IsAwaitingTheStartButton();
}

// The save screen gives way to the mission-complete page, opened alone and focused; the
// single-player clock stops under it.
void OpenMissionComplete() {
  BH_HUD_ClosePageByHash(0);
  BH_HUD_OpenPageByHash(BH_HUD_GetPageHash(kMissionCompleteRow), true, true, 0);
}

void CarryOutRequests() {
  // The flags are copied and cleared before any of them is acted on, so a request raised by one of
  // the calls below is kept for the next frame instead of being wiped or run halfway through this
  // one.
  BH_MenuRequests requests = g_xRequests;
  g_xRequests = BH_MenuRequests{};
  if (requests.m_bQuitToDesktop) BH_Game_EndSession();
  if (requests.m_bQuit) {
    // Marked before the flow is told to quit, so the flag is already set for whatever that call
    // does.
    BH_FrontEnd_GetState().m_bWasLocalQuitRequest = true;
    BH_GameFlow_QuitToFrontEnd();
  }
  if (requests.m_bPlayAgain) {
    BH_GameFlow_QuitToFrontEnd();
    // Written after the quit, so the return screen is the value that stands as the entry screen.
    BH_FrontEnd_GetState().m_uEntryScreen = BH_FrontEnd_GetState().m_uReturnScreen;
  }
  // Resuming alone passes true to BH_Pause_Leave. When a restart or checkpoint was carried out
  // just above in the same step, it passes false.
  bool resumeArgument = true;
  if (requests.m_bRestart) {
    BH_GameFlow_RestartLevel();
    resumeArgument = false;
  }
  if (requests.m_bCheckpoint) {
    BH_GameFlow_Restart();
    resumeArgument = false;
  }
  if (requests.m_bResume) BH_Pause_Leave(resumeArgument);
  if (requests.m_bSaveExit) OpenMissionComplete();
  // Last in the order, so when the save screen's exit is asked for in the same frame, the
  // mission-complete page it opened is closed again too.
  if (requests.m_bNextLevel) BH_Seams_Get().m_pxHud->CloseAllPages();
}

}  // namespace

void BH_Menus_AddListKeys() {
  Kovan_Input_ActionMap* map = BH_Menus_GetActivePadInputMap();
  if (map == nullptr) return;
  struct ListKey {
    int32_t m_iKey;
    int32_t m_iControl;
  };
  // Page Up, Page Down, Home and End.
  constexpr ListKey kListKeys[] = {{289, 10}, {290, 11}, {292, 12}, {291, 13}};
  for (const ListKey& key : kListKeys) {
    // Each key is bound twice. Page Up (289) drives control 10 when pressed and control 10 plus
    // the held offset while it stays down, so the GUI can tell a single step from a held key.
    map->AddKeyBinding(key.m_iControl, key.m_iKey, Kovan_Input_KeyBinding::kPressed, 1.0f);
    map->AddKeyBinding(key.m_iControl + kKovanGuiInputHeldOffset, key.m_iKey, Kovan_Input_KeyBinding::kHeld, 1.0f);
  }
}

namespace {

// The in-game menus cover the part of the screen the current camera's viewport shows (a
// split or letterboxed view leaves the rest to the game); the GUI has no messages for the
// game, so they go to an empty callback.
void FitGuiToTheCurrentView() {
  const Kovan_GUIMenu_Point backBuffer = Kovan_GUIMenu_GetBackBufferSize();
  // The current camera is used without a null check, so one must be set before BH_Menus_Init. On a
  // 1280 x 720 back buffer, scales of 1 and 0.5 give a GUI of 1280 x 360.
  const Kovan_RenderViewport& viewport = Kovan_RenderCamera_GetCurrent()->m_xViewport;
  const float width = backBuffer.x * viewport.m_fScaleX, height = backBuffer.y * viewport.m_fScaleY;
  Kovan_GUIMenu_SetScreenSize(width, height);
  std::printf("menus: the GUI covers %.0f x %.0f of the %.0f x %.0f screen, the camera's view\n", width, height,
              backBuffer.x, backBuffer.y);
  Kovan_GUIMenu_SetMessageCallback([](const Kovan_GUIMenu_Message&) {});
}

}  // namespace

void BH_Menus_Init() {
  // A second call does nothing until BH_Menus_Shutdown or BH_Menus_Reset has cleared the flag.
  if (g_bInitialised) return;
  BH_HUD_ClearMenuItemCache();
  const Kovan_Console_CommandEntry<Kovan_Console_NoArgFn> commands[] = {
      {u"PauseMenu.ResumeGame", ResumeCommand, kPermanent, 0},
      {u"PauseMenu.DisplayDebugVars", DebugVarsCommand, kPermanent, 0},
      {u"PauseMenu.Restart", RestartCommand, kPermanent, 0},
      {u"PauseMenu.Checkpoint", CheckpointCommand, kPermanent, 0},
      {u"PauseMenu.Quit", QuitCommand, kPermanent, 0},
      {u"PauseMenu.QuitApplication", QuitApplicationCommand, kPermanent, 0},
      {u"PauseMenu.PlayAgain", PlayAgainCommand, kPermanent, 0},
      {u"CheatMenu.CompleteLevel", CompleteLevelCommand, kPermanent, 0},
      {u"CheatMenu.RewardInfo.Career", CareerInfoCommand, kPermanent, 0},
      {u"CheatMenu.RewardInfo.WeaponsUsed", WeaponsUsedCommand, kPermanent, 0},
      {u"CheatMenu.RewardInfo.Mission", NothingCommand, kPermanent, 0},
      {u"BH.TRC.ReturnFromPadRemoved", NothingCommand, kPermanent, 0},
      {u"MissionComplete.NextLevel", NextLevelCommand, kPermanent, 0},
      {u"Mission.StartNextLevel", StartNextLevelCommand, kPermanent, 0},
  };
  for (const auto& command : commands) Kovan_Console_RegisterCommandNoArg(command);
  Kovan_Console_RegisterCommandInt({u"CheatMenu.LockReward", NothingIntCommand, kPermanent, 0});
  Kovan_Console_RegisterCommandInt({u"CheatMenu.RewardList", NothingIntCommand, kPermanent, 0});
  Kovan_Console_RegisterCommandInt({u"SaveScreen.Exit", SaveExitCommand, kPermanent, 0});
  BH_WeaponDialogues_Register();
  BH_ObjectiveText_Register();
  // Binds onto the active pad's map, so that map should exist by now; without it the list keys are
  // silently left out.
  BH_Menus_AddListKeys();
  // Requests left from an earlier run are dropped, so the first update does not carry out an old
  // button press.
  g_xRequests = BH_MenuRequests{};
  g_bInitialised = true;
  FitGuiToTheCurrentView();
}

bool BH_Menus_IsInitialised() { return g_bInitialised; }
BH_MenuRequests& BH_Menus_GetRequests() { return g_xRequests; }

// "BH.ObjectiveText" itself is one of the game's static rows (game/objects/BH_FxConsole).
void BH_ObjectiveText_Register() {
  // The variable outlives a menu shutdown, so finding it by name keeps a later init from
  // registering it twice. It reads and writes the game variable in place and accepts no negative
  // distance.
  if (Kovan_Console_FindVar(u"BH.CurrentObjectiveDistance") != nullptr) return;
  Kovan_Console_RegisterFloatVar(u"BH.CurrentObjectiveDistance", &BH_GameVariables_Get().m_fCurrentObjectiveDistance,
                                 0.0f, std::numeric_limits<float>::max(), kPermanent, 0);
}

void BH_Menus_Shutdown() {
  if (!g_bInitialised) return;
  // The pages are closed while the cached menu items still stand; the cache is emptied after them.
  BH_HUD_ClosePageByHash(0);
  BH_HUD_ClearMenuItemCache();
  g_bInitialised = false;
}

Kovan_Input_ActionMap* BH_Menus_GetActivePadInputMap() {
  // One local player, on the one active pad.
  constexpr int32_t kActivePad = 0;
  // With no local player allowed, pad 0 is out of range and the result is null, which callers have
  // to check.
  return kActivePad < Kovan_Platform_GetMaxLocalPlayers() ? Kovan_GuiInput_GetActionMap(kActivePad) : nullptr;
}

// Unlike the shutdown, this runs whether or not the menus were initialised, and it also undoes the
// screen size and message callback that the init gave the GUI.
void BH_Menus_Reset() {
  BH_MessagePages_Reset();
  BH_WeaponDialogues_Reset();
  BH_HUD_ClearMenuItemCache();
  Kovan_GUIMenu_ResetScreenArea();
  Kovan_GUIMenu_SetMessageCallback(nullptr);
  g_bInitialised = false;
  g_xRequests = BH_MenuRequests{};
}

void BH_Menus_Update() {
  BH_Settings_GetLive().Refresh();
  // Taken before the message pages and the GUI run, since either may close a page. Comparing it
  // with the state afterwards finds the frame in which the last blocking page went, so play is
  // resumed once and not on each frame without a page.
  const bool wasBlocking = BH_HUD_AnyBlockingPageOpen();
  // Real time rather than game time, so the pad checks and the video countdown do not depend on
  // the game's clock.
  const float realSeconds = BH_Seams_Get().m_pxPlatform->GetRealFrameTime();
  BH_PadPoll_Update(realSeconds);
  BH_PadWatch_Update(realSeconds);
  BH_MessagePages_Run();
  // Has to precede the GUI's update, which is where the frame's input would be acted on.
  if (IsInputForNoMenu()) Kovan_GUIMenu_IgnoreInputForFrame();
  if (Kovan_GUIMenu_IsInitialised()) Kovan_GUIMenu_Update();
  CarryOutRequests();
  // A page that closed itself in the GUI's update gives play back as well.
  if (wasBlocking && !BH_HUD_AnyBlockingPageOpen()) BH_HUD_ResumeFromMenus();
  // The in-game options pages confirm a new mode on the same countdown as the front end's.
  BH_Video_UpdateOptions(realSeconds);
}

void BH_Menus_Draw() {
  if (!g_bInitialised) return;
  // Refreshed before drawing, so what is drawn this frame sees the present pause state, even when
  // there is no GUI to render.
  BH_GameVariables_Get().m_bHudGamePaused = BH_Game_IsPausedByMenu();
  if (Kovan_GUIMenu_IsInitialised()) {
    Kovan_GUIMenu_Render();
    BH_MessagePages_Draw();
  }
  BH_PlayerHUD_DrawOverlay();
}

void BH_Mission_StartNextLevel() {
  BH_FrontEndState& frontEnd = BH_FrontEnd_GetState();
  // The mission just played, when the level is one; a level chosen from the list need
  // not be the one the menus' mission variable shows.
  const int32_t played = BH_Game_GetMissionNumber(BH_Game_GetLevelPath());
  // If mission 3 was just played, 3 is used even when the menus' variable says 5. When the level
  // gives no number from 1 to kBHMissions, the variable decides.
  const int32_t mission = played >= 1 && played <= kBHMissions ? played : frontEnd.m_iMission;
  // After mission kBHMissions there is no next level: the front end is entered at the credits
  // instead. Otherwise the mission variable, the selected mission and the selected level all move
  // to the same number, so the menus and the flow agree.
  if (mission + 1 > kBHMissions) {
    frontEnd.m_uEntryScreen = BH_FrontEnd_ScreenHash("FE_ART_Credits");
    BH_GameFlow_GetOutcome().m_bQuitToFrontEnd = true;
  } else {
    frontEnd.m_iMission = mission + 1;
    BH_FrontEnd_SetSelectedMission(mission + 1);
    BH_FrontEnd_SelectLevelByIndex(mission + 1);
    BH_GameFlow_GetOutcome().m_bNextMap = true;
  }
  // Sent last, once the entry screen or the selection and the outcome flag are in place.
  BH_GameFlow_SendOutcome();
}
