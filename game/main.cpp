// Program entry: the command line of this process in the form the engine reads, SIGINT
// and SIGTERM as a quit request, the game's hooks handed to the spine, the desktop when
// there is one, then the engine's entry point.

#include "engine/program/Kovan_App.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "game/flow/BH_EngineHooks.h"
#include "game/flow/BH_GameEntry.h"
#include "platform/desktop/Kovan_Desktop.h"
#include "platform/process/Kovan_ProcessCommandLine.h"
#include "platform/process/Kovan_ProcessSignals.h"
#include "platform/window/Kovan_WindowConstants.h"

namespace {

Kovan_App_GameLink GameHooks() {
  Kovan_App_GameLink game;
  game.boot = BH_Game_Boot;
  game.init = BH_Game_Init;
  game.frame = BH_Game_Frame;
  game.shutdown = BH_Game_Shutdown;
  return game;
}

}  // namespace

int main(int argc, char** argv) {
  Kovan_Process_InstallQuitSignals();
  Kovan_Process_SetCommandLine(argc, argv);
  // "-loadshaders" hands its effect roots to the renderer through these setters.
  Kovan_PC_Effect_InstallRootSetters();
  BH_Game_InstallEngineHooks();
  Kovan_App_SetGameLink(GameHooks());
  Kovan_Desktop_Start();
  const int result = WinMain(nullptr, nullptr, Kovan_Process_GetArgumentLine(), win::SW_SHOWNORMAL);
  Kovan_Desktop_Stop();
  Kovan_App_SetGameLink(Kovan_App_GameLink{});
  BH_Game_RemoveEngineHooks();
  return result;
}
