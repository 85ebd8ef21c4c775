/*
 * Keeps the display counter, cursor position and foreground window in one process-wide record;
 * setting them here posts no messages.
 */
#include "platform/window/Kovan_WindowCursor.h"

namespace {

struct Cursor {
  int displayCounter = 0;
  int32_t x = 0;
  int32_t y = 0;
  Kovan_Wnd_Handle foreground = nullptr;
};

Cursor& State() {
  static Cursor cursor;
  return cursor;
}

}  // namespace

int Kovan_Wnd_ShowCursor(bool show) {
  Cursor& cursor = State();
  // Calls add up: two hides from 0 give -2, and it takes two shows to make the cursor visible
  // again.
  cursor.displayCounter += show ? 1 : -1;
  return cursor.displayCounter;
}

bool Kovan_Wnd_IsCursorVisible() { return State().displayCounter >= 0; }

void Kovan_Wnd_GetCursorPos(int32_t* x, int32_t* y) {
  if (x != nullptr) *x = State().x;
  if (y != nullptr) *y = State().y;
}

void Kovan_Wnd_SetCursorPos(int32_t x, int32_t y) {
  State().x = x;
  State().y = y;
}

Kovan_Wnd_Handle Kovan_Wnd_GetForegroundWindow() { return State().foreground; }

void Kovan_Wnd_SetForegroundWindow(Kovan_Wnd_Handle window) { State().foreground = window; }

void Kovan_Wnd_ResetCursor() { State() = Cursor{}; }
