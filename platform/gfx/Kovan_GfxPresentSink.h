#pragma once
// Where presented frames go. Headless, nowhere: a present only counts the frame. A
// desktop backend installs a sink that shows the back buffer in its window.

#include <cstdint>

#include "platform/gfx/Kovan_D3D9Types.h"

struct Kovan_GfxPresentedFrame {
  HWND window = nullptr;        // the present's window, else the swap chain's device window
  const uint8_t* pixels = nullptr;  // 32-bit pixels, B, G, R, A in memory order
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t pitch = 0;  // bytes a row
  bool waitForVerticalBlank = false;  // the presentation interval is not "immediate"
};

struct Kovan_GfxPresentSink {
  void (*present)(const Kovan_GfxPresentedFrame& frame) = nullptr;
};

// Installs the sink (copied); null removes it.
void Kovan_Gfx_SetPresentSink(const Kovan_GfxPresentSink* sink);
// Hands a frame to the sink, if one is installed.
void Kovan_Gfx_PresentToSink(const Kovan_GfxPresentedFrame& frame);

// A sink that knows what its window shows tells, for each present, whether the frame
// changed it. The presents in a row that changed nothing: 0 after one that did, after a
// new sink, and always where no sink tells (headless), for the frame pacing to idle on.
void Kovan_Gfx_NotePresentChanged(bool changed);
uint32_t Kovan_Gfx_GetUnchangedPresents();
