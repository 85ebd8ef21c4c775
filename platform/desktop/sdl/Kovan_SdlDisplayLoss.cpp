#if KOVAN_DESKTOP_SDL
#include "platform/desktop/sdl/Kovan_SdlDisplayLoss.h"

#include <SDL.h>

#include <atomic>

#if KOVAN_DESKTOP_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>
#endif

namespace {

std::atomic<bool> g_lost{false};
std::atomic<bool> g_newsTaken{false};

// One SDL window and what became of its X window. The error handler runs on whichever
// thread reads the reply; it only reads the ids and sets the flags. A window destroyed
// from outside keeps its entry (and its id) after the program closed it, window null,
// until the watch ends.
struct WatchedWindow {
  SDL_Window* window = nullptr;
  unsigned long id = 0;
  std::atomic<bool> gone{false};
  bool told = false;
};
constexpr int kWatchedWindows = 8;
WatchedWindow g_windows[kWatchedWindows];

WatchedWindow* FindWatched(const SDL_Window* window) {
  for (WatchedWindow& watched : g_windows) {
    if (watched.window != nullptr && watched.window == window) return &watched;
  }
  return nullptr;
}

#if KOVAN_DESKTOP_X11
// Marks the watched window with the X id gone; false when no watched window has it.
bool MarkGone(unsigned long id) {
  for (WatchedWindow& watched : g_windows) {
    if ((watched.window == nullptr && !watched.gone.load()) || watched.id != id) continue;
    watched.gone.store(true);
    return true;
  }
  return false;
}

bool IsGoneId(unsigned long id) {
  for (const WatchedWindow& watched : g_windows) {
    if (watched.gone.load() && watched.id == id) return true;
  }
  return false;
}

bool AnyGone() {
  for (const WatchedWindow& watched : g_windows) {
    if (watched.gone.load()) return true;
  }
  return false;
}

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
// by the client libraries themselves; a request on a window that another client destroyed
// fails with the window's id, and so do the ones already sent after it about the same
// window. Xlib's own handler would end the process on any of them, inside its event
// reading, with the program's objects still in use.
int OnRequestError(Display* display, XErrorEvent* error) {
  // Any failure naming a window known gone is swallowed: a GL library drawing into it
  // fails with errors of its own.
  if (g_lost.load() || IsGoneId(error->resourceid)) return 0;
  const bool noWindow = error->error_code == BadWindow || error->error_code == BadDrawable;
  if (noWindow && (MarkGone(error->resourceid) || AnyGone())) return 0;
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

void WatchDisplay(Display* display) {
  if (g_watched != nullptr) return;
  g_watched = display;
  g_lost.store(false);
  g_newsTaken.store(false);
  XSetIOErrorExitHandler(g_watched, OnConnectionLost, nullptr);
  g_previousHandler = XSetIOErrorHandler(OnConnectionError);
  g_previousErrorHandler = XSetErrorHandler(OnRequestError);
  // Another client's destruction of a window reaches SDL only as a system event.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}
#endif

}  // namespace

void Kovan_SdlDisplayLoss_Watch([[maybe_unused]] SDL_Window* window) {
#if KOVAN_DESKTOP_X11
  if (window == nullptr || FindWatched(window) != nullptr) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  WatchDisplay(info.info.x11.display);
  for (WatchedWindow& watched : g_windows) {
    if (watched.window != nullptr || watched.gone.load()) continue;
    watched.id = info.info.x11.window;
    watched.gone.store(false);
    watched.told = false;
    watched.window = window;
    return;
  }
#endif
}

void Kovan_SdlDisplayLoss_Forget(SDL_Window* window) {
  WatchedWindow* watched = FindWatched(window);
  if (watched != nullptr) watched->window = nullptr;
}

void Kovan_SdlDisplayLoss_NoteSystemEvent([[maybe_unused]] const SDL_Event& event) {
#if KOVAN_DESKTOP_X11
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr || event.syswm.msg->subsystem != SDL_SYSWM_X11)
    return;
  const XEvent& x = event.syswm.msg->msg.x11.event;
  if (x.type == DestroyNotify) MarkGone(x.xdestroywindow.window);
#endif
}

bool Kovan_SdlDisplayLoss_IsLost() { return g_lost.load(); }

bool Kovan_SdlDisplayLoss_IsGone(SDL_Window* window) {
  if (g_lost.load()) return true;
  const WatchedWindow* watched = FindWatched(window);
  return watched != nullptr && watched->gone.load();
}

bool Kovan_SdlDisplayLoss_TakeNews() { return g_lost.load() && !g_newsTaken.exchange(true); }

SDL_Window* Kovan_SdlDisplayLoss_TakeGoneWindow() {
  for (WatchedWindow& watched : g_windows) {
    if (watched.window == nullptr || watched.told || !watched.gone.load()) continue;
    watched.told = true;
    return watched.window;
  }
  return nullptr;
}

void Kovan_SdlDisplayLoss_Settle() {
#if KOVAN_DESKTOP_X11
  if (g_watched != nullptr && !g_lost.load()) XSync(g_watched, False);
#endif
}

void Kovan_SdlDisplayLoss_TakeReadEvents() {
#if KOVAN_DESKTOP_X11
  // Unlike SDL's own look (events already queued, else the socket), this one also takes
  // what the connection read with a reply, without waiting for more.
  if (g_watched != nullptr && !g_lost.load()) XEventsQueued(g_watched, QueuedAfterReading);
#endif
}

void Kovan_SdlDisplayLoss_Unwatch() {
  for (WatchedWindow& watched : g_windows) {
    watched.window = nullptr;
    watched.gone.store(false);
  }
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
