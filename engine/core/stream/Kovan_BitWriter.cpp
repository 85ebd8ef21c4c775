#include "engine/core/stream/Kovan_BitWriter.h"

#include "engine/core/Kovan_Memory.h"

#include <algorithm>
#include <cstring>

bool Kovan_BitWriter::Create(size_t capacity) {
  Free();
  buffer_ = static_cast<uint8_t*>(Kovan_AlignedAlloc16(capacity));
  if (buffer_ == nullptr) return false;
  capacity_ = capacity;
  Clear();
  return true;
}

bool Kovan_BitWriter::WriteBits(uint32_t value, uint32_t count) {
  if (count == 0) return true;
  if (count > 32 || bitPosition_ + count > static_cast<uint64_t>(capacity_) * 8) return false;
  // The bits to write become the top bits of a 32-bit word.
  uint32_t bits = value << (32 - count);
  const uint64_t start = bitPosition_;
  bitPosition_ += count;
  size_t byte = static_cast<size_t>(start / 8);
  const uint32_t freeBits = (8 - start % 8) % 8;
  if (freeBits > 0) {
    // The top free bits land in the low free bits of the partly written byte.
    buffer_[byte++] |= static_cast<uint8_t>(bits >> (32 - freeBits));
    bits <<= std::min(count, freeBits);
  }
  // Whole bytes after it; trailing zero bytes need no store, the buffer is zero there.
  for (; bits != 0; bits <<= 8) buffer_[byte++] = static_cast<uint8_t>(bits >> 24);
  return true;
}

const uint8_t* Kovan_BitWriter::GetData(size_t* usedBytes) const {
  if (usedBytes != nullptr) *usedBytes = static_cast<size_t>((bitPosition_ + 7) / 8);
  return buffer_;
}

bool Kovan_BitWriter::SetByte(size_t index, uint8_t byte) {
  if (index >= capacity_) return false;
  buffer_[index] = byte;
  return true;
}

bool Kovan_BitWriter::SetLength(size_t byteCount) {
  if (byteCount > capacity_) return false;
  bitPosition_ = static_cast<uint64_t>(byteCount) * 8;
  byteLength_ = byteCount;
  return true;
}

void Kovan_BitWriter::Clear() {
  if (buffer_ != nullptr) std::memset(buffer_, 0, capacity_);
  bitPosition_ = 0;
  byteLength_ = 0;
}

void Kovan_BitWriter::Free() {
  Kovan_AlignedFree16(buffer_);
  buffer_ = nullptr;
  capacity_ = 0;
  bitPosition_ = 0;
  byteLength_ = 0;
}
