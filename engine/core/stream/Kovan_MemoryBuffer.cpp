/*
 * Builds appending on the virtual Reserve, so each buffer decides there whether bytes fit.
 */
#include "engine/core/stream/Kovan_MemoryBuffer.h"

#include <cstring>

bool Kovan_MemoryBuffer::Write(const void* source, size_t count) {
  // Succeeds without Reserve, which may return null for 0 bytes.
  if (count == 0) return true;
  uint8_t* target = Reserve(count);
  if (target == nullptr) return false;
  std::memcpy(target, source, count);
  return true;
}

bool Kovan_MemoryBuffer::WriteEndMarker() {
  const uint8_t zeros[kKovanMemoryBufferEndMarkerSize] = {};
  return Write(zeros, sizeof(zeros));
}
