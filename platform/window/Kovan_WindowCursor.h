#pragma once
// The cursor and focus of the headless window system: the show-cursor display counter
// (the cursor shows while it is 0 or more), the cursor position and the foreground
// window.

#include <cstdint>

#include "platform/window/Kovan_WindowSystem.h"

// Raises (show) or lowers the display counter and returns its new value.
int Kovan_Wnd_ShowCursor(bool show);
bool Kovan_Wnd_IsCursorVisible();
void Kovan_Wnd_GetCursorPos(int32_t* x, int32_t* y);
void Kovan_Wnd_SetCursorPos(int32_t x, int32_t y);
// Null before any window took the focus.
Kovan_Wnd_Handle Kovan_Wnd_GetForegroundWindow();
void Kovan_Wnd_SetForegroundWindow(Kovan_Wnd_Handle window);
void Kovan_Wnd_ResetCursor();
