#pragma once
// The campaign set-up commands of the front-end table: difficulty, mission and level, the
// leave signals, and the small commands the menu files call.

#include <cstdint>

bool BH_FrontEndCommand_SelectLevel(int32_t index, bool noArgument, bool help);
bool BH_FrontEndCommand_MilestoneSelectLevel(bool help);
bool BH_FrontEndCommand_SetupComplete(bool help);
bool BH_FrontEndCommand_EditDifficulty(bool help);
bool BH_FrontEndCommand_SetDifficulty(int32_t value, bool noArgument, bool help);
bool BH_FrontEndCommand_EditMission(bool help);
bool BH_FrontEndCommand_SetMission(int32_t value, bool noArgument, bool help);
bool BH_FrontEndCommand_SetOnlyRenderFrontEnd(int32_t value, bool noArgument, bool help);
bool BH_FrontEndCommand_Quit(bool help);
bool BH_FrontEndCommand_DevFrontend(bool help);
bool BH_FrontEndCommand_IsMissionValid(int32_t mission, bool noArgument, bool help);
bool BH_FrontEndCommand_VersionNumber(int32_t value, bool noArgument, bool help);
bool BH_FrontEndCommand_ListTestInit(bool help);
bool BH_FrontEndCommand_ListTestPopulate(int32_t index, bool noArgument, bool help);
bool BH_FrontEndCommand_CancelDifficultySelection(bool help);
bool BH_FrontEndCommand_StartMissionSelection(bool help);

// A level of the level table by index (0..10), as the in-game menus choose the next one.
void BH_FrontEnd_SelectLevelByIndex(int32_t index);
