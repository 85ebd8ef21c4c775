#pragma once
// Counts every heap allocation of a benchmark program: the engine's aligned blocks pass
// through aligned_alloc, the rest (operator new included) through malloc. It defines
// those two, so exactly one file of a program includes it.

#include <atomic>
#include <cstddef>
#include <cstdint>

inline std::atomic<uint64_t> g_uKovanBenchAllocations{0};

extern "C" void* __libc_memalign(size_t alignment, size_t size);
extern "C" void* __libc_malloc(size_t size);
extern "C" void* aligned_alloc(size_t alignment, size_t size) {
  g_uKovanBenchAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_memalign(alignment, size);
}
extern "C" void* malloc(size_t size) {
  g_uKovanBenchAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}

// Allocations made since the program started.
inline uint64_t Kovan_Bench_Allocations() { return g_uKovanBenchAllocations.load(std::memory_order_relaxed); }
