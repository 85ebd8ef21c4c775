/*
 * Runs a fixed set of threads through passes, each serving one source, with semaphores carrying
 * the hand-overs. SetSource lets every worker in through the start semaphore; inside, each task
 * count wakes one worker to try for one item. RequestStop releases a task count per worker so that
 * they all leave, and WaitStopped collects one stopped count from each before the source pointer
 * is cleared. Kovan_TaskWorkers_Start comes before any of this and Kovan_TaskWorkers_Stop after
 * it.
 */
#include "engine/app/jobs/Kovan_TaskWorkers.h"

#include <atomic>
#include <new>

#include "platform/kernel/Kovan_Semaphore.h"
#include "platform/kernel/Kovan_Thread.h"

namespace {

constexpr int32_t kTaskCountMaximum = 2147483647;
constexpr int kDefaultStackClass = 2;

struct Kovan_TaskWorkerPool {
  int32_t workerCount = 0;
  Kovan_Semaphore* start = nullptr;       // one count per worker to enter a pass (or quit)
  Kovan_Semaphore* stopped = nullptr;     // released by each worker leaving a pass
  Kovan_Semaphore* task = nullptr;        // one count per item available (or per worker at a stop)
  Kovan_Semaphore* terminated = nullptr;  // released by each worker as it ends
  std::atomic<bool> quit{false};
  // No pass is being served until a source is set; a stop request then has nothing to do.
  std::atomic<bool> stopping{true};
  std::atomic<bool> joined{true};
  std::atomic<Kovan_TaskSource*> current{nullptr};
  std::atomic<int32_t> busy{0};
};

Kovan_TaskWorkerPool g_pool;

void ReleaseOncePerWorker(Kovan_Semaphore* semaphore) {
  for (int32_t i = 0; i < g_pool.workerCount; ++i) Kovan_Semaphore_Signal(semaphore);
}

void WaitOncePerWorker(Kovan_Semaphore* semaphore) {
  for (int32_t i = 0; i < g_pool.workerCount; ++i) Kovan_Semaphore_Wait(semaphore);
}

void ServeCurrentSource() {
  for (;;) {
    Kovan_Semaphore_Wait(g_pool.task);
    // The flags are read after each wake, since a stop arrives as an ordinary task count; a worker
    // leaves after taking one, so one count per worker is enough.
    if (g_pool.quit || g_pool.stopping) return;
    Kovan_TaskWorkers_RunOneItem();
  }
}

void WorkerLoop(void*) {
  for (;;) {
    Kovan_Semaphore_Wait(g_pool.start);
    if (g_pool.quit) break;
    ++g_pool.busy;
    ServeCurrentSource();
    // Lowered before the signal, so the busy count is back to zero once WaitStopped has collected
    // every worker.
    --g_pool.busy;
    Kovan_Semaphore_Signal(g_pool.stopped);
  }
  Kovan_Semaphore_Signal(g_pool.terminated);
}

void DeleteSemaphores() {
  for (Kovan_Semaphore** semaphore : {&g_pool.start, &g_pool.stopped, &g_pool.task, &g_pool.terminated}) {
    delete *semaphore;
    *semaphore = nullptr;
  }
}

}  // namespace

void Kovan_TaskWorkers_Start() {
  if (g_pool.start != nullptr) return;
  g_pool.quit = false;
  g_pool.stopping = true;
  g_pool.joined = true;
  g_pool.current = nullptr;
  g_pool.busy = 0;
  const int32_t count = Kovan_Platform_GetProcessorCount();
  g_pool.start = new (std::nothrow) Kovan_Semaphore(0, count);
  g_pool.stopped = new (std::nothrow) Kovan_Semaphore(0, count);
  g_pool.task = new (std::nothrow) Kovan_Semaphore(0, kTaskCountMaximum);
  g_pool.terminated = new (std::nothrow) Kovan_Semaphore(0, count);
  if (g_pool.start == nullptr || g_pool.stopped == nullptr || g_pool.task == nullptr ||
      g_pool.terminated == nullptr) {
    // Start and Stop test the start semaphore to see whether the pool runs, so a partial set must
    // not stay behind.
    DeleteSemaphores();
    return;
  }
  // Only started threads count as workers, so that every wait per worker ends.
  for (int32_t i = 0; i < count; ++i) {
    if (Kovan_Thread_Start("TaskWorkerThreads", WorkerLoop, nullptr, kDefaultStackClass))
      ++g_pool.workerCount;
  }
}

void Kovan_TaskWorkers_Stop() {
  if (g_pool.start == nullptr) return;
  g_pool.current = nullptr;
  // The flags go up before the semaphores are released, so a woken worker sees them. A worker
  // inside a pass needs both counts: the task one to leave the pass, the start one to reach the
  // quit test.
  g_pool.quit = true;
  g_pool.stopping = true;
  ReleaseOncePerWorker(g_pool.task);
  ReleaseOncePerWorker(g_pool.start);
  WaitOncePerWorker(g_pool.terminated);
  g_pool.workerCount = 0;
  DeleteSemaphores();
}

void Kovan_TaskWorkers_SetSource(Kovan_TaskSource* source) {
  if (g_pool.current != nullptr) return;
  g_pool.stopping = false;
  g_pool.joined = false;
  // Counts left from an earlier pass would be taken for items of the new source. They are drained
  // before the start semaphore lets the workers in.
  while (Kovan_Semaphore_TryWait(g_pool.task)) {
  }
  g_pool.current = source;
  ReleaseOncePerWorker(g_pool.start);
}

bool Kovan_TaskWorkers_SignalTask() { return Kovan_Semaphore_Signal(g_pool.task); }

void Kovan_TaskWorkers_RequestStop() {
  bool wasStopping = false;
  // Workers call this too, when their source runs dry; only the first caller releases.
  if (!g_pool.stopping.compare_exchange_strong(wasStopping, true)) return;
  ReleaseOncePerWorker(g_pool.task);
}

void Kovan_TaskWorkers_WaitStopped() {
  // A second wait would block, as each worker signals the stopped semaphore only once per pass.
  if (g_pool.joined) return;
  WaitOncePerWorker(g_pool.stopped);
  g_pool.joined = true;
}

void Kovan_TaskWorkers_ClearSource(Kovan_TaskSource* source) {
  if (source == nullptr || g_pool.current != source) return;
  // This asks nobody to stop: without an earlier RequestStop it blocks until the source itself
  // ends the pass.
  Kovan_TaskWorkers_WaitStopped();
  g_pool.current = nullptr;
}

void Kovan_TaskWorkers_EndSource(Kovan_TaskSource* source) {
  if (source == nullptr || g_pool.current != source) return;
  Kovan_TaskWorkers_RequestStop();
  Kovan_TaskWorkers_ClearSource(source);
}

int Kovan_TaskWorkers_RunOneItem() {
  Kovan_TaskSource* source = g_pool.current;
  if (source == nullptr) return 0;
  const Kovan_TaskFunction function = source->GetFunction();
  if (function == nullptr) return 0;
  void* item = source->NextItem();
  // Also reached when another thread took the item first; a worker then simply waits for the next
  // count.
  if (item == nullptr) return 0;
  function(item);
  return 1;
}

int32_t Kovan_TaskWorkers_GetWorkerCount() { return g_pool.workerCount; }

int32_t Kovan_TaskWorkers_GetBusyCount() { return g_pool.busy; }

Kovan_TaskSource* Kovan_TaskWorkers_GetSource() { return g_pool.current; }
