/*
 * Over-allocates from the heap, moves the block up to the requested alignment and stores the raw
 * pointer before it for the release.
 */
#include "platform/kernel/Kovan_AlignedMemory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kHeapAlignment = 16;

bool IsPowerOfTwo(size_t value) { return value != 0 && (value & (value - 1)) == 0; }

}  // namespace

void* Kovan_Platform_AllocAligned(size_t size, size_t alignment) {
  if (!IsPowerOfTwo(alignment)) return nullptr;
  // Room for the raw pointer before the block and the padding up to the alignment.
  const size_t extra = alignment + sizeof(void*);
  // Keeps the sum and its rounding below from wrapping around.
  if (size > SIZE_MAX - extra - kHeapAlignment) return nullptr;
  // aligned_alloc expects a multiple of its alignment.
  const size_t rawBytes = (size + extra + kHeapAlignment - 1) & ~(kHeapAlignment - 1);
  auto* raw = static_cast<unsigned char*>(std::aligned_alloc(kHeapAlignment, rawBytes));
  if (raw == nullptr) return nullptr;
  const uintptr_t first = reinterpret_cast<uintptr_t>(raw) + sizeof(void*);
  // With 8-byte pointers, raw 0x1000 and alignment 64, first is 0x1008, the padding 56 and the
  // block 0x1040.
  unsigned char* block = raw + sizeof(void*) + ((alignment - first) & (alignment - 1));
  std::memcpy(block - sizeof(void*), &raw, sizeof(void*));
  return block;
}

void* Kovan_Platform_FreeAligned(void* block) {
  if (block == nullptr) return nullptr;
  void* raw = nullptr;
  std::memcpy(&raw, static_cast<unsigned char*>(block) - sizeof(void*), sizeof(void*));
  std::free(raw);
  return nullptr;
}
