#include "platform/gfx/Kovan_GfxBands.h"

#include <sched.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/gfx/Kovan_GfxLog.h"
#include "platform/kernel/Kovan_Thread.h"

namespace {

// The pool lives as long as the process, its threads asleep between draws.
class BandPool {
 public:
  int32_t Grow(int32_t threads) {
    std::lock_guard<std::mutex> guard(m_xGrowLock);
    threads = std::min(threads, kGfxBandsMostThreads);
    while (m_iThreads < threads && StartWorker(m_iThreads)) ++m_iThreads;
    return std::min(m_iThreads, threads);
  }

  void Run(int32_t top, int32_t bottom, int32_t bands, int32_t helpers, Kovan_GfxBandDraw draw, void* context) {
    std::lock_guard<std::mutex> one(m_xRunLock);  // one draw at a time shares the pool out
    std::unique_lock<std::mutex> lock(m_xLock);
    m_xJob = Job{top, bottom, bands, helpers, draw, context};
    m_iNext = 0;
    m_iFinished = 0;
    ++m_uGeneration;
    m_xWake.notify_all();
    DrawBands(lock);
    m_xDone.wait(lock, [this] { return m_iFinished == m_xJob.bands; });
  }

 private:
  struct Job {
    int32_t top = 0, bottom = 0, bands = 0;
    int32_t helpers = 0;  // the pool's threads that draw beside the caller
    Kovan_GfxBandDraw draw = nullptr;
    void* context = nullptr;
  };

  // Takes bands of the current job until none is left (the lock held between bands).
  void DrawBands(std::unique_lock<std::mutex>& lock) {
    while (m_iNext < m_xJob.bands) {
      const Job job = m_xJob;
      const int32_t index = m_iNext++;
      const int64_t rows = job.bottom - job.top;
      lock.unlock();
      job.draw(job.context, index, job.top + static_cast<int32_t>(rows * index / job.bands),
               job.top + static_cast<int32_t>(rows * (index + 1) / job.bands));
      lock.lock();
      if (++m_iFinished == job.bands) m_xDone.notify_all();
    }
  }

  struct Worker {
    BandPool* pool;
    int32_t index;
  };

  bool StartWorker(int32_t index) {
    Worker& worker = m_axWorkers[static_cast<size_t>(index)];
    worker = Worker{this, index};
    return Kovan_Thread_Start("GfxBands", Work, &worker, 2);
  }

  // A thread beyond the draw's helpers (a pool grown larger than the device's control asks
  // now) sits the draw out.
  static void Work(void* argument) {
    const Worker& worker = *static_cast<const Worker*>(argument);
    BandPool& pool = *worker.pool;
    std::unique_lock<std::mutex> lock(pool.m_xLock);
    uint64_t seen = pool.m_uGeneration;
    for (;;) {
      pool.m_xWake.wait(lock, [&] { return pool.m_uGeneration != seen; });
      seen = pool.m_uGeneration;
      if (worker.index < pool.m_xJob.helpers) pool.DrawBands(lock);
    }
  }

  std::mutex m_xGrowLock, m_xRunLock, m_xLock;
  std::condition_variable m_xWake, m_xDone;
  int32_t m_iThreads = 0;
  std::array<Worker, kGfxBandsMostThreads> m_axWorkers{};
  Job m_xJob;
  int32_t m_iNext = 0, m_iFinished = 0;
  uint64_t m_uGeneration = 0;
};

BandPool& Pool() {
  static BandPool* pool = new BandPool;  // never destroyed: its threads wait on it to the end
  return *pool;
}

}  // namespace

void Kovan_GfxBands_Run(int32_t top, int32_t bottom, int32_t bands, Kovan_GfxBandDraw draw, void* context,
                        int32_t threads) {
  Pool().Run(top, bottom, std::max(1, bands), threads, draw, context);
}

int32_t Kovan_GfxBands_Threads(int32_t threads) { return Pool().Grow(threads); }

bool Kovan_GfxBands_ThreadsFor(const char* setting, int32_t processors, int32_t* threads) {
  *threads = std::clamp(processors - 1, 0, kGfxBandsMostThreads);
  if (setting == nullptr) return true;
  const char* end = setting + std::strlen(setting);
  int32_t asked = -1;
  const std::from_chars_result read = std::from_chars(setting, end, asked);
  if (read.ec != std::errc() || read.ptr != end || asked < 0 || asked > kGfxBandsMostThreads) return false;
  *threads = asked;
  return true;
}

namespace {

// The processors the process may run on (fewer than the machine's under `taskset`): more
// band threads than those would only wait on each other.
int32_t AllowedProcessors() {
  const int32_t processors = Kovan_Platform_GetProcessorCount();
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0) return processors;
  return std::clamp(CPU_COUNT(&allowed), 1, processors);
}

}  // namespace

int32_t Kovan_GfxBands_DefaultThreads() {
  const char* setting = std::getenv("KOVAN_GFX_THREADS");
  int32_t threads = 0;
  if (!Kovan_GfxBands_ThreadsFor(setting, AllowedProcessors(), &threads))
    Kovan_GfxLog_Error("KOVAN_GFX_THREADS=\"" + std::string(setting) + "\" is not a thread count from 0 to " +
                       std::to_string(kGfxBandsMostThreads) + "; drawing with " + std::to_string(threads));
  return threads;
}
