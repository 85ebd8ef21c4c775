#pragma once
// What a desktop reports about a window, in the desktop's own terms, turned into the
// window messages and key states the headless system gives its windows. A desktop
// backend fills these records from its events; tests post recorded ones.

#include <cstdint>

#include "platform/window/Kovan_WindowSystem.h"

enum class Kovan_DesktopEventKind {
  FocusGained,
  FocusLost,
  Minimised,
  Restored,
  Moved,           // x, y: the client area's new screen position
  Resized,         // width, height: the client area's new size
  CloseRequested,
  KeyDown,         // usage: the key's USB HID usage (again while held: a repeat)
  KeyUp,
  Text,            // text: UTF-8 characters typed
  MouseWheel,      // y: notches, away from the user positive
};

struct Kovan_DesktopEvent {
  Kovan_DesktopEventKind kind = Kovan_DesktopEventKind::FocusGained;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint32_t usage = 0;
  char text[32] = {};
};

// Applies the event to the window: focus becomes WM_ACTIVATEAPP, minimise and restore
// the system commands a click on the frame sends, a move or resize the new geometry with
// WM_MOVE and WM_SIZE, a close request WM_CLOSE, keys the key state and WM_KEYDOWN /
// WM_KEYUP (WM_SYS* with Alt), the wheel WM_MOUSEWHEEL. Typed text gives WM_CHAR only
// for characters outside ASCII, since the key messages already give the ASCII ones.
// False when the window does not exist or the key is not in the usage table.
bool Kovan_Wnd_PostDesktopEvent(Kovan_Wnd_Handle window, const Kovan_DesktopEvent& event);
