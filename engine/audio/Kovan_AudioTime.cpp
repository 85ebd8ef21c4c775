/*
 * Supplies the audio layer's times from the installed source or, without one, from the frame
 * clock. A source replaces the whole set of values, so its times are not mixed with those of the
 * clock.
 */
#include "engine/audio/Kovan_AudioTime.h"

#include "engine/core/clock/Kovan_FrameClock.h"

namespace {

Kovan_AudioTimes FromFrameClock() {
  const Kovan_FrameClock& clock = Kovan_Time_GetClock();
  Kovan_AudioTimes times;
  times.realDelta = clock.frameTime;
  times.gameDelta = clock.gameDelta;
  times.realTotal = clock.unscaledTotal;
  times.timeScale = clock.timeScale;
  times.paused = clock.paused;
  times.gameTotal = clock.scaledTotal;
  return times;
}

Kovan_AudioTimeSource g_pfnSource = nullptr;

}  // namespace

void Kovan_AudioTime_SetSource(Kovan_AudioTimeSource source) { g_pfnSource = source; }

Kovan_AudioTimes Kovan_AudioTime_Get() { return g_pfnSource != nullptr ? g_pfnSource() : FromFrameClock(); }
