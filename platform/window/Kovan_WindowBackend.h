#pragma once
// The seam between the headless window system and a desktop backend. The headless
// system keeps every window's state and stays the one that code and tests talk to; a
// backend installed here mirrors the shown windows onto real ones and, each time the
// message queue is looked at, turns what happened on the desktop into queued messages
// (Kovan_WindowDesktopEvents.h). With no backend installed nothing changes.

#include "platform/window/Kovan_WindowSystem.h"

// What a backend needs to know to show one window.
struct Kovan_Wnd_BackendView {
  const char* title = "";
  Kovan_Wnd_Rect client;  // screen coordinates of the client area
  bool visible = false;
  bool minimised = false;
  // A popup window covering a whole monitor, or a topmost top-level popup of any size:
  // the window a full-screen device presents into, which the device's presentation
  // stretches over its monitor.
  bool fullScreen = false;
};

struct Kovan_Wnd_Backend {
  // The window appeared, changed place, size, title or visibility.
  void (*windowChanged)(Kovan_Wnd_Handle window, const Kovan_Wnd_BackendView& view) = nullptr;
  void (*windowDestroyed)(Kovan_Wnd_Handle window) = nullptr;
  // Called on the main thread before the queue is read: the backend posts what the
  // desktop reported since the last call.
  void (*pumpEvents)() = nullptr;
  // Waits at most `seconds` for the desktop to report something (read at the next pump);
  // true when it did before the time ran out.
  bool (*waitEvents)(float seconds) = nullptr;
};

// Installs the backend (copied); null removes it. Install it before the first window is
// created: windows made earlier are shown once they next change.
void Kovan_Wnd_SetBackend(const Kovan_Wnd_Backend* backend);
bool Kovan_Wnd_HasBackend();

// The window's state as a backend sees it; false for a handle that is not a window.
bool Kovan_Wnd_GetBackendView(Kovan_Wnd_Handle window, Kovan_Wnd_BackendView* view);

// The backend's wait for the desktop's next report, at most `seconds`; false at once when
// the backend has no such wait (the caller then paces as it would).
bool Kovan_Wnd_BackendWaitEvents(float seconds);

// For the window system itself: tell the backend about a window, run its pump.
void Kovan_Wnd_BackendWindowChanged(Kovan_Wnd_Handle window);
void Kovan_Wnd_BackendWindowDestroyed(Kovan_Wnd_Handle window);
void Kovan_Wnd_BackendPump();

// While one lives, window changes are not sent to the backend: they came from it.
class Kovan_Wnd_BackendSilenced {
 public:
  Kovan_Wnd_BackendSilenced();
  ~Kovan_Wnd_BackendSilenced();
  Kovan_Wnd_BackendSilenced(const Kovan_Wnd_BackendSilenced&) = delete;
  Kovan_Wnd_BackendSilenced& operator=(const Kovan_Wnd_BackendSilenced&) = delete;
};

// The desktop moved or sized a window: the headless state follows and the window gets
// WM_MOVE and WM_SIZE, without the change being sent back to the backend.
bool Kovan_Wnd_ApplyDesktopGeometry(Kovan_Wnd_Handle window, int32_t clientX, int32_t clientY,
                                    int32_t clientWidth, int32_t clientHeight);
// The desktop minimised or restored a window.
bool Kovan_Wnd_ApplyDesktopMinimised(Kovan_Wnd_Handle window, bool minimised);
