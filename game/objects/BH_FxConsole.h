#pragma once
// "BH.ObjectiveText": prints the text of the objective shown first on the HUD (the
// lowest slot that holds one). Nothing is printed without a current objective or when
// its text is not in the text tables. Registered with the game's console tables.

#include "game/frontend/BH_ConsoleTable.h"

// Help and a call with an argument only answer true.
bool BH_Fx_PrintObjectiveText(const char* argument, bool noArgument, bool help);
const BH_ConsoleTableRow* BH_ConsoleTable_GetFx();
