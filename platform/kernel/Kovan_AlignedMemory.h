#pragma once
// Blocks at any power-of-two alignment, carved out of a 16-byte aligned heap block. The
// raw pointer is kept in the pointer-sized word just before the block.

#include <cstddef>

// size bytes at `alignment` (a power of two); null when the heap fails or the alignment
// is not a power of two.
void* Kovan_Platform_AllocAligned(size_t size, size_t alignment);
// Releases a block of Kovan_Platform_AllocAligned; null is ignored. Returns null.
void* Kovan_Platform_FreeAligned(void* block);
