// Jobs per second through the job queue, from one producer and from eight, against
// running the same work inline on the calling thread. Each producer owns a channel of
// 256 records, submits a batch of 256 per iteration and waits until all are finished;
// the work of one record is a few dozen multiply-adds, about the size of a foliage update.

#include "engine/app/console/Kovan_Console.h"
#include "engine/app/jobs/Kovan_JobChannel.h"
#include "engine/app/jobs/Kovan_JobQueue.h"
#include "platform/kernel/Kovan_Thread.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

constexpr int kBatch = 256;
constexpr int kWorkSteps = 48;

struct WorkRecord {
  uint32_t seed;
  float values[8];
};

void DoWork(void* slot) {
  auto& record = *static_cast<WorkRecord*>(slot);
  uint32_t state = record.seed;
  for (int step = 0; step < kWorkSteps; ++step) {
    state = state * 1664525u + 1013904223u;
    record.values[step & 7] += static_cast<float>(state >> 8) * 1e-7f;
  }
  benchmark::DoNotOptimize(record.values);
}

void StartQueueOnce() {
  static const bool started = [] {
    Kovan_Console_Init();
    Kovan_JobQueue_Init();
    return true;
  }();
  benchmark::DoNotOptimize(started);
}

void BM_JobsInline(benchmark::State& state) {
  WorkRecord record{};
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) {
      record.seed = static_cast<uint32_t>(i);
      DoWork(&record);
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_JobsInline);

// Run with one and with eight benchmark threads, each a producer with its own channel.
void BM_JobsThroughQueue(benchmark::State& state) {
  StartQueueOnce();
  Kovan_JobChannel channel(DoWork);
  if (!channel.Create(kBatch, sizeof(WorkRecord))) {
    state.SkipWithError("channel not created");
    return;
  }
  WorkRecord record{};
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) {
      record.seed = static_cast<uint32_t>(i);
      channel.Submit(&record);
    }
    while (channel.GetPending() > 0) Kovan_Thread_Yield();
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
  state.counters["workers"] =
      benchmark::Counter(Kovan_JobQueue_GetWorkerCount(), benchmark::Counter::kAvgThreads);
}
BENCHMARK(BM_JobsThroughQueue)->Threads(1)->Threads(8)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
