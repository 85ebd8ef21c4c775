#if KOVAN_DESKTOP_SDL
#include "platform/desktop/sdl/Kovan_SdlDisplayLoss.h"

#include <atomic>

#if KOVAN_DESKTOP_X11
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>
#endif

namespace {

std::atomic<bool> g_lost{false};
std::atomic<bool> g_newsTaken{false};

#if KOVAN_DESKTOP_X11
Display* g_watched = nullptr;
XIOErrorHandler g_previousHandler = nullptr;
XErrorHandler g_previousErrorHandler = nullptr;

// Xlib calls this first, then the display's exit handler. Xlib's own prints two lines;
// the watched display's loss is told by the pump instead, in the program's words.
int OnConnectionError(Display* display) {
  if (display != g_watched) std::fprintf(stderr, "desktop: an X connection of the desktop broke\n");
  return 0;
}

// A request still under way when the connection broke (a buffer swap, say) can be failed
// by the client libraries themselves; Xlib's own handler would end the process on it.
int OnRequestError(Display* display, XErrorEvent* error) {
  if (g_lost.load()) return 0;
  return g_previousErrorHandler != nullptr ? g_previousErrorHandler(display, error) : 0;
}

// Returning, instead of exiting as Xlib's own does, leaves the display marked broken.
// Later requests go nowhere until its buffer fills, then fault: the desktop stops
// calling SDL's video once this is set. Xlib holds the display's user lock for the exit
// it expects; it is given back, or any other thread that touches the display (the GL
// library's own clean-up at exit, for one) waits for it forever.
void OnConnectionLost(Display* display, void*) {
  g_lost.store(true);
  XUnlockDisplay(display);
}
#endif

}  // namespace

void Kovan_SdlDisplayLoss_Watch([[maybe_unused]] SDL_Window* window) {
#if KOVAN_DESKTOP_X11
  if (g_watched != nullptr || window == nullptr) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  g_watched = info.info.x11.display;
  g_lost.store(false);
  g_newsTaken.store(false);
  XSetIOErrorExitHandler(g_watched, OnConnectionLost, nullptr);
  g_previousHandler = XSetIOErrorHandler(OnConnectionError);
  g_previousErrorHandler = XSetErrorHandler(OnRequestError);
#endif
}

bool Kovan_SdlDisplayLoss_IsLost() { return g_lost.load(); }

bool Kovan_SdlDisplayLoss_TakeNews() { return g_lost.load() && !g_newsTaken.exchange(true); }

void Kovan_SdlDisplayLoss_Unwatch() {
#if KOVAN_DESKTOP_X11
  if (g_watched == nullptr) return;
  XSetIOErrorHandler(g_previousHandler);
  XSetErrorHandler(g_previousErrorHandler);
  g_watched = nullptr;
  g_previousHandler = nullptr;
  g_previousErrorHandler = nullptr;
#endif
}

#endif  // KOVAN_DESKTOP_SDL
