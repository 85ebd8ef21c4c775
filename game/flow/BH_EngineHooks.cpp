#include "game/flow/BH_EngineHooks.h"

#include "engine/app/console/Kovan_ConsoleHooks.h"
#include "engine/core/registry/Kovan_StaticRegistrations.h"
#include "engine/net/Kovan_NetModule.h"
#include "game/flow/BH_GameEntry.h"
#include "game/frontend/BH_TextHooks.h"

namespace {

bool RefuseQuit() { return false; }
void RegisterNothing() {}

// Before main, so that a game kind registered by another unit's static initialiser, in
// whichever order the two run, keeps its slot.
const Kovan_StaticRegistration g_xEngineKinds(Kovan_StaticRegistrations_EngineKinds());

}  // namespace

void BH_Game_InstallEngineHooks() {
  Kovan_Console_Hooks().requestQuit = BH_Console_QuitHook;
  // The network's time-out variables join the console among its late entries.
  Kovan_Console_Hooks().registerLateModuleEntries = Kovan_Net_RegisterTimeoutVars;
  BH_Text_InstallHooks();
}

void BH_Game_RemoveEngineHooks() {
  Kovan_Console_Hooks().requestQuit = RefuseQuit;
  Kovan_Console_Hooks().registerLateModuleEntries = RegisterNothing;
  BH_Text_RemoveHooks();
}
