#pragma once
// The real windows behind the headless ones: one SDL window for each headless window
// that is shown, following its title, place, size, full-screen state and visibility, and
// showing the frames presented for it.

#include <cstdint>

#include "platform/gfx/Kovan_GfxPresentSink.h"
#include "platform/window/Kovan_WindowBackend.h"

struct SDL_Window;

void Kovan_SdlWindows_Changed(Kovan_Wnd_Handle window, const Kovan_Wnd_BackendView& view);
void Kovan_SdlWindows_Destroyed(Kovan_Wnd_Handle window);
// Shows the frame in its window; a frame equal to the one the window shows is not sent again.
void Kovan_SdlWindows_Present(const Kovan_GfxPresentedFrame& frame);
// The window's contents were spoilt (exposed, shown, restored): its next frame is shown.
void Kovan_SdlWindows_Spoilt(uint32_t sdlWindowId);
// The desktop minimised or restored the window itself: taken as the window's state before
// the headless window hears of it, so that the change is not made again (SDL would take a
// full-screen window out of its mode and back, and leave it black).
void Kovan_SdlWindows_DesktopMinimised(uint32_t sdlWindowId, bool minimised);
// The headless window of an SDL window id; null when none.
Kovan_Wnd_Handle Kovan_SdlWindows_Find(uint32_t sdlWindowId);
// The SDL window of the first headless window that has one; null when none.
SDL_Window* Kovan_SdlWindows_First();
Kovan_Wnd_Handle Kovan_SdlWindows_FirstHandle();
// Closes every window (each prints how many frames it showed), writing the capture first.
void Kovan_SdlWindows_CloseAll();
