/*
 * Hands out general, array and over-aligned memory blocks and keeps a fixed stack of category
 * numbers in globals. The array functions report success even when the heap refuses, so callers
 * must look at the stored pointer.
 */
#include "engine/core/Kovan_Memory.h"

#include <cstdlib>

#include "platform/kernel/Kovan_AlignedMemory.h"

namespace {

constexpr size_t kGeneralAlignment = 16;
constexpr uint64_t kFailingRequest = 0xFFFFFFFFu;

// Doubles as the empty mark: -1 means no entry, and the depth is this plus one.
int g_categoryTop = -1;
Kovan_Memory_Category g_categories[kKovanMemoryCategoryDepth] = {};

// count x element size, or a request that the heap refuses when it overflows 32 bits.
size_t CheckedArrayBytes(uint32_t count, uint32_t elementSize) {
  // The product is formed in 64 bits so that overflow shows: 0x20000000 elements of 8 bytes make
  // 0x100000000, which becomes the failing request.
  const uint64_t bytes = static_cast<uint64_t>(count) * elementSize;
  return static_cast<size_t>(bytes > 0xFFFFFFFFu ? kFailingRequest : bytes);
}

bool AllocArray(void** out, uint32_t count, uint32_t elementSize) {
  *out = count == 0 ? nullptr : Kovan_AlignedAlloc16(CheckedArrayBytes(count, elementSize));
  return true;
}

}  // namespace

void* Kovan_AlignedAlloc16(size_t size) {
  // The 0xFFFFFFFF request of an overflowed array must fail, as it would on a 32-bit
  // heap, rather than succeed on a 64-bit machine with enough memory.
  if (size >= kFailingRequest) return nullptr;
  // std::aligned_alloc expects a multiple of the alignment, so 17 becomes 32. A size of 0 stays 0
  // and is raised to 16 below.
  const size_t rounded = (size + kGeneralAlignment - 1) & ~(kGeneralAlignment - 1);
  return std::aligned_alloc(kGeneralAlignment, rounded == 0 ? kGeneralAlignment : rounded);
}

void Kovan_AlignedFree16(void* block) { std::free(block); }

bool Kovan_Memory_AllocArray8(void** out, uint32_t count) { return AllocArray(out, count, 8); }

bool Kovan_Memory_AllocArray2(void** out, uint32_t count) { return AllocArray(out, count, 2); }

bool Kovan_Memory_AllocAligned(void** out, uint32_t count, uint32_t size, uint32_t alignment) {
  const size_t bytes = CheckedArrayBytes(count, size);
  *out = bytes == 0 ? nullptr : Kovan_Platform_AllocAligned(bytes, alignment);
  return true;
}

bool Kovan_Memory_FreeAligned(void** block) {
  // Nothing is released on this path.
  if (block == nullptr || *block == nullptr) return false;
  *block = Kovan_Platform_FreeAligned(*block);
  return true;
}

int Kovan_Memory_PushCategory(Kovan_Memory_Category category) {
  if (g_categoryTop < kKovanMemoryCategoryDepth - 1) g_categories[++g_categoryTop] = category;
  return g_categoryTop;
}

Kovan_Memory_Category Kovan_Memory_PopCategory() {
  if (g_categoryTop < 0) return 0;
  return g_categories[g_categoryTop--];
}

Kovan_Memory_Category Kovan_Memory_GetCategory() {
  return g_categoryTop < 0 ? 0 : g_categories[g_categoryTop];
}

int Kovan_Memory_GetCategoryTop() { return g_categoryTop; }

// Old entries may stay in the array, since a push overwrites its slot before it can be read.
void Kovan_Memory_ResetCategories() { g_categoryTop = -1; }
