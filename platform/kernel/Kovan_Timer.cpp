/*
 * Reads time through a replaceable source, and measures and paces frames against one shared frame
 * start. The frame start has to be set before pacing, because targets count from it. Both pacing
 * calls get the remaining time from UnitsUntilFrameTime: the first sleeps most of it, the second
 * sleeps what is left. Source pointer and frame start are atomics, so threads can read them while
 * another replaces them; the saved timer slack is a plain int.
 */
#include "platform/kernel/Kovan_Timer.h"

#include <sys/prctl.h>
#include <time.h>

#include <atomic>
#include <cerrno>

namespace {

constexpr int64_t kNanosecondsPerTick = 1000000000 / kKovanTimerTicksPerSecond;
// The last millisecond before the target is left to the caller's yield loop.
constexpr int64_t kUnitsLeftToCaller = 10000;
// Timer slack in nanoseconds while the fine period is on.
constexpr unsigned long kFineTimerSlack = 1000;

bool ReadMonotonicCounter(int64_t* ticks) {
  timespec now;
  if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) return false;
  *ticks = static_cast<int64_t>(now.tv_sec) * kKovanTimerTicksPerSecond + now.tv_nsec / kNanosecondsPerTick;
  return true;
}

// A relative wait on the monotonic clock, run to its absolute end across interruptions.
bool SleepRelative(int64_t units100ns) {
  timespec due;
  if (clock_gettime(CLOCK_MONOTONIC, &due) != 0) return false;
  // The sum may pass one second, so whole seconds are carried: 999,999,900 ns plus 5 units gives
  // 1,000,000,400 ns, which is one more second and 400 ns.
  const int64_t nanoseconds = due.tv_nsec + units100ns * 100;
  due.tv_sec += static_cast<time_t>(nanoseconds / 1000000000);
  due.tv_nsec = static_cast<long>(nanoseconds % 1000000000);
  int result;
  // The end is absolute, so retrying after a signal does not lengthen the wait. The error comes
  // back as the result, not in errno.
  while ((result = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr)) == EINTR) {
  }
  return result == 0;
}

constexpr Kovan_Timer_Source kMonotonicSource{ReadMonotonicCounter, SleepRelative};

std::atomic<const Kovan_Timer_Source*> g_source{&kMonotonicSource};
std::atomic<int64_t> g_frameStart{0};
int g_savedTimerSlack = -1;

const Kovan_Timer_Source& Source() { return *g_source.load(std::memory_order_acquire); }

int64_t Now() {
  // Stays 0 if the source fails without storing a value.
  int64_t ticks = 0;
  Source().ReadCounter(&ticks);
  return ticks;
}

// Units of 100 ns from now until frame start + targetSeconds; 0 when there is no
// target, it has passed or the counter cannot be read.
int64_t UnitsUntilFrameTime(float targetSeconds) {
  if (!(targetSeconds > 0.0f)) return 0;
  const int64_t target =
      g_frameStart.load(std::memory_order_relaxed) + Kovan_Timer_SecondsToTicks(targetSeconds);
  int64_t now = 0;
  if (!Source().ReadCounter(&now) || now >= target) return 0;
  // Converts ticks to units of 100 ns; at 10,000,000 ticks a second the factor is 1.
  return static_cast<int64_t>((target - now) * (10000000.0 / Kovan_Timer_GetFrequency()));
}

}  // namespace

void Kovan_Timer_SetSource(const Kovan_Timer_Source* source) {
  g_source.store(source != nullptr ? source : &kMonotonicSource, std::memory_order_release);
}

int Kovan_Timer_BeginPeriod() {
  // Timer slack belongs to the calling thread, so the matching EndPeriod must run on the same
  // thread to restore it.
  g_savedTimerSlack = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
  prctl(PR_SET_TIMERSLACK, kFineTimerSlack, 0, 0, 0);
  return 0;
}

int Kovan_Timer_EndPeriod() {
  if (g_savedTimerSlack > 0) prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(g_savedTimerSlack), 0, 0, 0);
  g_savedTimerSlack = -1;
  return 0;
}

void Kovan_Timer_SetFrameStart() { g_frameStart.store(Now(), std::memory_order_relaxed); }

uint32_t Kovan_Timer_StartFrame() {
  const int64_t now = Now();
  const int64_t previous = g_frameStart.exchange(now, std::memory_order_relaxed);
  // The low 32 bits wrap after 4,294,967,296 ticks, about 429 seconds.
  return static_cast<uint32_t>(now - previous);
}

uint32_t Kovan_Timer_TicksSinceFrameStart() {
  return static_cast<uint32_t>(Now() - g_frameStart.load(std::memory_order_relaxed));
}

float Kovan_Timer_GetFrequency() { return static_cast<float>(kKovanTimerTicksPerSecond); }

float Kovan_Timer_DefaultFrameRate() { return 60.0f; }

int64_t Kovan_Timer_GetTicks() { return Now(); }

int64_t Kovan_Timer_GetTicksSince(int64_t ticks) { return Now() - ticks; }

long double Kovan_Timer_TicksToSeconds(int64_t ticks) {
  return static_cast<long double>(ticks) / Kovan_Timer_GetFrequency();
}

int64_t Kovan_Timer_SecondsToTicks(float seconds) {
  // For 1/60 s the product is about 166,666.7, which becomes 166,666 ticks.
  return static_cast<int64_t>(seconds * Kovan_Timer_GetFrequency());
}

void Kovan_Timer_PaceFrame(float targetSeconds) {
  const int64_t wait100ns = UnitsUntilFrameTime(targetSeconds);
  // With 16 ms left, 160,000 units, this waits 150,000 units, or 15 ms.
  if (wait100ns > kUnitsLeftToCaller) Source().WaitRelative(wait100ns - kUnitsLeftToCaller);
}

bool Kovan_Timer_SleepUntilFrameTime(float targetSeconds) {
  const int64_t wait100ns = UnitsUntilFrameTime(targetSeconds);
  return wait100ns <= 0 || Source().WaitRelative(wait100ns);
}
