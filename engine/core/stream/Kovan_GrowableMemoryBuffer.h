#pragma once
// Kovan_GrowableMemoryBuffer: a memory buffer that grows to powers of two as it is
// written, never below its minimum growth size. It starts with the "Kovan   " header.

#include "engine/core/stream/Kovan_FixedMemoryBuffer.h"

inline constexpr size_t kKovanDefaultMinimumGrowth = 131072;

class Kovan_GrowableMemoryBuffer : public Kovan_FixedMemoryBuffer {
 public:
  explicit Kovan_GrowableMemoryBuffer(size_t minimumGrowth = kKovanDefaultMinimumGrowth);

  // Grows first when count exceeds the free capacity; null when the growth fails (the
  // bytes written so far are kept).
  uint8_t* Reserve(size_t count) override;

 private:
  // The smallest power of two that holds `needed` bytes and is at least the minimum
  // growth size; 0 when no such size exists.
  size_t GrownCapacity(size_t needed) const;

  size_t minimumGrowth_;
};
