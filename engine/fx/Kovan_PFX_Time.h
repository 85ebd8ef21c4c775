#pragma once
// The times the particle system reads each frame: the game delta, the real clock that
// drives turbulence on the workers, the game clock of camera-relative effects, and the
// render frame counter that view masks are computed against. They come from the frame
// clock and the renderer unless a test installs its own.

#include <cstdint>

struct Kovan_PFX_FrameTimes {
  float m_fDelta = 0.0f;
  float m_fRealClock = 0.0f;
  float m_fGameClock = 0.0f;
  float m_fTimeScale = 1.0f;  // 0 while the game clock is paused
  uint32_t m_uFrame = 0;
};

Kovan_PFX_FrameTimes Kovan_PFX_GetFrameTimes();
// Null goes back to the clock.
void Kovan_PFX_SetFrameTimesOverride(const Kovan_PFX_FrameTimes* times);
