#include "platform/gfx/Kovan_GfxBands.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/kernel/Kovan_Thread.h"

namespace {

class BandPool {
 public:
  ~BandPool() {
    {
      std::lock_guard<std::mutex> guard(m_xLock);
      m_bStop = true;
    }
    m_xWake.notify_all();
    for (std::thread& thread : m_axThreads) thread.join();
  }

  int32_t Grow(int32_t threads) {
    std::lock_guard<std::mutex> guard(m_xLock);
    while (static_cast<int32_t>(m_axThreads.size()) < threads) m_axThreads.emplace_back([this] { Work(); });
    return static_cast<int32_t>(m_axThreads.size());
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

  void Work() {
    Kovan_Thread_SetName("GfxBands", Kovan_Thread_InvalidId());
    std::unique_lock<std::mutex> lock(m_xLock);
    uint64_t seen = m_uGeneration;
    for (;;) {
      m_xWake.wait(lock, [&] { return m_bStop || m_uGeneration != seen; });
      if (m_bStop) return;
      seen = m_uGeneration;
      DrawBands(lock);
    }
  }

  std::mutex m_xRunLock, m_xLock;
  std::condition_variable m_xWake, m_xDone;
  std::vector<std::thread> m_axThreads;
  Job m_xJob;
  int32_t m_iNext = 0, m_iFinished = 0;
  uint64_t m_uGeneration = 0;
  bool m_bStop = false;
};

BandPool& Pool() {
  static BandPool pool;
  return pool;
}

}  // namespace

void Kovan_GfxBands_Run(int32_t top, int32_t bottom, int32_t bands, Kovan_GfxBandDraw draw, void* context) {
  Pool().Run(top, bottom, std::max(1, bands), draw, context);
}

int32_t Kovan_GfxBands_Threads(int32_t threads) { return Pool().Grow(threads); }

int32_t Kovan_GfxBands_DefaultThreads() { return std::clamp(Kovan_Platform_GetProcessorCount() - 1, 0, 3); }
