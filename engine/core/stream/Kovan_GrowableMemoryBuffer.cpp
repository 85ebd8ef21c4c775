/*
 * Adds growth to the fixed buffer by enlarging the storage inside Reserve, before the base class
 * claims the bytes.
 */
#include "engine/core/stream/Kovan_GrowableMemoryBuffer.h"

#include <bit>

Kovan_GrowableMemoryBuffer::Kovan_GrowableMemoryBuffer(size_t minimumGrowth)
    : Kovan_FixedMemoryBuffer(NoStorage{}), minimumGrowth_(minimumGrowth) {
  // Written here and not in the base constructor, where the virtual Reserve would not yet reach
  // this class's growing version.
  WriteHeader();
}

size_t Kovan_GrowableMemoryBuffer::GrownCapacity(size_t needed) const {
  const size_t wanted = needed > minimumGrowth_ ? needed : minimumGrowth_;
  // Above the highest power of two in size_t, std::bit_ceil has no representable result.
  if (wanted > (SIZE_MAX >> 1) + 1) return 0;
  return std::bit_ceil(wanted);
}

uint8_t* Kovan_GrowableMemoryBuffer::Reserve(size_t count) {
  if (count > GetFreeCapacity()) {
    const size_t written = GetWritePosition();
    if (count > SIZE_MAX - written) return nullptr;
    const size_t capacity = GrownCapacity(written + count);
    if (capacity == 0 || !ReplaceStorage(capacity)) return nullptr;
  }
  return Kovan_FixedMemoryBuffer::Reserve(count);
}
