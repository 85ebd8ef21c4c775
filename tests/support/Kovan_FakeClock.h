#pragma once
// A clock for tests that moves only when told: it stands behind the engine's timer, so
// the frame clock and the millisecond clock read it. Install starts it well away from 0;
// each Advance is one frame of the given length.

#include <cstdint>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "platform/kernel/Kovan_Timer.h"

struct Kovan_FakeClock {
  static inline int64_t ticks = 0;
  static bool Read(int64_t* out) {
    *out = ticks;
    return true;
  }
  static bool Wait(int64_t) { return true; }
  static void Install() {
    static const Kovan_Timer_Source source = {Read, Wait};
    ticks = 0;
    Kovan_Timer_SetSource(&source);
    Kovan_Time_SetFrameRateCap(0.0f);
    Kovan_Time_Init();
    Advance(100000);
  }
  static void Remove() {
    Kovan_Time_Shutdown();
    Kovan_Timer_SetSource(nullptr);
  }
  static void Advance(uint32_t milliseconds) {
    ticks += int64_t{milliseconds} * (kKovanTimerTicksPerSecond / 1000);
    Kovan_Time_UpdateFrame();
  }
};
