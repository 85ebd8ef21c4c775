/*
 * Tracks a read position and a held count and derives the write position from them, so a full ring
 * and an empty one stay distinct.
 */
#include "engine/net/online/Kovan_RingBuffer.h"

#include <algorithm>
#include <cstring>

size_t Kovan_RingBuffer::Write(const uint8_t* data, size_t count, bool wrap) {
  if (count > Free() || Free() == 0) return 0;
  const size_t capacity = bytes_.size();
  const size_t write = (read_ + held_) % capacity;
  // With capacity 2048, read_ 2000 and held_ 40, writing starts at 2040: of 20 bytes, 8 go there
  // and 12 at the front.
  const size_t first = std::min(count, capacity - write);
  if (first < count && !wrap) return 0;
  std::memcpy(bytes_.data() + write, data, first);
  std::memcpy(bytes_.data(), data + first, count - first);
  held_ += count;
  return count;
}

size_t Kovan_RingBuffer::Read(uint8_t* out, size_t count) {
  const size_t capacity = bytes_.size();
  const size_t taken = std::min(count, held_);
  const size_t first = std::min(taken, capacity - read_);
  std::memcpy(out, bytes_.data() + read_, first);
  std::memcpy(out + first, bytes_.data(), taken - first);
  read_ = (read_ + taken) % capacity;
  held_ -= taken;
  return taken;
}

uint8_t* Kovan_RingBuffer::WritePointer() {
  if (Free() == 0) return nullptr;
  return bytes_.data() + (read_ + held_) % bytes_.size();
}

void Kovan_RingBuffer::Clear() {
  read_ = 0;
  held_ = 0;
}
