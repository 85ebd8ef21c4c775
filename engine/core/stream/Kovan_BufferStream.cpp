/*
 * Reads, writes and skips over one memory block that is either borrowed from the caller or owned
 * and growable. Each operation checks its range, copies, then moves through MoveTo, so a derived
 * stream hears of every change of position through OnPositionChanged. The position never exceeds
 * the size, which is what keeps the subtractions size_ - position_ from wrapping.
 */
#include "engine/core/stream/Kovan_BufferStream.h"

#include "engine/core/Kovan_Memory.h"

#include <cstring>

Kovan_BufferStream::Kovan_BufferStream(const void* data, size_t size)
    // The block is never written through: every write checks readOnly_ first.
    : data_(static_cast<uint8_t*>(const_cast<void*>(data))), size_(size), readOnly_(true) {}

Kovan_BufferStream::Kovan_BufferStream(void* data, size_t size)
    : data_(static_cast<uint8_t*>(data)), size_(size) {}

Kovan_BufferStream::Kovan_BufferStream(size_t initialSize) : ownsAndGrows_(true) {
  if (initialSize == 0) return;
  data_ = static_cast<uint8_t*>(Kovan_AlignedAlloc16(initialSize));
  if (data_ == nullptr) return;
  std::memset(data_, 0, initialSize);
  size_ = initialSize;
}

Kovan_BufferStream::~Kovan_BufferStream() {
  if (ownsAndGrows_ && !readOnly_) Kovan_AlignedFree16(data_);
}

void Kovan_BufferStream::MoveTo(size_t position) {
  // Stored before the hook runs, because an override reads the new position through Tell().
  position_ = position;
  OnPositionChanged();
}

bool Kovan_BufferStream::Grow(size_t missing) {
  size_t step = size_;
  if (step == 0) return false;
  // The step must end up greater than missing, not equal: with size 16 and 16 bytes missing it
  // doubles to 32 and the new size is 48.
  while (step <= missing) {
    if (step > SIZE_MAX / 2) return false;
    step *= 2;
  }
  if (step > SIZE_MAX - size_) return false;
  const size_t newSize = size_ + step;
  auto* block = static_cast<uint8_t*>(Kovan_AlignedAlloc16(newSize));
  if (block == nullptr) return false;
  std::memcpy(block, data_, size_);
  // Zeroed so that a patch beyond the end never exposes stale heap bytes.
  std::memset(block + size_, 0, newSize - size_);
  // The old block is freed only after the copy, so a failed allocation leaves the stream as it
  // was. Pointers from an earlier GetData() dangle from here on.
  Kovan_AlignedFree16(data_);
  data_ = block;
  size_ = newSize;
  return true;
}

bool Kovan_BufferStream::MakeRoom(size_t end) {
  if (end <= size_) return true;
  return ownsAndGrows_ && Grow(end - size_);
}

size_t Kovan_BufferStream::DoRead(size_t count, void* destination) {
  if (count > size_ - position_) return 0;
  if (count > 0) std::memcpy(destination, data_ + position_, count);
  MoveTo(position_ + count);
  return count;
}

size_t Kovan_BufferStream::DoSkip(size_t count) {
  if (count > size_ - position_) return 0;
  MoveTo(position_ + count);
  return count;
}

size_t Kovan_BufferStream::DoWrite(size_t count, const void* source) {
  // The overflow test comes before the sum is formed; a wrapped end would look as if it fitted.
  if (readOnly_ || count > SIZE_MAX - position_ || !MakeRoom(position_ + count)) return 0;
  if (count > 0) std::memcpy(data_ + position_, source, count);
  MoveTo(position_ + count);
  return count;
}

bool Kovan_BufferStream::WriteAt(size_t count, const void* source, int64_t position) {
  if (readOnly_ || position < 0) return false;
  const auto offset = static_cast<size_t>(position);
  if (count > SIZE_MAX - offset || !MakeRoom(offset + count)) return false;
  if (count > 0) std::memcpy(data_ + offset, source, count);
  return true;
}

uint32_t Kovan_BufferStream::PeekUInt32() {
  if (size_ - position_ < 4) return 0;
  return Kovan_LoadLittleEndian32(data_ + position_);
}

bool Kovan_BufferStream::Seek(size_t position) {
  // The end itself is refused too: with size 8, position 7 is the last one accepted.
  if (position >= size_) return false;
  MoveTo(position);
  return true;
}

void Kovan_BufferStream::SavePosition() {
  savedPosition_ = position_;
  savedByteCount_ = GetByteCount();
  saved_ = true;
}

void Kovan_BufferStream::RestorePosition() {
  if (!saved_) return;
  SetByteCount(savedByteCount_);
  saved_ = false;
  // MoveTo rather than Seek, since a position saved at the very end must be restorable.
  MoveTo(savedPosition_);
}
