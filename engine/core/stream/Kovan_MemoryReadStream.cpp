/*
 * Mirrors the buffer stream's position into the caller's cursor, which must outlive the stream.
 * The casts in the constructors choose the read-only or the writable base.
 */
#include "engine/core/stream/Kovan_MemoryReadStream.h"

Kovan_MemoryReadStream::Kovan_MemoryReadStream(const uint8_t** cursor, size_t size)
    : Kovan_BufferStream(static_cast<const void*>(*cursor), size), readCursor_(cursor) {}

Kovan_MemoryReadStream::Kovan_MemoryReadStream(uint8_t** cursor, size_t size)
    : Kovan_BufferStream(static_cast<void*>(*cursor), size), writeCursor_(cursor), writableBase_(*cursor) {}

bool Kovan_MemoryReadStream::WriteAt(size_t count, const void* source, int64_t position) {
  // Compares only the start; the base refuses negative positions and ranges past the size.
  if (position > Tell()) return false;
  return Kovan_BufferStream::WriteAt(count, source, position);
}

void Kovan_MemoryReadStream::OnPositionChanged() {
  const auto position = static_cast<size_t>(Tell());
  if (readCursor_ != nullptr) *readCursor_ = GetData() + position;
  // Uses its own base pointer because GetData() gives only const access.
  if (writeCursor_ != nullptr) *writeCursor_ = writableBase_ + position;
}
