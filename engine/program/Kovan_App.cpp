#include "engine/program/Kovan_App.h"

#include <chrono>
#include <cstdint>
#include <cstdio>

#include "engine/app/Kovan_AppCommandLine.h"
#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/app/crash/Kovan_CrashHandler.h"
#include "engine/program/Kovan_AppTrace.h"
#include "engine/program/Kovan_EngineLists.h"
#include "engine/program/Kovan_LinkRegistry.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/world/entity/Kovan_Entity.h"
#include "platform/crash/Kovan_CrashSignals.h"
#include "platform/files/Kovan_PlatformPath.h"
#include "platform/kernel/Kovan_Thread.h"
#include "platform/process/Kovan_MessageBox.h"
#include "platform/process/Kovan_ProcessSingleInstance.h"

namespace {

Kovan_App_GameLink g_game;

// A hook step is traced under the game's name for it, installed or not, so that the
// trace shows the spine's order whatever the game provides.
void CallGame(const char* step, void (*hook)()) {
  Kovan_App_TraceStep(step);
  if (hook != nullptr) hook();
}

bool RunGameFrame() { return g_game.frame != nullptr && g_game.frame(); }

// Frames the main loop has started, for the scripts that time a stretch of a run.
int64_t g_iFramesRun = 0;

// "Program.Frames": prints the frames run so far and the wall time, so that a script reads
// the frames a second between two of its lines.
bool PrintFramesCommand(bool help) {
  if (help) {
    Kovan_Console_Printf(u"Program.Frames: prints the frames run so far and the wall time in seconds");
    return true;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  std::printf("program: frame %lld at %.3f s\n", static_cast<long long>(g_iFramesRun), seconds);
  return true;
}

// Returns whether this copy may run. A copy that finds the lock held ends silently; a
// lock that cannot be taken at all is reported and the program runs unguarded, since
// ending with success there would hide the failure.
bool EnsureSingleInstance() {
  switch (Kovan_Process_AcquireSingleInstance(kKovanSingleInstanceName)) {
    case Kovan_SingleInstance::kAcquired:
      return true;
    case Kovan_SingleInstance::kAlreadyRunning:
      return false;
    case Kovan_SingleInstance::kFailed:
      std::fprintf(stderr, "Could not take the single-instance lock in %s; running without it.\n",
                   Kovan_Process_GetLockDirectory().c_str());
      return true;
  }
  return true;
}

void ShutDown() {
  Kovan_App_CallTraced("Kovan_Entity_TeardownAll", Kovan_Entity_TeardownAll);
  CallGame("BH_Game_Shutdown", g_game.shutdown);
  Kovan_App_CallTraced("Kovan_Engine_Shutdown", Kovan_Engine_Shutdown);
  Kovan_App_CallTraced("Kovan_Platform_DestroyWindows", Kovan_Platform_DestroyWindows);
}

}  // namespace

void Kovan_App_SetGameLink(const Kovan_App_GameLink& link) { g_game = link; }

void Kovan_App_RunGamePlatformInit() {
  if (g_game.platformInit != nullptr) g_game.platformInit();
}

int WinMain(Kovan_Platform_Instance instance, Kovan_Platform_Instance previousInstance,
            const char* commandLine, int showCommand) {
  Kovan_Thread_SetName("MainThread", -1);
  if (!EnsureSingleInstance()) return 0;
  Kovan_CrashHandler_Install();
  // Crash reports are files the user keeps, so they go to the documents folder with the
  // logs rather than into the program's folder.
  Kovan_CrashHandler_SetDumpFolder(Kovan_Platform_GetDocumentsFolder().c_str());
  int result = 0;
  const bool finished =
      Kovan_Crash_Guarded([&] { result = Kovan_App_Main(instance, previousInstance, commandLine, showCommand); });
  return finished ? result : 1;
}

int Kovan_App_Main(Kovan_Platform_Instance instance, Kovan_Platform_Instance previousInstance,
                   const char* commandLine, int showCommand) {
  if (!Kovan_App_ParseCommandLine(commandLine, Kovan_App_PreParseOption)) {
    Kovan_Process_MessageBox(nullptr, kKovanBadCommandLineText, "Error", win::MB_OK);
    return 0;
  }
  if (!Kovan_App_Init(instance, previousInstance, commandLine, showCommand)) return 0;
  const int result = Kovan_App_Run();
  ShutDown();
  return result;
}

bool Kovan_App_Init(Kovan_Platform_Instance instance, Kovan_Platform_Instance previousInstance,
                    const char* commandLine, int showCommand) {
  Kovan_App_Settings& settings = Kovan_App_GetSettings();
  if (!settings.useCurrentDirectory) Kovan_App_SetDirectoryToExe();
  // A refused token only ends the scan; start-up goes on with the options read so far.
  Kovan_App_ParseCommandLine(commandLine, Kovan_App_ParseOption);
  if (settings.commandLineFile[0] != '\0') Kovan_App_SetCommandLineFile(settings.commandLineFile);
  Kovan_App_CallTraced("Kovan_Platform_InitWindow", [&] {
    Kovan_Platform_InitWindow(instance, previousInstance, commandLine, showCommand, !settings.windowed);
  });
  Kovan_App_CallTraced("Kovan_Engine_Init", Kovan_Engine_Init);
  CallGame("BH_Game_Boot", g_game.boot);
  Kovan_App_CallTraced("Kovan_Engine_InitLate", Kovan_Engine_InitLate);
  CallGame("BH_Game_Init", g_game.init);
  // Every material existing so far is made permanent, so that it survives the level resets.
  Kovan_App_CallTraced("Kovan_RenderMaterial_ClosePermanentSet", Kovan_RenderMaterial_ClosePermanentSet);
  Kovan_Links_CheckStartUp(g_game.boot != nullptr);
  Kovan_Console_RegisterCommandNoArg({u"Program.Frames", PrintFramesCommand, 0, 0});
  return true;
}

int Kovan_App_Run() {
  // The pump's result is not the loop's business: a quit message does not end the
  // program; only the game's frame hook does, once its state machine has finished.
  g_iFramesRun = 0;
  const bool finished = Kovan_Crash_Guarded([&] {
    do {
      Kovan_Platform_PumpMessages();
      Kovan_App_TraceStep("BH_Game_Frame");
      ++g_iFramesRun;
    } while (RunGameFrame());
  });
  // The run's length in frames, for the scripts that summarise a run.
  std::printf("program: the main loop ended after %lld frames\n", static_cast<long long>(g_iFramesRun));
  return finished ? 0 : 1;
}
