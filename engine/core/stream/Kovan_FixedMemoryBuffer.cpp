/*
 * Keeps one aligned block with separate write and read cursors. Appends go through Reserve, and
 * reads stop at the end that BeginRead recorded.
 */
#include "engine/core/stream/Kovan_FixedMemoryBuffer.h"

#include "engine/core/Kovan_Memory.h"

#include <algorithm>
#include <cstring>

Kovan_FixedMemoryBuffer::Kovan_FixedMemoryBuffer(size_t capacity) {
  if (!ReplaceStorage(capacity)) return;
  if (capacity_ >= kKovanMemoryBufferHeaderSize) WriteHeader();
}

Kovan_FixedMemoryBuffer::~Kovan_FixedMemoryBuffer() { Kovan_AlignedFree16(storage_); }

bool Kovan_FixedMemoryBuffer::ReplaceStorage(size_t capacity) {
  // Allocates before freeing so that failure keeps the old block. The new capacity must hold at
  // least written_ bytes, as all of them are copied.
  auto* storage = static_cast<uint8_t*>(Kovan_AlignedAlloc16(capacity));
  if (storage == nullptr) return false;
  if (written_ > 0) std::memcpy(storage, storage_, written_);
  Kovan_AlignedFree16(storage_);
  storage_ = storage;
  capacity_ = capacity;
  return true;
}

bool Kovan_FixedMemoryBuffer::WriteAt(const void* source, size_t count, size_t offset) {
  // Testing offset first keeps the subtraction from wrapping. With 10 bytes written, offset 8
  // takes at most 2.
  if (offset > written_ || count > written_ - offset) return false;
  if (count > 0) std::memcpy(storage_ + offset, source, count);
  return true;
}

size_t Kovan_FixedMemoryBuffer::Read(void* destination, size_t count) {
  const size_t copied = std::min(count, Readable());
  if (copied > 0) std::memcpy(destination, storage_ + readPosition_, copied);
  readPosition_ += copied;
  return copied;
}

size_t Kovan_FixedMemoryBuffer::Skip(size_t count) {
  const size_t skipped = std::min(count, Readable());
  readPosition_ += skipped;
  return skipped;
}

void Kovan_FixedMemoryBuffer::BeginRead() {
  readPosition_ = 0;
  // A snapshot: bytes appended later stay unreadable until the next BeginRead.
  readableEnd_ = written_;
}

void Kovan_FixedMemoryBuffer::BeginWrite(bool header) {
  written_ = 0;
  if (header) WriteHeader();
}

uint8_t* Kovan_FixedMemoryBuffer::Reserve(size_t count) {
  // The null test matters for a count of 0, which passes the capacity test even without storage.
  if (count > GetFreeCapacity() || storage_ == nullptr) return nullptr;
  uint8_t* claimed = storage_ + written_;
  written_ += count;
  return claimed;
}
