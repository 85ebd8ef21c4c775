/*
 * Replaces the global new and delete operators with versions built on malloc and free, which count
 * a request only while the counting flag is set. The throwing and nothrow forms share one counting
 * function, and the flag and counter are atomic so that allocations from several threads can be
 * counted.
 */
#include "tests/anim/Kovan_CountingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> g_bCounting{false};
std::atomic<int64_t> g_iAllocations{0};

void* CountedAlloc(size_t size) {
  if (g_bCounting.load(std::memory_order_relaxed)) g_iAllocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which the throwing form would take for a failure, so a zero-byte
  // request asks for one byte.
  return std::malloc(size == 0 ? 1 : size);
}

void* CountedAllocOrThrow(size_t size) {
  if (void* block = CountedAlloc(size)) return block;
  throw std::bad_alloc();
}

}  // namespace

void Kovan_Test_StartCountingAllocations() {
  // The counter is cleared before the flag is raised, so no counted allocation is wiped out.
  g_iAllocations = 0;
  g_bCounting = true;
}

int64_t Kovan_Test_StopCountingAllocations() {
  g_bCounting = false;
  return g_iAllocations.load();
}

void* operator new(size_t size) { return CountedAllocOrThrow(size); }
void* operator new[](size_t size) { return CountedAllocOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return CountedAlloc(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return CountedAlloc(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
