/*
 * Fills one struct with the frame's times from the clock and renderer, or returns an installed
 * override whole.
 */
#include "engine/fx/Kovan_PFX_Time.h"

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/render/Kovan_Render.h"

namespace {

bool g_bOverridden = false;
Kovan_PFX_FrameTimes g_xOverride;

}  // namespace

Kovan_PFX_FrameTimes Kovan_PFX_GetFrameTimes() {
  if (g_bOverridden) return g_xOverride;
  const Kovan_FrameClock& clock = Kovan_Time_GetClock();
  Kovan_PFX_FrameTimes times;
  times.m_fDelta = clock.gameDelta;
  times.m_fRealClock = clock.unscaledTotal;
  times.m_fGameClock = clock.scaledTotal;
  times.m_fTimeScale = clock.paused ? 0.0f : clock.timeScale;
  times.m_uFrame = Kovan_Render_GetFrameStats().m_uFrameCounter;
  return times;
}

void Kovan_PFX_SetFrameTimesOverride(const Kovan_PFX_FrameTimes* times) {
  g_bOverridden = times != nullptr;
  // Copied, so the caller's struct may go away after the call; a null leaves the old values
  // unused.
  if (times != nullptr) g_xOverride = *times;
}
