#pragma once
// The performance counter (10,000,000 ticks a second on the monotonic clock), the
// frame-start value and the frame-rate cap's wait.

#include <cstdint>

inline constexpr int64_t kKovanTimerTicksPerSecond = 10000000;

// Where the clock reads its counter and how the pacing waits. Tests install their own
// to step time exactly and count waits; the default is the monotonic clock and
// clock_nanosleep.
struct Kovan_Timer_Source {
  // Stores the counter in ticks; false when it cannot be read.
  bool (*ReadCounter)(int64_t* ticks);
  // Waits for a relative time in units of 100 ns; false when the wait could not be set.
  bool (*WaitRelative)(int64_t units100ns);
};

// Installs a clock source (null restores the real clock). The source must outlive its use.
void Kovan_Timer_SetSource(const Kovan_Timer_Source* source);

// Fine timer resolution for the frame loop (the timer slack of the calling thread);
// both return 0.
int Kovan_Timer_BeginPeriod();
int Kovan_Timer_EndPeriod();

// Frame start = now.
void Kovan_Timer_SetFrameStart();
// Frame start = now; returns the low 32 bits of now - the previous frame start.
uint32_t Kovan_Timer_StartFrame();
// Low 32 bits of now - frame start; the frame start is not moved.
uint32_t Kovan_Timer_TicksSinceFrameStart();

float Kovan_Timer_GetFrequency();
// 60 frames a second.
float Kovan_Timer_DefaultFrameRate();
int64_t Kovan_Timer_GetTicks();
int64_t Kovan_Timer_GetTicksSince(int64_t ticks);
long double Kovan_Timer_TicksToSeconds(int64_t ticks);
// seconds x frequency, truncated.
int64_t Kovan_Timer_SecondsToTicks(float seconds);

// The frame-rate cap: waits until 1 ms before frame start + targetSeconds (the frame
// clock's minimum frame time) and leaves the last millisecond to the caller, which
// sleeps it with Kovan_Timer_SleepUntilFrameTime. Nothing happens for a target of 0 or less, when
// the target has passed, when 1 ms or less is left, or when the counter fails.
void Kovan_Timer_PaceFrame(float targetSeconds);
// Sleeps until frame start + targetSeconds, the frame clock's end of the last millisecond
// (no busy wait). Nothing happens for a target of 0 or less, when the target has passed
// or when the counter fails; false only when the wait could not be set.
bool Kovan_Timer_SleepUntilFrameTime(float targetSeconds);
