#pragma once
// The console's global state, in one place: the registry of commands and variables, the
// output ring, the input line with its history, the view and the open/closed state.
// Only the console's own units include this header; everything else goes through their
// functions.

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/containers/Kovan_TreeMap.h"

#include <cstdint>

class Kovan_ConsoleView;

// Receives printed lines instead of the output ring while it is set.
using Kovan_Console_RedirectFn = void (*)(const char16_t* text);

constexpr int32_t kKovanConsoleLineLength = 128;  // characters per line, terminator included
constexpr int32_t kKovanConsoleOutputLines = 64;
constexpr int32_t kKovanConsoleHistoryLines = 8;
constexpr int32_t kKovanConsoleNotifyTimers = 14;

struct Kovan_ConsoleState {
  // Registry.
  Kovan_Console_Command* commands = nullptr;  // sorted by name
  Kovan_Console_Var* vars = nullptr;          // sorted by name
  Kovan_TreeMap<Kovan_Console_Command*> commandIndex;
  Kovan_TreeMap<Kovan_Console_Var*> varIndex;
  Kovan_Console_RedirectFn outputRedirect = nullptr;

  // Lifecycle and view.
  Kovan_ConsoleView* view = nullptr;
  bool open = false;
  bool enabled = false;

  // Output ring: 64 line pointers into one block of 64 x 128 characters.
  char16_t* lines[kKovanConsoleOutputLines] = {};
  char16_t* lineBlock = nullptr;
  int32_t lineCount = 0;
  int32_t oldestLine = 0;
  int32_t newestLine = 0;

  // Input line, completion and history.
  char16_t inputLine[kKovanConsoleLineLength] = {};
  int32_t cursor = 0;
  char16_t completionPrefix[kKovanConsoleLineLength] = {};
  char16_t history[kKovanConsoleHistoryLines][kKovanConsoleLineLength] = {};
  int32_t historyCount = 0;
  int32_t historyNewest = 0;
  int32_t historyBrowse = -1;

  // Seconds left for each recent line shown while the console is closed.
  float notifyTimers[kKovanConsoleNotifyTimers] = {};
  int32_t notifyCount = 0;
};

Kovan_ConsoleState& Kovan_Console_State();
