#pragma once
// The frame clock: turns the performance counter into the per-frame times that every
// subsystem reads (frame time and rate, the scaled game delta, totals, a millisecond
// counter for network time-outs, and a synchronised game time steered toward a
// reference sent by the server), and paces the frame loop against a frame-rate cap,
// more slowly while the window's picture stays unchanged.
//
// The counter comes from Kovan_Timer (platform/kernel), whose source tests replace to
// step time exactly; the yield pacing falls back on can be replaced as well.

#include <cstdint>

inline constexpr int kKovanFrameClockSyncSamples = 30;
inline constexpr int kKovanFrameClockRateHistory = 10;
// The frame rate never drops below this, so no frame delta exceeds 0.2 s x time scale.
inline constexpr float kKovanFrameClockMinimumRate = 5.0f;
// Frame rate, and its reciprocal, after a reset and for a frame in which no ticks passed.
inline constexpr float kKovanFrameClockDefaultRate = 60.0f;
// The rate pacing keeps to while the window's picture stays unchanged, unless the desktop
// reports something sooner.
inline constexpr float kKovanFrameClockIdleRate = 20.0f;
// The range of the "Game.TimeScale" console variable.
inline constexpr float kKovanTimeScaleMinimum = 0.0f;
inline constexpr float kKovanTimeScaleMaximum = 2.0f;

// The one global record; written by Kovan_Time_UpdateFrame on the main thread and read
// everywhere without locks. Floats are seconds unless said otherwise.
struct Kovan_FrameClock {
  float syncSamples[kKovanFrameClockSyncSamples];  // references, each aged by the real time
  float rateHistory[kKovanFrameClockRateHistory];  // the last frame rates (circular)
  float ticksPerMicrosecond;
  float ticksPerMillisecond;
  uint32_t microsecondRemainder;  // sub-millisecond time carried between frames, 0..999
  float ticksPerSecond;
  float lastFrameTime;  // copies for readers outside the clock
  float lastFrameRate;
  float pacedFrameTime;  // when positive, the frame time pacing waits for
  float pacedFrameRate;
  uint32_t milliseconds;  // whole milliseconds since Kovan_Time_Init
  float synchronisedTime;
  uint32_t frameCount;  // frames since Kovan_Time_Init
  float timeScale;      // multiplier of the game delta; the "Game.TimeScale" variable
  float scaledTotal;    // game deltas since the reset
  float unscaledTotal;  // frame times since the reset
  float previousFrameTime;
  float gameDelta;  // frame time x time scale, 0 while paused
  float frameTime;  // 1 / frame rate
  float realFrameTime;  // what the last frame really lasted, not limited like frameTime
  float averageFrameRate;
  float frameRate;     // at least 5
  float frameRateCap;  // when positive (and no paced time), pacing waits for 1 / cap
  bool paused;
  bool synchronised;
  int32_t historyPosition;
  int32_t samplePosition;
  float drift;  // synchronised time minus the mean of the samples, consumed frame by frame
};

// The record, for reading.
const Kovan_FrameClock& Kovan_Time_GetClock();

// Engine lists: Init raises the timer resolution, zeroes the frame and millisecond
// counters and resets; Reset restarts the frame times (pause, cap and counters kept);
// Shutdown restores the timer resolution.
void Kovan_Time_Init();
void Kovan_Time_Reset();
void Kovan_Time_Shutdown();

// One clock step, once per frame: pacing, then the new frame's times.
void Kovan_Time_UpdateFrame();

// Stores the time scale; a value above 0 and below 1e-6 becomes 0. No range is applied
// here: the console variable keeps to 0..2.
void Kovan_Time_SetTimeScale(float scale);
// The time scale, or 0 while the game clock is paused.
float Kovan_Time_GetTimeScale();
// Where the time scale is stored, for the console variable that edits it.
float* Kovan_Time_GetTimeScaleStorage();

// Set by game code; both survive resets.
void Kovan_Time_SetPaused(bool paused);
void Kovan_Time_SetFrameRateCap(float framesPerSecond);
// Paces frames to `framesPerSecond` (the loading screen); 0 or less clears it. Cleared by
// reset.
void Kovan_Time_SetPacedFrameRate(float framesPerSecond);

// The paced frame time when positive, else 1 / cap when the cap is positive, else 0.
float Kovan_Time_GetTargetFrameTime();
// Seconds since the current frame started (0 when the frequency is not positive).
float Kovan_Time_GetFrameElapsed();
// The same, at most 0.2.
float Kovan_Time_GetFrameElapsedCapped();
// The millisecond counter plus the time since the frame start, rounded to the nearest.
uint32_t Kovan_Time_GetMilliseconds();

// Feeds a reference game time. The first one (or any with `force`) is taken as is;
// later ones move the mean of the recent references, toward which the synchronised time
// is walked by about 1 % of a game delta per frame.
void Kovan_Time_SyncGameTime(float reference, bool force);
bool Kovan_Time_IsSynced();
// The next reference is taken as is.
void Kovan_Time_ClearSync();

// Replaces the yield with which pacing waits out a frame when the timer's sleep could not
// be set (for tests whose counter moves only when told); null restores the thread yield.
void Kovan_Time_SetYield(void (*yield)());
