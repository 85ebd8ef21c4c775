#pragma once
// The console's lifecycle and its open/closed state: start-up with the built-in
// commands, the per-level reset that drops scope-1 entries, shutdown, the per-frame
// update (typing, opening and closing), drawing, and the notification timers that
// show recent lines while the console is closed. The registry, the line parser and
// the input line have their own headers:
//   Kovan_ConsoleCommand.h, Kovan_ConsoleVar.h  commands and variables
//   Kovan_ConsoleLine.h                         running a line
//   Kovan_ConsoleInput.h                        the input line, history, completion
//   Kovan_ConsoleOutput.h, Kovan_ConsolePrint.h output ring and printing

#include <cstdint>

class Kovan_ConsoleView;

// Engine start-up: creates the view through the game's factory, the output ring, and
// registers the built-in commands.
void Kovan_Console_Init();
// Engine reset: closes, drops every scope-1 command and variable, resets the view.
// History and output are kept.
void Kovan_Console_Reset();
// Engine shutdown: frees every variable, command, the output and the view.
void Kovan_Console_Shutdown();

// Once per frame: typing while open, the console key, notifications, the view's animation.
void Kovan_Console_Update();
void Kovan_Console_Draw();

void Kovan_Console_Open();
// False when there is no view to close, or the game refuses and `force` is not set.
bool Kovan_Console_Close(bool force, bool atOnce);
bool Kovan_Console_IsOpen();
bool Kovan_Console_IsEnabled();
// Disabling an open console closes it at once.
void Kovan_Console_SetEnabled(bool enabled);

// Shows the newest lines for `seconds` while the console is closed (at most 14 timers).
void Kovan_Console_AddNotification(float seconds);
// Counts the timers down by `realTimeStep` seconds and drops the expired ones.
void Kovan_Console_UpdateNotifications(float realTimeStep);
void Kovan_Console_ClearNotifications();
int32_t Kovan_Console_GetNotificationCount();

// The view, or null before Init.
Kovan_ConsoleView* Kovan_Console_GetView();
// Forwarded to the view; nothing (or 0, false) without one.
void Kovan_Console_SetBorder(float border);
void Kovan_Console_SetFontScale(float scale);
bool Kovan_Console_SetFont(int32_t fontIndex);
void Kovan_Console_SetFontName(const char* fontName);
void Kovan_Console_SetBackground(int32_t textureSlot);
void Kovan_Console_SetBackgroundColour(uint32_t argb);
float Kovan_Console_GetHeight();
bool Kovan_Console_IsAvailable();
