#pragma once
// Kovan_BitReader: reads what Kovan_BitWriter packed, most significant bit first, from
// a buffer it does not own. A read of more bits than remain returns 0 and drains the
// reader, so every later read returns 0 too: a short packet never reads past its end.

#include <cstddef>
#include <cstdint>

class Kovan_BitReader {
 public:
  // Reads from the `byteCount` bytes of buffer: 8 x byteCount bits, cursor 0.
  void Init(const uint8_t* buffer, size_t byteCount);
  // The next `count` bits (0..32) as an unsigned value; 0 for a count of 0 or above 32.
  uint32_t ReadBits(uint32_t count);
  // ReadBits without consuming: cursor and remaining bits are restored.
  uint32_t PeekBits(uint32_t count);

  uint64_t GetBitsRemaining() const { return bitsRemaining_; }
  uint64_t GetBitCursor() const { return bitCursor_; }

 private:
  uint64_t bitsRemaining_ = 0;
  uint64_t bitCursor_ = 0;
  const uint8_t* buffer_ = nullptr;
};
