// Kovan_Heap against the C library's malloc: single alloc/free pairs, and a churn of
// mixed sizes like the packet simulator's delay queue.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "engine/core/memory/Kovan_Heap.h"

namespace {

constexpr size_t kChurnBlocks = 256;

struct MallocAllocator {
  void* Alloc(size_t bytes) { return std::malloc(bytes); }
  void Free(void* block) { std::free(block); }
};

struct HeapAllocator {
  Kovan_Heap m_xHeap;
  void* Alloc(size_t bytes) { return m_xHeap.Alloc(bytes); }
  void Free(void* block) { m_xHeap.Free(block); }
};

template <typename Allocator>
void BM_AllocFreePair(benchmark::State& state) {
  Allocator allocator;
  const auto bytes = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    void* block = allocator.Alloc(bytes);
    benchmark::DoNotOptimize(block);
    allocator.Free(block);
  }
  state.SetItemsProcessed(state.iterations());
}

// Keeps kChurnBlocks blocks alive and replaces one per step, sizes from 16 to ~1.5 KB.
template <typename Allocator>
void BM_Churn(benchmark::State& state) {
  Allocator allocator;
  std::vector<void*> blocks(kChurnBlocks);
  for (size_t i = 0; i < kChurnBlocks; ++i) blocks[i] = allocator.Alloc(16 + (i * 97) % 1500);
  uint32_t step = 0;
  for (auto _ : state) {
    const size_t slot = (step * 2654435761u) % kChurnBlocks;
    allocator.Free(blocks[slot]);
    blocks[slot] = allocator.Alloc(16 + (step * 131) % 1500);
    benchmark::DoNotOptimize(blocks[slot]);
    ++step;
  }
  for (void* block : blocks) allocator.Free(block);
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK_TEMPLATE(BM_AllocFreePair, HeapAllocator)->Arg(24)->Arg(200)->Arg(4000);
BENCHMARK_TEMPLATE(BM_AllocFreePair, MallocAllocator)->Arg(24)->Arg(200)->Arg(4000);
BENCHMARK_TEMPLATE(BM_Churn, HeapAllocator);
BENCHMARK_TEMPLATE(BM_Churn, MallocAllocator);

}  // namespace

BENCHMARK_MAIN();
