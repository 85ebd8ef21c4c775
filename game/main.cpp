// Program entry: the usage when asked for, one line when another copy runs, the command
// line of this process in the form the engine reads, SIGINT and SIGTERM as a quit
// request, the game's hooks handed to the spine, the desktop when there is one, the
// device that draws (the graphics card's where the build has it), then the engine's entry
// point.

#include <cstdio>

#include "engine/program/Kovan_App.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "game/flow/BH_EngineHooks.h"
#include "game/flow/BH_GameEntry.h"
#include "game/frontend/BH_EarlyStartup.h"
#include "platform/desktop/Kovan_Desktop.h"
#if KOVAN_GFX_GL
#include "platform/gfx_gl/Kovan_GlChoice.h"
#endif
#include "platform/process/Kovan_ProcessCommandLine.h"
#include "platform/process/Kovan_ProcessSignals.h"
#include "platform/process/Kovan_ProcessSingleInstance.h"
#include "platform/window/Kovan_WindowConstants.h"

namespace {

constexpr const char* kUsage =
    "usage: brakenhollow [options] [FILE]\n"
    "Options (any letter case):\n"
    "  -usecwd             keep the working directory (otherwise the program's folder becomes it)\n"
    "  -subwindow          run in a window of the picture's size\n"
    "  -fullscreen         cover the screen (the default)\n"
    "  -winpos X,Y         window position\n"
    "  -winsize W,H        requested window size\n"
    "  -mute               mute all sound; re-activating the window does not unmute it\n"
    "  -loadshaders        compile effects from source under $KOVAN_ROOT\n"
    "  -gfx software|gl    the device that draws (else KOVAN_GFX; default: software)\n"
    "  -logdir DIR         accepted; DIR is skipped\n"
    "  -batch, -noassert, -quietupdate   accepted, no effect\n"
    "  FILE                kept as the command-line file; a second one ends option parsing\n"
    "  --help              print this and end\n";

// The engine ends a second copy without a word; a person starting it should know why
// nothing appears. The lock taken here is the one the engine asks for again.
bool AnotherCopyRuns() {
  if (Kovan_Process_AcquireSingleInstance(kKovanSingleInstanceName) != Kovan_SingleInstance::kAlreadyRunning)
    return false;
  std::fprintf(stderr, "brakenhollow: another copy is already running; this one ends\n");
  return true;
}

Kovan_App_GameLink GameHooks() {
  Kovan_App_GameLink game;
  game.boot = BH_Game_Boot;
  game.init = BH_Game_Init;
  game.frame = BH_Game_Frame;
  game.shutdown = BH_Game_Shutdown;
  game.platformInit = BH_Game_EarlyInit;
  return game;
}

}  // namespace

int main(int argc, char** argv) {
  if (Kovan_Process_AsksForHelp(argc, argv)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (AnotherCopyRuns()) return 0;
  Kovan_Process_InstallQuitSignals();
  Kovan_Process_SetCommandLine(argc, argv);
  // "-loadshaders" hands its effect roots to the renderer through these setters.
  Kovan_PC_Effect_InstallRootSetters();
  BH_Game_InstallEngineHooks();
  Kovan_App_SetGameLink(GameHooks());
  Kovan_Desktop_Start();
#if KOVAN_GFX_GL
  Kovan_GlChoice_Start(Kovan_GlChoice_FromArguments(argc, argv));
#endif
  const int result = WinMain(nullptr, nullptr, Kovan_Process_GetArgumentLine(), win::SW_SHOWNORMAL);
#if KOVAN_GFX_GL
  Kovan_GlChoice_Stop();
#endif
  Kovan_Desktop_Stop();
  Kovan_App_SetGameLink(Kovan_App_GameLink{});
  BH_Game_RemoveEngineHooks();
  return result;
}
