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
void Kovan_SdlWindows_Present(const Kovan_GfxPresentedFrame& frame);
// The headless window of an SDL window id; null when none.
Kovan_Wnd_Handle Kovan_SdlWindows_Find(uint32_t sdlWindowId);
// The SDL window of the first headless window that has one; null when none.
SDL_Window* Kovan_SdlWindows_First();
Kovan_Wnd_Handle Kovan_SdlWindows_FirstHandle();
void Kovan_SdlWindows_CloseAll();
