#include "game/multiplayer/BH_MatchConsole.h"

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/files/text/Kovan_Localisation.h"
#include "game/frontend/BH_ConsoleTable.h"
#include "game/multiplayer/BH_MatchCore.h"

namespace {

constexpr uint32_t kWaitingTextKey = 0xF8ADE2F3;
constexpr int32_t kMatchEntryPermanent = 0;
constexpr const char16_t* kMatchInProgressVar = u"BH.Multiplayer.VAR.MatchInProgress";
constexpr const char16_t* kForceEndCommand = u"BH.Multiplayer.ForceMPGameEnd";

bool ConsoleForceStart(int32_t, bool, bool help) {
  if (help) return false;
  BH_Multiplayer_ForceStart();
  return true;
}

bool ConsoleForceEnd(bool help) {
  if (BH_Console_Help(help, u"Ends the multiplayer match (host only)")) return true;
  BH_Multiplayer_ForceEnd();
  return true;
}

constexpr BH_ConsoleTableRow kMatchCoreTable[] = {
    BH_Row_UInt(u"BH.MPGameCore.PopulateCountdownTextbox", BH_MatchConsole_PrintCountdown),
    BH_Row_UInt(u"BH.MPGameCore.ConsoleForceStart", ConsoleForceStart),
    BH_Row_End(),
};

}  // namespace

bool BH_MatchConsole_PrintCountdown(int32_t, bool noArgument, bool help) {
  if (help || noArgument) return false;
  const int32_t countdown = BH_Multiplayer_GetMatch().m_iCountdown;
  if (countdown >= 1) {
    Kovan_Console_PrintfA("%d", countdown);
  } else if (countdown < 0) {
    const char16_t* text = Kovan_Localisation_GetText(Kovan_Hash_NameNoCase("Menu"), kWaitingTextKey);
    if (text != nullptr) {
      Kovan_Console_Printf(u"%s", text);
    } else {
      Kovan_Console_PrintfA("??");
    }
  }
  return true;
}

void BH_MatchConsole_Register() {
  if (!Kovan_Console_VarExists(kMatchInProgressVar))
    Kovan_Console_RegisterBoolVar(kMatchInProgressVar, BH_Multiplayer_MatchInProgressStorage(),
                                  kMatchEntryPermanent, 0);
  if (!Kovan_Console_CommandExists(kForceEndCommand))
    Kovan_Console_RegisterCommandNoArg({kForceEndCommand, ConsoleForceEnd, kMatchEntryPermanent, 0});
  BH_MatchConsole_RegisterCoreTable();
}

void BH_MatchConsole_RegisterCoreTable() { BH_ConsoleTable_Register(kMatchCoreTable); }
