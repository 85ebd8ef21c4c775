#pragma once
// A fixed byte ring: the TCP receive path appends what a socket gave and takes whole
// frames out, wrapping at the end of its buffer.

#include <cstddef>
#include <cstdint>
#include <vector>

class Kovan_RingBuffer {
 public:
  explicit Kovan_RingBuffer(size_t capacity) : bytes_(capacity) {}

  // Stores all `count` bytes and returns count, or stores nothing and returns 0 when they
  // do not fit; without `wrap` they must also fit before the buffer's end.
  size_t Write(const uint8_t* data, size_t count, bool wrap);
  // Copies out at most the bytes held and consumes them; how many.
  size_t Read(uint8_t* out, size_t count);
  // The next free byte, or null when full.
  uint8_t* WritePointer();
  void Clear();

  size_t Held() const { return held_; }
  size_t Free() const { return bytes_.size() - held_; }
  size_t Capacity() const { return bytes_.size(); }

 private:
  std::vector<uint8_t> bytes_;
  size_t read_ = 0;
  size_t held_ = 0;
};
