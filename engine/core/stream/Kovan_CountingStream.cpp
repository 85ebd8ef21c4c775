/*
 * Turns reads, skips and writes into additions to one total, reporting each as complete.
 */
#include "engine/core/stream/Kovan_CountingStream.h"

#include <cstring>

size_t Kovan_CountingStream::DoRead(size_t count, void* destination) {
  if (count > 0) std::memset(destination, 0, count);
  return Count(count);
}

size_t Kovan_CountingStream::Count(size_t count) {
  total_ += count;
  return count;
}
