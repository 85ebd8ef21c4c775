#include "platform/gfx/Kovan_GfxBands.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "platform/kernel/Kovan_Thread.h"

namespace {

// The pool lives as long as the process, its threads asleep between draws.
class BandPool {
 public:
  int32_t Grow(int32_t threads) {
    std::lock_guard<std::mutex> guard(m_xGrowLock);
    while (m_iThreads < threads && Kovan_Thread_Start("GfxBands", Work, this, 2)) ++m_iThreads;
    return m_iThreads;
  }

  void Run(int32_t top, int32_t bottom, int32_t bands, Kovan_GfxBandDraw draw, void* context) {
    std::lock_guard<std::mutex> one(m_xRunLock);  // one draw at a time shares the pool out
    std::unique_lock<std::mutex> lock(m_xLock);
    m_xJob = Job{top, bottom, bands, draw, context};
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

  static void Work(void* argument) {
    BandPool& pool = *static_cast<BandPool*>(argument);
    std::unique_lock<std::mutex> lock(pool.m_xLock);
    uint64_t seen = pool.m_uGeneration;
    for (;;) {
      pool.m_xWake.wait(lock, [&] { return pool.m_uGeneration != seen; });
      seen = pool.m_uGeneration;
      pool.DrawBands(lock);
    }
  }

  std::mutex m_xGrowLock, m_xRunLock, m_xLock;
  std::condition_variable m_xWake, m_xDone;
  int32_t m_iThreads = 0;
  Job m_xJob;
  int32_t m_iNext = 0, m_iFinished = 0;
  uint64_t m_uGeneration = 0;
};

BandPool& Pool() {
  static BandPool* pool = new BandPool;  // never destroyed: its threads wait on it to the end
  return *pool;
}

}  // namespace

void Kovan_GfxBands_Run(int32_t top, int32_t bottom, int32_t bands, Kovan_GfxBandDraw draw, void* context) {
  Pool().Run(top, bottom, std::max(1, bands), draw, context);
}

int32_t Kovan_GfxBands_Threads(int32_t threads) { return Pool().Grow(threads); }

int32_t Kovan_GfxBands_DefaultThreads() { return std::clamp(Kovan_Platform_GetProcessorCount() - 1, 0, 3); }
