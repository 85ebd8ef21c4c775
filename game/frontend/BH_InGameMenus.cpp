#include "game/frontend/BH_InGameMenus.h"

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/gui/Kovan_GUIMenuManager.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "game/flow/BH_GameSetup.h"
#include "game/flow/BH_Seams.h"
#include "game/frontend/BH_ConsoleTable.h"
#include "game/frontend/BH_FrontEndCommands.h"
#include "game/frontend/BH_FrontEndState.h"
#include "game/frontend/BH_MessagePages.h"
#include "game/net/BH_GameMessages.h"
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
  g_xRequests.*kRequest = !(g_xRequests.*kRequest);
  return true;
}

bool ResumeCommand(bool help) {
  if (BH_Console_Help(help, u"Returns to game action")) return true;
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
  if (message == nullptr) return true;
  message->m_uDestination = kRouteHere;
  Kovan_Message_Send(message, true, true);
  return true;
}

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
  BH_Profile_Get().CompleteMission();
  g_xRequests.m_bNextLevel = !g_xRequests.m_bNextLevel;
  return true;
}

bool StartNextLevelCommand(bool help) {
  if (BH_Console_Help(help, u"Starts the next mission in the single player game.")) return true;
  BH_Mission_StartNextLevel();
  return true;
}

bool NothingCommand(bool) { return true; }
bool NothingIntCommand(int32_t, bool, bool) { return true; }

void CarryOutRequests() {
  BH_MenuRequests requests = g_xRequests;
  g_xRequests = BH_MenuRequests{};
  if (requests.m_bQuitToDesktop) BH_Game_EndSession();
  if (requests.m_bQuit) {
    BH_FrontEnd_GetState().m_bWasLocalQuitRequest = true;
    BH_GameFlow_QuitToFrontEnd();
  }
  if (requests.m_bPlayAgain) {
    BH_GameFlow_QuitToFrontEnd();
    BH_FrontEnd_GetState().m_uEntryScreen = BH_FrontEnd_GetState().m_uReturnScreen;
  }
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
  if (requests.m_bSaveExit || requests.m_bNextLevel) BH_Seams_Get().m_pxHud->CloseAllPages();
}

}  // namespace

void BH_Menus_Init() {
  if (g_bInitialised) return;
  const Kovan_Console_CommandEntry<Kovan_Console_NoArgFn> commands[] = {
      {u"PauseMenu.ResumeGame", ResumeCommand, kPermanent, 0},
      {u"PauseMenu.DisplayDebugVars", DebugVarsCommand, kPermanent, 0},
      {u"PauseMenu.Restart", RestartCommand, kPermanent, 0},
      {u"PauseMenu.Checkpoint", CheckpointCommand, kPermanent, 0},
      {u"PauseMenu.Quit", QuitCommand, kPermanent, 0},
      {u"PauseMenu.QuitApplication", QuitApplicationCommand, kPermanent, 0},
      {u"PauseMenu.PlayAgain", PlayAgainCommand, kPermanent, 0},
      {u"CheatMenu.CompleteLevel", CompleteLevelCommand, kPermanent, 0},
      {u"CheatMenu.RewardInfo.Mission", NothingCommand, kPermanent, 0},
      {u"BH.TRC.ReturnFromPadRemoved", NothingCommand, kPermanent, 0},
      {u"MissionComplete.NextLevel", NextLevelCommand, kPermanent, 0},
      {u"Mission.StartNextLevel", StartNextLevelCommand, kPermanent, 0},
  };
  for (const auto& command : commands) Kovan_Console_RegisterCommandNoArg(command);
  Kovan_Console_RegisterCommandInt({u"CheatMenu.LockReward", NothingIntCommand, kPermanent, 0});
  Kovan_Console_RegisterCommandInt({u"CheatMenu.RewardList", NothingIntCommand, kPermanent, 0});
  Kovan_Console_RegisterCommandInt({u"SaveScreen.Exit", SaveExitCommand, kPermanent, 0});
  g_xRequests = BH_MenuRequests{};
  g_bInitialised = true;
}

bool BH_Menus_IsInitialised() { return g_bInitialised; }
BH_MenuRequests& BH_Menus_GetRequests() { return g_xRequests; }

void BH_Menus_Reset() {
  BH_MessagePages_Reset();
  g_bInitialised = false;
  g_xRequests = BH_MenuRequests{};
}

void BH_Menus_Update() {
  BH_Settings_GetLive().Refresh();
  BH_PadWatch_Update(BH_Seams_Get().m_pxPlatform->GetRealFrameTime());
  BH_MessagePages_Run();
  if (Kovan_GUIMenu_IsInitialised()) Kovan_GUIMenu_Update();
  CarryOutRequests();
}

void BH_Mission_StartNextLevel() {
  BH_FrontEndState& frontEnd = BH_FrontEnd_GetState();
  // The mission just played, when the level is one; a level chosen from the list need
  // not be the one the menus' mission variable shows.
  const int32_t played = BH_Game_GetMissionNumber(BH_Game_GetLevelPath());
  const int32_t mission = played >= 1 && played <= kBHMissions ? played : frontEnd.m_iMission;
  if (mission + 1 > kBHMissions) {
    frontEnd.m_uEntryScreen = BH_FrontEnd_ScreenHash("FE_ART_Credits");
    BH_GameFlow_GetOutcome().m_bQuitToFrontEnd = true;
  } else {
    frontEnd.m_iMission = mission + 1;
    BH_FrontEnd_SetSelectedMission(mission + 1);
    BH_FrontEnd_SelectLevelByIndex(mission + 1);
    BH_GameFlow_GetOutcome().m_bNextMap = true;
  }
  BH_GameFlow_SendOutcome();
}
