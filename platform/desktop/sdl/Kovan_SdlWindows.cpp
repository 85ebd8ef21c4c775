#if KOVAN_DESKTOP_SDL
#include "platform/desktop/sdl/Kovan_SdlWindows.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/desktop/Kovan_DesktopFrameFit.h"
#include "platform/desktop/Kovan_DesktopShownFrame.h"
#include "platform/desktop/sdl/Kovan_SdlDisplayLoss.h"

namespace {

struct RealWindow {
  Kovan_Wnd_Handle handle = nullptr;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureWidth = 0;
  int textureHeight = 0;
  std::vector<uint32_t> scaled;  // the frame fitted to the window, when their sizes differ
  Kovan_DesktopShownFrame onScreen;
  bool vsync = false;
  bool shown = false;
  bool minimised = false;
};

std::vector<RealWindow> g_windows;

// KOVAN_DESKTOP_CAPTURE=FILE keeps the last frame shown in the first window and writes it
// to FILE (binary PPM) when the desktop closes, so a test can compare it with what the
// display showed.
struct Capture {
  const char* path = std::getenv("KOVAN_DESKTOP_CAPTURE");
  std::vector<uint8_t> rgb;
  uint32_t width = 0;
  uint32_t height = 0;
};
Capture g_capture;

void Keep(const Kovan_GfxPresentedFrame& frame) {
  g_capture.width = frame.width;
  g_capture.height = frame.height;
  g_capture.rgb.resize(size_t{frame.width} * frame.height * 3);
  uint8_t* out = g_capture.rgb.data();
  for (uint32_t y = 0; y < frame.height; ++y) {
    const uint8_t* row = frame.pixels + size_t{y} * frame.pitch;
    for (uint32_t x = 0; x < frame.width; ++x, out += 3) {
      out[0] = row[x * 4 + 2];
      out[1] = row[x * 4 + 1];
      out[2] = row[x * 4 + 0];
    }
  }
}

void WriteCapture() {
  if (g_capture.path == nullptr || g_capture.rgb.empty()) return;
  FILE* file = std::fopen(g_capture.path, "wb");
  if (file == nullptr) {
    std::fprintf(stderr, "desktop: cannot write the capture \"%s\"\n", g_capture.path);
    return;
  }
  std::fprintf(file, "P6\n%u %u\n255\n", g_capture.width, g_capture.height);
  std::fwrite(g_capture.rgb.data(), 1, g_capture.rgb.size(), file);
  std::fclose(file);
}

RealWindow* FindByHandle(Kovan_Wnd_Handle handle) {
  for (RealWindow& real : g_windows) {
    if (real.handle == handle) return &real;
  }
  return nullptr;
}

int Width(const Kovan_Wnd_Rect& rect) { return rect.right - rect.left > 0 ? rect.right - rect.left : 1; }
int Height(const Kovan_Wnd_Rect& rect) { return rect.bottom - rect.top > 0 ? rect.bottom - rect.top : 1; }

// The frame is drawn and fitted to the window by the software device already, so the
// window only needs a copy of it: SDL's software renderer blits it straight into the
// window's surface. An accelerated renderer would upload it as a texture and, where the
// GL beneath is itself software (any virtual display), cost a whole core to do so.
bool EnsureRenderer(RealWindow& real, bool vsync) {
  if (real.renderer == nullptr) {
    real.renderer = SDL_CreateRenderer(real.window, -1, SDL_RENDERER_SOFTWARE);
    if (real.renderer == nullptr) {
      std::fprintf(stderr, "desktop: cannot draw into the window (%s)\n", SDL_GetError());
      return false;
    }
    real.vsync = !vsync;  // forces the first setting below
  }
  if (real.vsync != vsync) {
    SDL_RenderSetVSync(real.renderer, vsync ? 1 : 0);
    real.vsync = vsync;
  }
  return true;
}

// The bounds of the display that holds the point, else of the first display that answers.
SDL_Rect DisplayBoundsAt(int x, int y) {
  const SDL_Point point{x, y};
  SDL_Rect first{0, 0, 0, 0};
  for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(display, &bounds) != 0) continue;
    if (SDL_PointInRect(&point, &bounds)) return bounds;
    if (first.w == 0) first = bounds;
  }
  return first;
}

// A full-screen window is made as large as its display and without a frame, so that it
// covers the display also where no window manager acts on the full-screen request.
bool Open(RealWindow& real, const Kovan_Wnd_BackendView& view) {
  SDL_Rect place{view.client.left, view.client.top, Width(view.client), Height(view.client)};
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (view.fullScreen) {
    const SDL_Rect display = DisplayBoundsAt(place.x, place.y);
    if (display.w > 0 && display.h > 0) place = display;
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
  }
  real.window = SDL_CreateWindow(view.title, place.x, place.y, place.w, place.h, flags);
  if (real.window == nullptr) {
    std::fprintf(stderr, "desktop: cannot open a window (%s)\n", SDL_GetError());
    return false;
  }
  // Made before the window is shown: an accelerated renderer may put a new X window in
  // its place, and the one shown (and watched) should be the one that stays.
  EnsureRenderer(real, false);
  Kovan_SdlDisplayLoss_Watch(real.window);
  return true;
}

void Follow(RealWindow& real, const Kovan_Wnd_BackendView& view) {
  if (std::strcmp(SDL_GetWindowTitle(real.window), view.title) != 0) SDL_SetWindowTitle(real.window, view.title);
  const bool fullScreen = (SDL_GetWindowFlags(real.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (fullScreen != view.fullScreen) SDL_SetWindowFullscreen(real.window, view.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (!view.fullScreen) {
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(real.window, &x, &y);
    SDL_GetWindowSize(real.window, &width, &height);
    if (x != view.client.left || y != view.client.top) SDL_SetWindowPosition(real.window, view.client.left, view.client.top);
    if (width != Width(view.client) || height != Height(view.client))
      SDL_SetWindowSize(real.window, Width(view.client), Height(view.client));
  }
  if (view.visible && !real.shown) SDL_ShowWindow(real.window);
  if (!view.visible && real.shown) SDL_HideWindow(real.window);
  if (view.minimised && !real.minimised) SDL_MinimizeWindow(real.window);
  if (!view.minimised && real.minimised) SDL_RestoreWindow(real.window);
  // A window shown again may show anything until a frame is drawn into it.
  if (view.visible != real.shown || view.minimised != real.minimised) real.onScreen.Forget();
  real.shown = view.visible;
  real.minimised = view.minimised;
}

// After the display connection broke, Xlib fails (or faults) on further requests once
// its buffer is full: the real window is then only forgotten.
void Close(RealWindow& real) {
  if (real.onScreen.ShownFrames() > 0) {
    std::printf("desktop: the window showed %llu frames and was not sent %llu unchanged ones\n",
                static_cast<unsigned long long>(real.onScreen.ShownFrames()),
                static_cast<unsigned long long>(real.onScreen.UnchangedFrames()));
  }
  if (Kovan_SdlDisplayLoss_IsLost()) {
    real = RealWindow{};
    return;
  }
  Kovan_SdlDisplayLoss_Forget(real.window);
  if (real.texture != nullptr) SDL_DestroyTexture(real.texture);
  if (real.renderer != nullptr) SDL_DestroyRenderer(real.renderer);
  if (real.window != nullptr) SDL_DestroyWindow(real.window);
  real = RealWindow{};
}

bool EnsureTexture(RealWindow& real, int width, int height) {
  if (real.texture != nullptr && real.textureWidth == width && real.textureHeight == height) return true;
  if (real.texture != nullptr) SDL_DestroyTexture(real.texture);
  // The back buffer's alpha is not a coverage: the window shows its colour as it is.
  real.texture = SDL_CreateTexture(real.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
  real.textureWidth = width;
  real.textureHeight = height;
  return real.texture != nullptr;
}

// Hands the frame to the window's texture, fitted to the window's drawable size.
bool UploadFrame(RealWindow& real, const Kovan_GfxPresentedFrame& frame, int windowWidth, int windowHeight) {
  const int width = static_cast<int>(frame.width);
  const int height = static_cast<int>(frame.height);
  if (windowWidth == width && windowHeight == height) {
    return EnsureTexture(real, width, height) &&
           SDL_UpdateTexture(real.texture, nullptr, frame.pixels, static_cast<int>(frame.pitch)) == 0;
  }
  Kovan_Desktop_ScaleFrame(Kovan_DesktopFrameView{frame.pixels, frame.width, frame.height, frame.pitch}, windowWidth,
                           windowHeight, &real.scaled);
  return EnsureTexture(real, windowWidth, windowHeight) &&
         SDL_UpdateTexture(real.texture, nullptr, real.scaled.data(), windowWidth * 4) == 0;
}

}  // namespace

void Kovan_SdlWindows_Changed(Kovan_Wnd_Handle handle, const Kovan_Wnd_BackendView& view) {
  if (Kovan_SdlDisplayLoss_IsLost()) return;
  RealWindow* real = FindByHandle(handle);
  if (real == nullptr) {
    if (!view.visible) return;  // windows get a real one once they are shown
    RealWindow opened;
    opened.handle = handle;
    if (!Open(opened, view)) return;
    g_windows.push_back(opened);
    real = &g_windows.back();
  }
  if (!Kovan_SdlDisplayLoss_IsGone(real->window)) Follow(*real, view);
}

void Kovan_SdlWindows_Destroyed(Kovan_Wnd_Handle handle) {
  RealWindow* real = FindByHandle(handle);
  if (real == nullptr) return;
  Close(*real);
  std::erase_if(g_windows, [](const RealWindow& each) { return each.window == nullptr; });
}

void Kovan_SdlWindows_Present(const Kovan_GfxPresentedFrame& frame) {
  RealWindow* real = FindByHandle(frame.window);
  // A hidden or minimised window shows nothing, and must not hold the frame up.
  if (real == nullptr || !real->shown || real->minimised || frame.pixels == nullptr) return;
  if (Kovan_SdlDisplayLoss_IsGone(real->window)) return;
  int windowWidth = 0, windowHeight = 0;
  if (!EnsureRenderer(*real, frame.waitForVerticalBlank) ||
      SDL_GetRendererOutputSize(real->renderer, &windowWidth, &windowHeight) != 0) {
    return;
  }
  const Kovan_DesktopFrameView view{frame.pixels, frame.width, frame.height, frame.pitch};
  const bool changed = real->onScreen.Differs(view, windowWidth, windowHeight);
  Kovan_Gfx_NotePresentChanged(changed);
  if (!changed) return;
  if (!UploadFrame(*real, frame, windowWidth, windowHeight)) {
    real->onScreen.Forget();
    return;
  }
  SDL_RenderClear(real->renderer);
  SDL_RenderCopy(real->renderer, real->texture, nullptr, nullptr);
  SDL_RenderPresent(real->renderer);
  if (g_capture.path != nullptr && real == &g_windows.front()) Keep(frame);
}

Kovan_Wnd_Handle Kovan_SdlWindows_Find(uint32_t sdlWindowId) {
  for (const RealWindow& real : g_windows) {
    if (SDL_GetWindowID(real.window) == sdlWindowId) return real.handle;
  }
  return nullptr;
}

SDL_Window* Kovan_SdlWindows_First() { return g_windows.empty() ? nullptr : g_windows.front().window; }

Kovan_Wnd_Handle Kovan_SdlWindows_FirstHandle() { return g_windows.empty() ? nullptr : g_windows.front().handle; }

void Kovan_SdlWindows_Spoilt(uint32_t sdlWindowId) {
  for (RealWindow& real : g_windows) {
    if (SDL_GetWindowID(real.window) == sdlWindowId) real.onScreen.Forget();
  }
}

void Kovan_SdlWindows_DesktopMinimised(uint32_t sdlWindowId, bool minimised) {
  for (RealWindow& real : g_windows) {
    if (SDL_GetWindowID(real.window) != sdlWindowId) continue;
    real.minimised = minimised;
    real.onScreen.Forget();
  }
}

void Kovan_SdlWindows_CloseAll() {
  WriteCapture();
  for (RealWindow& real : g_windows) Close(real);
  g_windows.clear();
}

#endif  // KOVAN_DESKTOP_SDL
