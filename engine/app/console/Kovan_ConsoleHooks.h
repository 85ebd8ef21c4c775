#pragma once
// What the console asks of the modules above it (the game, the world, input, the
// network, the job queue), which this library cannot call directly. Each module fills
// its hooks when it starts; until then the defaults answer as this program's game does:
// access is granted, no level entity hands a variable over, the console key is never
// reported, opening and closing are allowed, and no one accepts a quit request.
// Hooks are never null: Kovan_Console_ResetHooks restores the defaults.

#include "engine/app/console/Kovan_ConsoleVar.h"

#include <cstdint>

class Kovan_ConsoleView;

// The packet simulator's settings, which the network layer reads.
struct Kovan_NetSim_Settings {
  uint32_t enabled = 0;
  uint32_t latencyMean = 0;
  uint32_t latencyStdDev = 0;
  float packetLoss = 0.0f;  // percent
};

struct Kovan_ConsoleHooks {
  // Game: may an entry with a non-zero access value run (running) or be set?
  bool (*isAccessGranted)(int32_t access, bool running);
  // World: a level variable entity that still owns the named variable gives it up, so
  // that the existing record can take the new registration.
  bool (*varEntityRebind)(const char16_t* name, int32_t type, const Kovan_Console_VarDesc& definition,
                          int32_t scope);
  // Game: the view the console draws through (owned by the console afterwards).
  Kovan_ConsoleView* (*createView)();
  bool (*toggleRequested)();
  bool (*mayOpen)();
  bool (*mayClose)();
  // Game: quit the program; true when the request was accepted.
  bool (*requestQuit)();

  // Input: this frame's navigation key presses and typed characters, in order (codes
  // as the window layer numbers them); the number written, at most `capacity`.
  int32_t (*readFrameKeys)(int32_t* codes, int32_t capacity);
  bool (*isKeyDown)(int32_t code);
  // Input: the console's action map is pushed onto the global stack while it is open.
  void (*pushInputMap)();
  void (*popInputMap)();

  // Late registration: the network time-outs, foliage fades and debug-message trigger
  // register before "MultiThreadJobQueues", the objective queries after it.
  void (*registerLateModuleEntries)();
  void (*registerLateObjectiveEntries)();

  // Settings of other modules that console commands change.
  Kovan_NetSim_Settings* netSim;
  bool* jobQueueThreadingDisabled;
};

Kovan_ConsoleHooks& Kovan_Console_Hooks();
void Kovan_Console_ResetHooks();
// The defaults, for a module that removes its own hooks.
Kovan_ConsoleHooks Kovan_Console_DefaultHooks();
