/*
 * Lists the console names the menu files use and ties each to a handler or to a variable's
 * storage, in two tables: the front end's and the video menu's. Command rows hold a function;
 * variable rows hold the address of a live field, so the console variable and the field are one
 * value and no setter here sees a change. Both tables close with a BH_Row_End() row and are handed
 * out as bare pointers by the two getters at the bottom.
 */
#include "game/frontend/BH_ConsoleTable.h"

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "game/frontend/BH_FrontEndCommands.h"
#include "game/frontend/BH_FrontEndState.h"
#include "game/frontend/BH_MenuPages.h"
#include "game/options/BH_OptionsCommands.h"
#include "game/options/BH_Video.h"

namespace {

// The rows whose commands and variables belong to the multiplayer screens: they exist
// for the menu files, answer true and keep their values until those screens fill them.
bool PendingNoArg(bool help) {
  // Help prints one line and a plain call does nothing; both return true, unlike NoFriendsService,
  // whose false tells the caller that the action is not on offer.
  if (help) Kovan_Console_Printf(u"    Not available in this build.");
  return true;
}

// This platform has no friends list to invite from or join through.
bool NoFriendsService(bool) { return false; }

// Starts at -1, the lowest value its row allows; the row is a BH_Row_IntVar because that range
// goes below zero.
int32_t g_iJoinFriendsListIndex = -1;  // BH.Multiplayer.VAR.JoinFriendsListIndex
// Storage for three rows, by position: 0 is ForceGameEnd, 1 is HostMigActive and 2 is
// PlayerIsNotInvitee. A further flag needs an element of its own, so the size grows with the rows.
bool g_abPendingBools[3] = {};

// The table's initialisers call this during static initialisation. BH_FrontEnd_GetState builds its
// object on first use and never moves it, so the field addresses stored in the rows stay good.
BH_FrontEndState& State() { return BH_FrontEnd_GetState(); }

// The row type has to fit the handler: a NoArg handler takes just the help flag, while UInt and
// Int handlers also take a number and a missing-argument flag. Numeric variable rows end with
// their lowest and highest value; BH.FrontEnd.VAR.Difficulty allows 0 to 2, the same span
// BH_FrontEnd_SetDifficulty accepts, so change such limits together. BH_Row_End() must stay last.
const BH_ConsoleTableRow kFrontEndTable[] = {
    BH_Row_UInt(u"FrontEnd.SelectLevel", BH_FrontEndCommand_SelectLevel),
    BH_Row_NoArg(u"FrontEnd.MilestoneSelectLevel", BH_FrontEndCommand_MilestoneSelectLevel),
    BH_Row_UIntVar(u"BH.FrontEnd.SelectedLevel", &State().m_iSelectedLevel, 1, 8),
    BH_Row_Bool(u"BH.IsFrontEnd", &State().m_bIsFrontEnd),
    BH_Row_NoArg(u"BH.FrontEnd.SetupComplete", BH_FrontEndCommand_SetupComplete),
    BH_Row_NoArg(u"BH.Render.MotionBlur.Edit", BH_Options_EditMotionBlur),
    BH_Row_UInt(u"BH.Render.MotionBlur.Set", BH_Options_SetMotionBlur),
    BH_Row_NoArg(u"BH.Render.TextureQuality.Edit", BH_Options_EditTextureQuality),
    BH_Row_UInt(u"BH.Render.TextureQuality.Set", BH_Options_SetTextureQuality),
    BH_Row_NoArg(u"BH.Render.ShadowQuality.Edit", BH_Options_EditShadowQuality),
    BH_Row_UInt(u"BH.Render.ShadowQuality.Set", BH_Options_SetShadowQuality),
    BH_Row_NoArg(u"BH.Render.AntiAliasing.Edit", BH_Options_EditAntiAliasing),
    BH_Row_UInt(u"BH.Render.AntiAliasing.Set", BH_Options_SetAntiAliasing),
    BH_Row_NoArg(u"BH.Sound.Subtitles.Edit", BH_Options_EditSubtitles),
    BH_Row_UInt(u"BH.Sound.Subtitles.Set", BH_Options_SetSubtitles),
    BH_Row_NoArg(u"BH.Sound.Update", BH_Options_UpdateSound),
    BH_Row_NoArg(u"BH.Control.InvertX.Edit", BH_Options_EditInvertX),
    BH_Row_UInt(u"BH.Control.InvertX.Set", BH_Options_SetInvertX),
    BH_Row_NoArg(u"BH.Control.InvertY.Edit", BH_Options_EditInvertY),
    BH_Row_UInt(u"BH.Control.InvertY.Set", BH_Options_SetInvertY),
    BH_Row_NoArg(u"BH.Control.Vibrations.Edit", BH_Options_EditVibrations),
    BH_Row_UInt(u"BH.Control.Vibrations.Set", BH_Options_SetVibrations),
    BH_Row_UIntVar(u"BH.FrontEnd.VAR.Difficulty", &State().m_iDifficulty, 0, 2),
    BH_Row_NoArg(u"BH.FrontEnd.Difficulty.Edit", BH_FrontEndCommand_EditDifficulty),
    BH_Row_UInt(u"BH.FrontEnd.Difficulty.Set", BH_FrontEndCommand_SetDifficulty),
    BH_Row_UIntVar(u"BH.FrontEnd.VAR.Mission", &State().m_iMission, 1, 8),
    BH_Row_NoArg(u"BH.FrontEnd.Mission.Edit", BH_FrontEndCommand_EditMission),
    BH_Row_UInt(u"BH.FrontEnd.Mission.Set", BH_FrontEndCommand_SetMission),
    BH_Row_Int(u"BH.FrontEnd.EnsureActiveWidget", BH_MenuCommand_EnsureActiveWidget),
    BH_Row_Int(u"BH.FrontEnd.SelectStartupWidget", BH_MenuCommand_SelectStartupWidget),
    BH_Row_Int(u"BH.FrontEnd.SelectEnabledWidget", BH_MenuCommand_SelectEnabledWidget),
    BH_Row_NoArg(u"BH.Multiplayer.StartInvitesChecks", PendingNoArg),
    BH_Row_Bool(u"BH.Multiplayer.VAR.ForceGameEnd", &g_abPendingBools[0]),
    BH_Row_Bool(u"BH.Multiplayer.VAR.HostMigActive", &g_abPendingBools[1]),
    BH_Row_Bool(u"BH.Multiplayer.VAR.PlayerIsNotInvitee", &g_abPendingBools[2]),
    BH_Row_NoArg(u"BH.Multiplayer.CanInviteFriends", NoFriendsService),
    BH_Row_NoArg(u"BH.Multiplayer.InviteFriends", NoFriendsService),
    BH_Row_IntVar(u"BH.Multiplayer.VAR.JoinFriendsListIndex", &g_iJoinFriendsListIndex, -1, 2147483647),
    BH_Row_NoArg(u"BH.Multiplayer.CanJoinFriends", NoFriendsService),
    BH_Row_NoArg(u"BH.Multiplayer.JoinFriends", NoFriendsService),
    BH_Row_Text(u"BH.OpenMenuPage", BH_MenuCommand_OpenPage),
    BH_Row_Text(u"BH.IsMenuPageOpen", BH_MenuCommand_IsPageOpen),
    BH_Row_Text(u"BH.CloseMenuPage", BH_MenuCommand_ClosePage),
    BH_Row_Text(u"BH.CloseAllMenuPages", BH_MenuCommand_CloseAllPages),
    BH_Row_Text(u"BH.ExcludeFromCloseAllMenuPages", BH_MenuCommand_ExcludeFromCloseAll),
    BH_Row_Int(u"BH.SetOnlyRenderFrontEnd", BH_FrontEndCommand_SetOnlyRenderFrontEnd),
    BH_Row_NoArg(u"BH.FrontEnd.Quit", BH_FrontEndCommand_Quit),
    BH_Row_NoArg(u"BH.FrontEnd.DevFrontend", BH_FrontEndCommand_DevFrontend),
    BH_Row_Bool(u"BH.FrontEnd.VAR.QuitButtonRequired", &State().m_bQuitButtonRequired),
    BH_Row_Bool(u"BH.FrontEnd.VAR.DevFrontendButtonRequired", &State().m_bDevButtonRequired),
    BH_Row_UInt(u"BH.FrontEnd.IsMissionValidForSubmission", BH_FrontEndCommand_IsMissionValid),
    BH_Row_UInt(u"BH.FrontEnd.VersionNumber", BH_FrontEndCommand_VersionNumber),
    BH_Row_UIntVar(u"BH.ListTest.VAR.Entries", &State().m_iListTestEntries, 1, 10),
    BH_Row_NoArg(u"BH.ListTest.Init", BH_FrontEndCommand_ListTestInit),
    BH_Row_UInt(u"BH.ListTest.Populate", BH_FrontEndCommand_ListTestPopulate),
    BH_Row_Bool(u"BH.FrontEnd.WasLocalQuitRequest", &State().m_bWasLocalQuitRequest),
    BH_Row_Bool(u"BH.FrontEnd.Has360PadForWin", &State().m_bHas360Pad),
    BH_Row_NoArg(u"BH.FrontEnd.CancelDifficultySelection", BH_FrontEndCommand_CancelDifficultySelection),
    BH_Row_NoArg(u"BH.FrontEnd.StartMissionSelection", BH_FrontEndCommand_StartMissionSelection),
    BH_Row_End(),
};

// A separate table, so that the video commands can be fetched by themselves. Its three variable
// rows point into the object that BH_Video_GetState returns, which therefore has to stay at one
// address for as long as the rows are in use. The change timer is bounded to 0..60.
const BH_ConsoleTableRow kVideoMenuTable[] = {
    BH_Row_NoArg(u"BH.Menu.Video.ApplySettings", BH_Video_ApplySettings),
    BH_Row_NoArg(u"BH.Menu.Video.StoreResIndex", BH_Video_StoreResIndex),
    BH_Row_NoArg(u"BH.Menu.Video.AcceptNewRes", BH_Video_AcceptNewRes),
    BH_Row_NoArg(u"BH.Menu.Video.RevertToOldRes", BH_Video_RevertToOldRes),
    BH_Row_UIntVar(u"BH.Menu.Video.ResChangeTimer", &BH_Video_GetState().m_iResChangeTimer, 0, 60),
    BH_Row_Bool(u"BH.Menu.Video.ResHasChanged", &BH_Video_GetState().m_bResHasChanged),
    BH_Row_Bool(u"BH.Menu.Video.ResTimoutOccured", &BH_Video_GetState().m_bResTimeoutOccurred),
    BH_Row_End(),
};

}  // namespace

// Gives the first row and no count, so a reader walks on until it meets the end row. The rows are
// filled in during static initialisation; a static initialiser in another file may run earlier and
// would find them still zeroed.
const BH_ConsoleTableRow* BH_ConsoleTable_GetFrontEnd() { return kFrontEndTable; }
const BH_ConsoleTableRow* BH_ConsoleTable_GetVideoMenu() { return kVideoMenuTable; }
