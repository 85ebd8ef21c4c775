#include "platform/kernel/Kovan_Thread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/crash/Kovan_CrashSignals.h"
#include "platform/kernel/Kovan_Event.h"

namespace {

// What the new thread reads from its creator's stack before it signals that it runs.
struct Kovan_Thread_StartSignal {
  Kovan_Event m_xRunning{true, false};
  bool m_bStarted = false;
};

struct Kovan_Thread_StartRecord {
  Kovan_Thread_StartSignal* m_pxSignal;
  Kovan_Thread_Routine m_pfnRoutine;
  void* m_pArgument;
  const char* m_pszName;
  Kovan_Event* m_pxFinished;
};

thread_local std::string t_threadName;
thread_local int32_t t_threadId = -1;

std::atomic<int32_t> g_mainThreadId{-1};
std::atomic<int> g_processorCountOverride{0};

void* Kovan_Thread_Entry(void* startRecord) {
  const auto* record = static_cast<const Kovan_Thread_StartRecord*>(startRecord);
  // The crash handler runs on the alternate stack, so a stack overflow on this thread
  // is reported too. Without one (no memory), the thread still runs.
  Kovan_Crash_EnsureAlternateStack();
  if (record->m_pszName != nullptr) Kovan_Thread_SetName(record->m_pszName, -1);
  const Kovan_Thread_Routine routine = record->m_pfnRoutine;
  void* const argument = record->m_pArgument;
  Kovan_Event* const finished = record->m_pxFinished;
  record->m_pxSignal->m_bStarted = true;
  // From here on the creator may return and its stack (the record) is gone.
  Kovan_Event_Set(&record->m_pxSignal->m_xRunning);
  routine(argument);
  if (finished != nullptr) Kovan_Event_Set(finished);
  return nullptr;
}

// AddressSanitizer's redzones and the call stacks its allocator records take several times
// the stack a plain build's frames do; a small stack that fits the program overflows there.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kSanitizedStackFactor = 4;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr size_t kSanitizedStackFactor = 4;
#else
constexpr size_t kSanitizedStackFactor = 1;
#endif
#else
constexpr size_t kSanitizedStackFactor = 1;
#endif

// The stack size for a class, raised to the least the system accepts.
size_t StackBytesForClass(int stackClass) {
  const size_t requested = Kovan_Thread_StackSizes[stackClass] * kSanitizedStackFactor;
  if (requested == 0) return 0;
  // The system's PTHREAD_STACK_MIN, read at run time as the C library defines it.
  const long minimum = sysconf(_SC_THREAD_STACK_MIN);
  return std::max(requested, minimum > 0 ? static_cast<size_t>(minimum) : size_t{16384});
}

bool CreateDetachedThread(int stackClass, Kovan_Thread_StartRecord* record) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  const size_t stackBytes = StackBytesForClass(stackClass);
  bool created = stackBytes == 0 || pthread_attr_setstacksize(&attributes, stackBytes) == 0;
  pthread_t thread;
  created = created && pthread_create(&thread, &attributes, Kovan_Thread_Entry, record) == 0;
  pthread_attr_destroy(&attributes);
  return created;
}

}  // namespace

bool Kovan_Thread_Start(const char* name, Kovan_Thread_Routine routine, void* argument, int stackClass,
                        Kovan_Event* finished) {
  if (routine == nullptr || stackClass < 0 || stackClass > 2) return false;
  Kovan_Thread_StartSignal signal;
  Kovan_Thread_StartRecord record{&signal, routine, argument, name, finished};
  if (!CreateDetachedThread(stackClass, &record)) return false;
  Kovan_Event_Wait(&signal.m_xRunning);
  return true;
}

void Kovan_Thread_SetName(const char* name, int32_t threadId) {
  if (name == nullptr) return;
  const std::string kept = std::string(name).substr(0, kKovanThreadNameKept);
  if (threadId == -1 || threadId == Kovan_Thread_GetCurrentId()) {
    t_threadName = name;
    pthread_setname_np(pthread_self(), kept.c_str());
    return;
  }
  // Another thread of this process is named through its entry in /proc.
  char path[64];
  std::snprintf(path, sizeof(path), "/proc/self/task/%d/comm", static_cast<int>(threadId));
  if (FILE* comm = std::fopen(path, "w")) {
    std::fputs(kept.c_str(), comm);
    std::fclose(comm);
  }
}

const char* Kovan_Thread_GetName() { return t_threadName.c_str(); }

int32_t Kovan_Thread_GetCurrentId() {
  if (t_threadId == -1) t_threadId = static_cast<int32_t>(syscall(SYS_gettid));
  return t_threadId;
}

uint32_t Kovan_Thread_SleepMilliseconds(float seconds) {
  if (!(seconds > 0.0f)) return 0;
  const float milliseconds = seconds * 1000.0f;
  return milliseconds >= 4294967295.0f ? 0xFFFFFFFFu : static_cast<uint32_t>(milliseconds);
}

void Kovan_Thread_Sleep(float seconds, int) {
  const uint32_t milliseconds = Kovan_Thread_SleepMilliseconds(seconds);
  if (milliseconds == 0) {
    // A sleep of 0 ms still gives up the time slice.
    sched_yield();
    return;
  }
  timespec duration{static_cast<time_t>(milliseconds / 1000),
                    static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&duration, &duration) != 0 && errno == EINTR) {
  }
}

void Kovan_Thread_Yield() { sched_yield(); }

bool Kovan_Thread_IsMainThread() {
  const int32_t mainThreadId = g_mainThreadId.load(std::memory_order_relaxed);
  return mainThreadId == -1 || mainThreadId == Kovan_Thread_GetCurrentId();
}

void Kovan_Thread_SetMainThreadId(int32_t threadId) {
  g_mainThreadId.store(threadId, std::memory_order_relaxed);
}

int Kovan_Platform_GetProcessorCount() {
  const int forced = g_processorCountOverride.load(std::memory_order_relaxed);
  if (forced > 0) return forced;
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<int>(online) : 1;
}

void Kovan_Platform_SetProcessorCountOverride(int count) {
  g_processorCountOverride.store(count > 0 ? count : 0, std::memory_order_relaxed);
}
