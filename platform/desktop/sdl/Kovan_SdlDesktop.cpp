#if KOVAN_DESKTOP_SDL
// The desktop backend over SDL2: the only code that includes its headers.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/desktop/Kovan_Desktop.h"
#include "platform/desktop/Kovan_DesktopChoice.h"
#include "platform/desktop/sdl/Kovan_SdlAudio.h"
#include "platform/desktop/sdl/Kovan_SdlDisplayLoss.h"
#include "platform/desktop/sdl/Kovan_SdlEvents.h"
#include "platform/desktop/sdl/Kovan_SdlPads.h"
#include "platform/desktop/sdl/Kovan_SdlWindows.h"
#include "platform/window/Kovan_WindowSystem.h"

namespace {

bool g_running = false;

// The window system's monitors become the displays SDL finds, the first one's size for
// all: the program's windows are placed and sized on the real screen.
void ReportMonitors() {
  SDL_Rect bounds;
  const int count = SDL_GetNumVideoDisplays();
  if (count < 1 || SDL_GetDisplayBounds(0, &bounds) != 0) return;
  Kovan_Wnd_ConfigureMonitors(count, bounds.w, bounds.h);
}

}  // namespace

bool Kovan_Desktop_Start() {
  if (g_running) return true;
  if (!Kovan_Desktop_IsWantedHere()) return false;
  // The program keeps its own quit signals; SDL must not turn them into its quit event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window's surface stays a plain framebuffer (see the windows' renderer).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Only the display the environment names is tried.
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland != nullptr && wayland[0] != '\0' ? "wayland,x11" : "x11");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "desktop: cannot open the display (%s); running headless\n", SDL_GetError());
    return false;
  }
  // Where no real display answers, SDL falls back to drivers that show nothing.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || (std::strcmp(driver, "x11") != 0 && std::strcmp(driver, "wayland") != 0)) {
    std::fprintf(stderr, "desktop: no display answers (video driver \"%s\"); running headless\n",
                 driver != nullptr ? driver : "none");
    SDL_Quit();
    return false;
  }
  ReportMonitors();
  SDL_StartTextInput();
  Kovan_Wnd_Backend windows;
  windows.windowChanged = Kovan_SdlWindows_Changed;
  windows.windowDestroyed = Kovan_SdlWindows_Destroyed;
  windows.pumpEvents = Kovan_SdlEvents_Pump;
  windows.waitEvents = Kovan_SdlEvents_Wait;
  Kovan_Wnd_SetBackend(&windows);
  Kovan_GfxPresentSink sink;
  sink.present = Kovan_SdlWindows_Present;
  Kovan_Gfx_SetPresentSink(&sink);
  Kovan_SdlAudio_Start();
  g_running = true;
  return true;
}

void Kovan_Desktop_Stop() {
  if (!g_running) return;
  Kovan_SdlAudio_Stop();
  Kovan_Gfx_SetPresentSink(nullptr);
  Kovan_Wnd_SetBackend(nullptr);
  Kovan_SdlPads_CloseAll();
  Kovan_SdlWindows_CloseAll();
  // On a broken connection SDL's video would close displays of its own that Xlib then
  // finds broken, and Xlib ends the process there: the video is left to the exit.
  if (Kovan_SdlDisplayLoss_IsLost()) {
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  } else {
    Kovan_SdlDisplayLoss_Settle();
    Kovan_SdlDisplayLoss_Unwatch();
    SDL_Quit();
  }
  g_running = false;
}

bool Kovan_Desktop_IsRunning() { return g_running; }

#endif  // KOVAN_DESKTOP_SDL
