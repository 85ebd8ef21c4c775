#if KOVAN_DESKTOP_SDL
#include "platform/desktop/sdl/Kovan_SdlEvents.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/desktop/sdl/Kovan_SdlDisplayLoss.h"
#include "platform/desktop/sdl/Kovan_SdlPads.h"
#include "platform/desktop/sdl/Kovan_SdlWindows.h"
#include "platform/input/Kovan_PlatformDirectInput.h"
#include "platform/input/Kovan_PlatformMouse.h"
#include "platform/window/Kovan_WindowConstants.h"
#include "platform/window/Kovan_WindowDesktopEvents.h"
#include "platform/window/Kovan_WindowMessages.h"

namespace {

bool g_focused = false;

Kovan_Wnd_Handle WindowOf(Uint32 sdlWindowId) {
  const Kovan_Wnd_Handle handle = Kovan_SdlWindows_Find(sdlWindowId);
  return handle != nullptr ? handle : Kovan_SdlWindows_FirstHandle();
}

bool Post(Uint32 sdlWindowId, Kovan_DesktopEventKind kind) {
  Kovan_DesktopEvent event;
  event.kind = kind;
  return Kovan_Wnd_PostDesktopEvent(WindowOf(sdlWindowId), event);
}

void OnWindowEvent(const SDL_WindowEvent& window) {
  Kovan_DesktopEvent event;
  switch (window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      g_focused = true;
      Post(window.windowID, Kovan_DesktopEventKind::FocusGained);
      return;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      g_focused = false;
      Post(window.windowID, Kovan_DesktopEventKind::FocusLost);
      return;
    case SDL_WINDOWEVENT_MINIMIZED:
      std::printf("desktop: the window is minimised\n");
      std::fflush(stdout);  // told as it happens, also into a file
      Kovan_SdlWindows_DesktopMinimised(window.windowID, true);
      Post(window.windowID, Kovan_DesktopEventKind::Minimised);
      return;
    case SDL_WINDOWEVENT_RESTORED:
      std::printf("desktop: the window is restored\n");
      std::fflush(stdout);  // told as it happens, also into a file
      Kovan_SdlWindows_DesktopMinimised(window.windowID, false);
      Post(window.windowID, Kovan_DesktopEventKind::Restored);
      return;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
      Kovan_SdlWindows_Spoilt(window.windowID);
      return;
    case SDL_WINDOWEVENT_CLOSE:
      // Told as it arrives, so a close that does not end the program shows where it stopped.
      std::printf("desktop: the window is asked to close\n");
      std::fflush(stdout);
      if (!Post(window.windowID, Kovan_DesktopEventKind::CloseRequested))
        std::fprintf(stderr, "desktop: the close request found no window of the program's to go to\n");
      return;
    case SDL_WINDOWEVENT_MOVED:
      event.kind = Kovan_DesktopEventKind::Moved;
      event.x = window.data1;
      event.y = window.data2;
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      event.kind = Kovan_DesktopEventKind::Resized;
      event.width = window.data1;
      event.height = window.data2;
      break;
    default:
      return;
  }
  Kovan_Wnd_PostDesktopEvent(WindowOf(window.windowID), event);
}

void OnKey(const SDL_KeyboardEvent& key) {
  Kovan_DesktopEvent event;
  event.kind = key.type == SDL_KEYDOWN ? Kovan_DesktopEventKind::KeyDown : Kovan_DesktopEventKind::KeyUp;
  event.usage = static_cast<uint32_t>(key.keysym.scancode);  // SDL numbers keys by their HID usage
  Kovan_Wnd_PostDesktopEvent(WindowOf(key.windowID), event);
}

void OnText(const SDL_TextInputEvent& text) {
  Kovan_DesktopEvent event;
  event.kind = Kovan_DesktopEventKind::Text;
  static_assert(sizeof(event.text) == sizeof(text.text));
  std::memcpy(event.text, text.text, sizeof(event.text));
  event.text[sizeof(event.text) - 1] = '\0';
  Kovan_Wnd_PostDesktopEvent(WindowOf(text.windowID), event);
}

// The mouse device numbers its buttons left, right, middle, then the side buttons.
int MouseButtonIndex(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
  }
}

void OnMouseButton(const SDL_MouseButtonEvent& button) {
  const int index = MouseButtonIndex(button.button);
  if (index < 0) return;
  const bool down = button.type == SDL_MOUSEBUTTONDOWN;
  Kovan_DI_TestSetMouseButton(index, down);
  if (down && button.clicks == 2 && index <= 1) {
    Kovan_Wnd_PostMessage(WindowOf(button.windowID), index == 0 ? win::WM_LBUTTONDBLCLK : win::WM_RBUTTONDBLCLK, 0, 0);
  }
}

void OnWheel(const SDL_MouseWheelEvent& wheel) {
  Kovan_DI_TestTurnWheel(wheel.y * 120);
  Kovan_DesktopEvent event;
  event.kind = Kovan_DesktopEventKind::MouseWheel;
  event.y = wheel.y;
  Kovan_Wnd_PostDesktopEvent(WindowOf(wheel.windowID), event);
}

// The game asks for the mouse alone by acquiring it exclusively; the desktop then hides
// and holds the pointer, and lets it go whenever the window loses the focus.
void FollowMouseCapture() {
  const Kovan_DI_MouseRecord& mouse = Kovan_DI_GetMouseRecord();
  const bool exclusive = mouse.exists && mouse.acquired && (mouse.cooperativeFlags & kKovanDisclExclusive) != 0;
  const SDL_bool wanted = exclusive && g_focused ? SDL_TRUE : SDL_FALSE;
  if (SDL_GetRelativeMouseMode() != wanted) SDL_SetRelativeMouseMode(wanted);
}

// One report of the desktop, handed on.
void Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT: OnWindowEvent(event.window); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: OnKey(event.key); break;
    case SDL_TEXTINPUT: OnText(event.text); break;
    case SDL_MOUSEMOTION: Kovan_DI_TestMoveMouse(event.motion.xrel, event.motion.yrel); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: OnMouseButton(event.button); break;
    case SDL_MOUSEWHEEL: OnWheel(event.wheel); break;
    case SDL_SYSWMEVENT: Kovan_SdlDisplayLoss_NoteSystemEvent(event); break;
    default: Kovan_SdlPads_HandleEvent(event); break;
  }
}

}  // namespace

void Kovan_SdlEvents_Pump() {
  // A lost display is a close request: the program ends as when its window is closed.
  // Nothing more is asked of SDL's video, which would send to the broken connection.
  if (Kovan_SdlDisplayLoss_IsLost()) {
    if (Kovan_SdlDisplayLoss_TakeNews()) {
      std::fprintf(stderr, "desktop: the display connection was lost; closing\n");
      Post(0, Kovan_DesktopEventKind::CloseRequested);
    }
    return;
  }
  Kovan_SdlDisplayLoss_TakeReadEvents();
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) Handle(event);
  // A window that another client destroyed is a close request too.
  if (SDL_Window* gone = Kovan_SdlDisplayLoss_TakeGoneWindow()) {
    std::fprintf(stderr, "desktop: the window was destroyed by another program; closing\n");
    Post(SDL_GetWindowID(gone), Kovan_DesktopEventKind::CloseRequested);
  }
  FollowMouseCapture();
  Kovan_SdlPads_Update();
}

// SDL's own wait names a window to be woken through, which another client may destroy
// meanwhile (Xlib then ends the process on the wake-up it sends): short sleeps between
// looks at the queue cost as little and name no window.
bool Kovan_SdlEvents_Wait(float seconds) {
  constexpr Uint64 kLookMilliseconds = 4;
  if (Kovan_SdlDisplayLoss_IsLost()) return false;
  const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(std::max(seconds, 0.0f) * 1000.0f);
  for (;;) {
    Kovan_SdlDisplayLoss_TakeReadEvents();
    SDL_PumpEvents();
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) return true;
    const Uint64 now = SDL_GetTicks64();
    if (now >= end) return false;
    SDL_Delay(static_cast<Uint32>(std::min(end - now, kLookMilliseconds)));
  }
}

#endif  // KOVAN_DESKTOP_SDL
