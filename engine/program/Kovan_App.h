#pragma once
// The spine of the program: the entry point, the single-instance rule, the two passes
// over the command line, the fixed start-up order of the engine and the game, the main
// loop and the shutdown order. It owns no subsystem; it calls the engine lifecycle
// lists, the platform window layer and the game's four hooks in a fixed order. The game
// lies above the engine, so its hooks reach the spine through Kovan_App_GameLink.
//
// Start-up:  pass 1 -> working directory -> pass 2 -> windows -> engine list 1 ->
//            game boot -> engine list 2 -> game init -> main loop
// Shutdown:  entity teardown -> game shutdown -> engine shutdown list -> windows destroyed
// A failed step before the loop ends the program with exit code 0 and runs no shutdown.

#include "engine/app/Kovan_PlatformWindow.h"

// The name of the single-instance lock.
inline constexpr const char* kKovanSingleInstanceName = "BrakenhollowSingleInstanceMutex";
// The message shown when pass 1 fails; there is no log yet at that point.
inline constexpr const char* kKovanBadCommandLineText =
    "Failed to process Command Line correctly.\nToo early to generate a Log file.\n";

// What the spine calls in the game. game/main.cpp installs it before WinMain and clears
// it after; a null entry does nothing, and a null frame hook ends the loop after one pass.
struct Kovan_App_GameLink {
  void (*boot)() = nullptr;      // after the engine's first list
  void (*init)() = nullptr;      // after the engine's late list
  bool (*frame)() = nullptr;     // one pass of the main loop; false ends the loop
  void (*shutdown)() = nullptr;  // after the loop, before the engine's shutdown list
  // In the engine's first list, before the renderer starts: the game's command-line
  // options and its language.
  void (*platformInit)() = nullptr;
};
void Kovan_App_SetGameLink(const Kovan_App_GameLink& link);
// The game's platform step, for its place in the engine's first list.
void Kovan_App_RunGamePlatformInit();

// The entry point: names the thread "MainThread", returns 0 at once when another copy
// runs, then runs Kovan_App_Main.
int WinMain(Kovan_Platform_Instance instance, Kovan_Platform_Instance previousInstance,
            const char* commandLine, int showCommand);
// Pass 1, Kovan_App_Init, Kovan_App_Run, then shutdown in its order; the loop's result.
int Kovan_App_Main(Kovan_Platform_Instance instance, Kovan_Platform_Instance previousInstance,
                   const char* commandLine, int showCommand);
// Working directory, pass 2, windows, engine and game start-up. False stops the program.
bool Kovan_App_Init(Kovan_Platform_Instance instance, Kovan_Platform_Instance previousInstance,
                    const char* commandLine, int showCommand);
// The main loop: pump the messages, then run one game frame, until the frame hook
// returns false. 0 after a normal end, 1 after a fault the crash handler caught.
int Kovan_App_Run();
