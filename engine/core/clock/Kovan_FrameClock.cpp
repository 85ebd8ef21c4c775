#include "engine/core/clock/Kovan_FrameClock.h"

#include "platform/gfx/Kovan_GfxPresentSink.h"
#include "platform/kernel/Kovan_Thread.h"
#include "platform/kernel/Kovan_Timer.h"
#include "platform/window/Kovan_WindowBackend.h"

#include <algorithm>
#include <cmath>

namespace {

// Time scales above 0 and below this are taken as 0.
constexpr float kSmallestTimeScale = 1e-6f;
constexpr float kMaximumElapsedReport = 0.2f;
// Drifts within this band are left alone.
constexpr float kDriftTolerance = 0.01f;
// How much of a frame's game delta the drift correction may take or add.
constexpr float kSlowDownShare = 0.99f;
constexpr float kSpeedUpShare = 1.01f;
constexpr float kSampleMeanFactor = 0.033333335f;

Kovan_FrameClock g_clock = {};
void (*g_yield)() = Kovan_Thread_Yield;

// A counter that reports no frequency makes every elapsed-time reading 0.
bool HasFrequency() { return g_clock.ticksPerSecond > 0.0f; }

// A picture that has not changed for half a second of frames (the window's presents say
// so) is idle: a menu waiting for its player, a paused level. Its frames are then drawn at
// kKovanFrameClockIdleRate until the desktop reports something (a key, the mouse, the
// window), which ends the wait at once, so that nothing is kept waiting for a frame.
constexpr uint32_t kIdleAfterUnchangedPresents = 30;

void WaitWhileIdle(float target) {
  if (target <= 0.0f || !HasFrequency() || Kovan_Gfx_GetUnchangedPresents() < kIdleAfterUnchangedPresents) return;
  const float left = 1.0f / kKovanFrameClockIdleRate - Kovan_Time_GetFrameElapsed();
  if (left > target) Kovan_Wnd_BackendWaitEvents(left);
}

// Step 1 of the frame: the timer waits until about 1 ms before the target and then
// sleeps the rest, so that a frame with time to spare leaves the processor idle until
// its present. Only a sleep that could not be set falls back to yielding.
void PaceFrame() {
  const float target = Kovan_Time_GetTargetFrameTime();
  WaitWhileIdle(target);
  Kovan_Timer_PaceFrame(target);
  if (target <= 0.0f || !HasFrequency()) return;
  if (Kovan_Timer_SleepUntilFrameTime(target)) return;
  while (Kovan_Time_GetFrameElapsed() < target) g_yield();
}

// Whole milliseconds of the frame, with the sub-millisecond rest carried between frames.
void AdvanceMilliseconds(uint32_t ticks) {
  if (!HasFrequency()) return;
  const auto wholeMilliseconds = static_cast<uint32_t>(ticks / g_clock.ticksPerMillisecond);
  const auto microseconds = static_cast<int64_t>(ticks / g_clock.ticksPerMicrosecond);
  const int64_t rest = std::clamp<int64_t>(microseconds - int64_t{wholeMilliseconds} * 1000, 0, 999);
  uint32_t milliseconds = wholeMilliseconds;
  g_clock.microsecondRemainder += static_cast<uint32_t>(rest);
  if (g_clock.microsecondRemainder >= 1000) {
    g_clock.microsecondRemainder -= 1000;
    ++milliseconds;
  }
  g_clock.milliseconds += milliseconds;
}

void AdvanceFrameTimes(uint32_t ticks) {
  g_clock.previousFrameTime = g_clock.frameTime;
  const float rate =
      ticks == 0 ? kKovanFrameClockDefaultRate : g_clock.ticksPerSecond / static_cast<float>(ticks);
  g_clock.frameRate = std::max(rate, kKovanFrameClockMinimumRate);
  g_clock.frameTime = 1.0f / g_clock.frameRate;
  g_clock.lastFrameTime = g_clock.frameTime;
  g_clock.lastFrameRate = g_clock.frameRate;
  g_clock.unscaledTotal += g_clock.frameTime;

  g_clock.gameDelta = g_clock.paused ? 0.0f : g_clock.frameTime * g_clock.timeScale;
  g_clock.scaledTotal += g_clock.gameDelta;
  ++g_clock.frameCount;

  g_clock.rateHistory[g_clock.historyPosition] = g_clock.frameRate;
  g_clock.historyPosition = (g_clock.historyPosition + 1) % kKovanFrameClockRateHistory;
  float sum = 0.0f;
  for (float entry : g_clock.rateHistory) sum += entry;
  g_clock.averageFrameRate = 0.1f * sum;
}

// The drift correction of one frame: the part of the real time that the synchronised
// time gives up (positive) or gains (negative).
float TakeDriftCorrection() {
  float correction = 0.0f;
  if (g_clock.drift > kDriftTolerance) {
    correction = std::min(g_clock.gameDelta * kSlowDownShare, g_clock.drift);
  } else if (g_clock.drift < -kDriftTolerance) {
    correction = -std::min(g_clock.gameDelta * kSpeedUpShare, -g_clock.drift);
  }
  g_clock.drift -= correction;
  return correction;
}

void AdvanceSynchronisedTime() {
  float realSeconds = g_clock.realFrameTime;
  if (g_clock.synchronised) {
    for (float& sample : g_clock.syncSamples) sample += realSeconds;
    realSeconds -= TakeDriftCorrection();
  }
  g_clock.synchronisedTime += realSeconds;
}

}  // namespace

const Kovan_FrameClock& Kovan_Time_GetClock() { return g_clock; }

void Kovan_Time_Init() {
  Kovan_Timer_BeginPeriod();
  g_clock.frameCount = 0;
  g_clock.milliseconds = 0;
  g_clock.microsecondRemainder = 0;  // the carry belongs to the counter it feeds
  Kovan_Time_Reset();
}

void Kovan_Time_Reset() {
  Kovan_Timer_SetFrameStart();
  const float frequency = Kovan_Timer_GetFrequency();
  g_clock.ticksPerSecond = frequency;
  g_clock.ticksPerMillisecond = frequency * 0.001f;
  g_clock.ticksPerMicrosecond = frequency * 1e-6f;
  g_clock.frameRate = g_clock.lastFrameRate = g_clock.averageFrameRate = kKovanFrameClockDefaultRate;
  g_clock.frameTime = g_clock.lastFrameTime = g_clock.previousFrameTime = 1.0f / kKovanFrameClockDefaultRate;
  g_clock.realFrameTime = 0.0f;
  std::ranges::fill(g_clock.rateHistory, kKovanFrameClockDefaultRate);
  g_clock.timeScale = 1.0f;
  g_clock.scaledTotal = g_clock.unscaledTotal = 0.0f;
  g_clock.synchronisedTime = g_clock.drift = 0.0f;
  g_clock.pacedFrameTime = g_clock.pacedFrameRate = 0.0f;
  g_clock.synchronised = false;
}

void Kovan_Time_Shutdown() { Kovan_Timer_EndPeriod(); }

void Kovan_Time_UpdateFrame() {
  PaceFrame();
  const uint32_t ticks = Kovan_Timer_StartFrame();
  g_clock.realFrameTime = HasFrequency() ? static_cast<float>(ticks) / g_clock.ticksPerSecond : 0.0f;
  AdvanceMilliseconds(ticks);
  AdvanceFrameTimes(ticks);
  AdvanceSynchronisedTime();
}

void Kovan_Time_SetTimeScale(float scale) {
  g_clock.timeScale = scale > 0.0f && scale < kSmallestTimeScale ? 0.0f : scale;
}

float Kovan_Time_GetTimeScale() { return g_clock.paused ? 0.0f : g_clock.timeScale; }

float* Kovan_Time_GetTimeScaleStorage() { return &g_clock.timeScale; }

void Kovan_Time_SetPaused(bool paused) { g_clock.paused = paused; }

void Kovan_Time_SetFrameRateCap(float framesPerSecond) { g_clock.frameRateCap = framesPerSecond; }

void Kovan_Time_SetPacedFrameRate(float framesPerSecond) {
  const bool paced = framesPerSecond > 0.0f;
  g_clock.pacedFrameRate = paced ? framesPerSecond : 0.0f;
  g_clock.pacedFrameTime = paced ? 1.0f / framesPerSecond : 0.0f;
}

float Kovan_Time_GetTargetFrameTime() {
  if (g_clock.pacedFrameTime > 0.0f) return g_clock.pacedFrameTime;
  if (g_clock.frameRateCap > 0.0f) return 1.0f / g_clock.frameRateCap;
  return 0.0f;
}

float Kovan_Time_GetFrameElapsed() {
  if (!HasFrequency()) return 0.0f;
  return static_cast<float>(Kovan_Timer_TicksSinceFrameStart()) / g_clock.ticksPerSecond;
}

float Kovan_Time_GetFrameElapsedCapped() {
  return std::min(Kovan_Time_GetFrameElapsed(), kMaximumElapsedReport);
}

uint32_t Kovan_Time_GetMilliseconds() {
  if (!HasFrequency()) return g_clock.milliseconds;
  const float sinceFrameStart =
      static_cast<float>(Kovan_Timer_TicksSinceFrameStart()) / g_clock.ticksPerMillisecond;
  return g_clock.milliseconds + static_cast<uint32_t>(std::lround(sinceFrameStart));
}

void Kovan_Time_SyncGameTime(float reference, bool force) {
  if (force || !g_clock.synchronised) {
    g_clock.synchronisedTime = reference;
    g_clock.synchronised = true;
    g_clock.drift = 0.0f;
    std::ranges::fill(g_clock.syncSamples, reference);
    return;
  }
  g_clock.syncSamples[g_clock.samplePosition] = reference;
  g_clock.samplePosition = (g_clock.samplePosition + 1) % kKovanFrameClockSyncSamples;
  float sum = 0.0f;
  for (float sample : g_clock.syncSamples) sum += sample;
  g_clock.drift = g_clock.synchronisedTime - sum * kSampleMeanFactor;
}

bool Kovan_Time_IsSynced() { return g_clock.synchronised; }

void Kovan_Time_ClearSync() { g_clock.synchronised = false; }

void Kovan_Time_SetYield(void (*yield)()) { g_yield = yield != nullptr ? yield : Kovan_Thread_Yield; }
