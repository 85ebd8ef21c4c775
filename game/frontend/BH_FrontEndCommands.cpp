/*
 * Holds the console commands that the front end's menus run to choose a level, difficulty or
 * mission, to quit, and to move between pages. They mostly act by changing the shared front-end
 * state, where a raised finished flag makes the front end leave. Handlers that support help print
 * it and return before touching anything. Level numbers occur both from 0 and from 1, so the
 * conversions between them matter.
 */
#include "game/frontend/BH_FrontEndCommands.h"

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/gui/Kovan_GUIMenuManager.h"
#include "engine/gui/Kovan_GUIMenuPage.h"
#include "engine/gui/Kovan_GUIMenuWidget.h"
#include "game/flow/BH_GameSetup.h"
#include "game/frontend/BH_ConsoleTable.h"
#include "game/frontend/BH_FrontEndState.h"
#include "game/frontend/BH_MenuPages.h"
#include "game/persistence/BH_Profile.h"

namespace {

constexpr int32_t kLastSelectableLevel = 9;
constexpr int32_t kSinglePlayerFaction = 1;
// The level list's widget that opens the character page instead of a level.
constexpr uint32_t kCharacterListWidget = 0xB45F6CA8u;
constexpr uint32_t kCharacterPage = 0x9FF71D80u;

BH_FrontEndState& State() { return BH_FrontEnd_GetState(); }

// False as well when the menus are not initialised, no page has the focus or the page has nothing
// selected, so callers need no checks of their own.
bool ActiveWidgetIs(uint32_t hash) {
  Kovan_GUIMenu_MenuPage* page = Kovan_GUIMenu_IsInitialised() ? Kovan_GUIMenu_GetFocusedPage() : nullptr;
  return page != nullptr && page->GetSelected() != nullptr && page->GetSelected()->GetId() == hash;
}

// Takes the index of the level table, already converted, and sets up path, faction and character
// together, so that no setting from an earlier game is left among them. It does not raise the
// finished flag; that is up to the caller.
void ChooseLevel(int32_t tableIndex) {
  BH_Game_SetLevelPath(BH_Level_GetPath(tableIndex));
  BH_Game_SetPlayerFaction(kSinglePlayerFaction);
  BH_Game_SetPlayerCharacter(0, kSinglePlayerFaction);
}

}  // namespace

bool BH_FrontEndCommand_SelectLevel(int32_t index, bool, bool help) {
  if (BH_Console_Help(help, u"Select a specific level with specific character.")) return true;
  // Tested before the range, because on this widget the index does not matter: the character page
  // opens and the front end stays.
  if (ActiveWidgetIs(kCharacterListWidget)) {
    Kovan_GUIMenu_OpenPage(kCharacterPage, 0, true, true);
    return true;
  }
  if (index < 0 || index > kLastSelectableLevel) return false;
  // The command counts from 0 and the table from 1, so 0 to 9 become entries 1 to 10.
  ChooseLevel(index + 1);
  State().m_bFinished = true;
  return true;
}

bool BH_FrontEndCommand_MilestoneSelectLevel(bool help) {
  if (BH_Console_Help(help, u"Select a specific level with specific character.")) return true;
  // The stored level counts from 1: a value of 3 is passed on as 2 and ends at table entry 3. A
  // stored 0 becomes -1, which SelectLevel refuses unless the character widget is selected.
  return BH_FrontEndCommand_SelectLevel(State().m_iSelectedLevel - 1, false, false);
}

bool BH_FrontEndCommand_SetupComplete(bool help) {
  if (BH_Console_Help(help, u"Call when setup is complete, when ready to load the level.")) return true;
  // Chooses no level itself, so the level path has to be set before this command runs.
  State().m_bFinished = true;
  return true;
}

bool BH_FrontEndCommand_EditDifficulty(bool help) {
  if (BH_Console_Help(help, u"Start editing the difficulty.")) return true;
  // Difficulties count from 0 and their buttons from 1, so difficulty 0 focuses button 1. Missions
  // already count from 1 and are passed unchanged in EditMission.
  BH_Menu_FocusChoiceButton(static_cast<uint32_t>(State().m_iDifficulty + 1), "Button_");
  return true;
}

bool BH_FrontEndCommand_SetDifficulty(int32_t value, bool, bool help) {
  if (BH_Console_Help(help, u"Set the difficulty.")) return true;
  BH_FrontEnd_SetDifficulty(value);
  return true;
}

bool BH_FrontEndCommand_EditMission(bool help) {
  if (BH_Console_Help(help, u"Start editing the mission.")) return true;
  BH_Menu_FocusChoiceButton(static_cast<uint32_t>(State().m_iMission), "Button_");
  return true;
}

bool BH_FrontEndCommand_SetMission(int32_t value, bool, bool help) {
  if (BH_Console_Help(help, u"Set the mission.")) return true;
  // A value outside 1 to kBHMissions leaves the current mission as it was, and the command still
  // returns true.
  if (value >= 1 && value <= kBHMissions) State().m_iMission = value;
  return true;
}

bool BH_FrontEndCommand_SetOnlyRenderFrontEnd(int32_t, bool, bool help) {
  BH_Console_Help(
      help,
      u"Set only render the frontend, value=0 render as normal, value=1 only render frontend, value<0 only "
      u"render "
      u"frontend for -value updates.");
  return true;
}

bool BH_FrontEndCommand_Quit(bool) {
  // Both flags are needed: finished makes the front end leave, and the quit flag tells Exit and
  // HasAskedToQuit that no level follows.
  State().m_bFinished = true;
  State().m_bQuitRequested = true;
  State().m_bDevelopmentStart = false;
  return true;
}

bool BH_FrontEndCommand_DevFrontend(bool) { return true; }

bool BH_FrontEndCommand_IsMissionValid(int32_t mission, bool, bool help) {
  if (BH_Console_Help(help, u"Return true if level number is allowed for this current submission."))
    return true;
  const bool valid = mission >= 1 && mission <= kBHMissions;
  Kovan_Console_Printf(valid ? u"1" : u"0");
  // Returns the answer itself as well as printing it, unlike BH_Console_Answer, whose result is
  // true either way.
  return valid;
}

bool BH_FrontEndCommand_VersionNumber(int32_t, bool, bool) { return true; }

bool BH_FrontEndCommand_ListTestInit(bool) {
  // The remainder is raised by one so that the list is never empty: a remainder of 7 gives 8
  // entries.
  State().m_iListTestEntries = static_cast<int32_t>(Kovan_Random_Global().Next() % 10) + 1;
  return true;
}

bool BH_FrontEndCommand_ListTestPopulate(int32_t index, bool, bool) {
  // False marks the end of the list for a caller that counts upwards. With 3 entries, indices 0 to
  // 2 print "ListTest #1" to "ListTest #3" and index 3 is refused.
  if (index < 0 || index >= State().m_iListTestEntries) return false;
  Kovan_Console_Printf(u"ListTest #%d", static_cast<int>(index + 1));
  return true;
}

bool BH_FrontEndCommand_CancelDifficultySelection(bool help) {
  if (BH_Console_Help(help, u"Is the player cancelling difficulty selection")) return true;
  const char* page =
      State().m_bCameFromNewGame ? "FE_ART_NewGame_to_SinglePlayer" : "FE_ART_Difficulty_to_MissionSelect";
  const uint32_t hash = Kovan_Hash_NameNoCase(page);
  Kovan_GUIMenu_OpenPage(hash, 0, true, false);
  Kovan_GUIMenu_SetFocusedPage(hash, false);
  return true;
}

bool BH_FrontEndCommand_StartMissionSelection(bool help) {
  if (BH_Console_Help(help, u"Has the player started the mission selection sequence.")) return true;
  State().m_bCameFromNewGame = false;
  return true;
}

void BH_FrontEnd_SelectLevelByIndex(int32_t index) {
  // The index goes to the level table as it is, without the step of one that SelectLevel adds, and
  // the finished flag is left alone, so this call does not make the front end leave.
  ChooseLevel(index);
  State().m_bWasLocalQuitRequest = false;
}
