#pragma once
// Allocation entry points of the engine and the game. Every block is 16-byte aligned
// because vectors, matrices and many records are processed with 16-byte vector loads.

#include <cstddef>
#include <cstdint>

using Kovan_Memory_Category = int32_t;

constexpr int kKovanMemoryCategoryDepth = 16;

// General heap: a 16-byte aligned block of `size` bytes, or null. Released only with
// Kovan_AlignedFree16, exactly once.
void* Kovan_AlignedAlloc16(size_t size);
void Kovan_AlignedFree16(void* block);

// Array requests: count x element size with an overflow check (a product that does not
// fit in 32 bits fails). A count of 0 stores null. Both always return true.
bool Kovan_Memory_AllocArray8(void** out, uint32_t count);
bool Kovan_Memory_AllocArray2(void** out, uint32_t count);

// Over-aligned blocks: count x size bytes at a power-of-two alignment. The raw pointer
// of the general heap is kept in the pointer-sized word just before the block.
// A product of 0 stores null. Always returns true.
bool Kovan_Memory_AllocAligned(void** out, uint32_t count, uint32_t size, uint32_t alignment);
// Releases a block of Kovan_Memory_AllocAligned and nulls the pointer; false for null.
bool Kovan_Memory_FreeAligned(void** block);

// The stack of memory categories pushed around constructors and loaders. It is
// bookkeeping only: it changes neither where nor how memory is allocated.
// Push returns the new top index; on a full stack the category is dropped and 15 is
// returned (the matching pop then pops one level early).
int Kovan_Memory_PushCategory(Kovan_Memory_Category category);
// The category on top, lowering the top by one; 0 and no change when empty.
Kovan_Memory_Category Kovan_Memory_PopCategory();
// The category on top, 0 when empty.
Kovan_Memory_Category Kovan_Memory_GetCategory();
// The current top index, -1 when empty.
int Kovan_Memory_GetCategoryTop();
// Empties the stack (for tests and process restarts).
void Kovan_Memory_ResetCategories();

// Pushes a category for the lifetime of the guard.
class Kovan_Memory_CategoryScope {
 public:
  explicit Kovan_Memory_CategoryScope(Kovan_Memory_Category category) {
    Kovan_Memory_PushCategory(category);
  }
  ~Kovan_Memory_CategoryScope() { Kovan_Memory_PopCategory(); }
  Kovan_Memory_CategoryScope(const Kovan_Memory_CategoryScope&) = delete;
  Kovan_Memory_CategoryScope& operator=(const Kovan_Memory_CategoryScope&) = delete;
};
