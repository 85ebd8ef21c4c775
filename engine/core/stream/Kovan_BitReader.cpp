/*
 * Extracts bits one at a time by cursor position, checking the remaining count before it touches
 * the buffer.
 */
#include "engine/core/stream/Kovan_BitReader.h"

void Kovan_BitReader::Init(const uint8_t* buffer, size_t byteCount) {
  buffer_ = buffer;
  bitsRemaining_ = buffer != nullptr ? static_cast<uint64_t>(byteCount) * 8 : 0;
  bitCursor_ = 0;
}

uint32_t Kovan_BitReader::ReadBits(uint32_t count) {
  if (count == 0 || count > 32) return 0;
  if (bitsRemaining_ < count) {
    bitsRemaining_ = 0;
    return 0;
  }
  bitsRemaining_ -= count;
  uint32_t value = 0;
  for (uint32_t i = 0; i < count; ++i, ++bitCursor_) {
    const uint32_t bit = (buffer_[bitCursor_ / 8] >> (7 - bitCursor_ % 8)) & 1u;
    // Three bits read at cursor 6 are the last two of byte 0 and the first of byte 1, landing in
    // value bits 2, 1 and 0.
    value |= bit << (count - 1 - i);
  }
  return value;
}

uint32_t Kovan_BitReader::PeekBits(uint32_t count) {
  const uint64_t remaining = bitsRemaining_;
  const uint64_t cursor = bitCursor_;
  const uint32_t value = ReadBits(count);
  // Also undoes the drain when the peek asked for too many bits.
  bitsRemaining_ = remaining;
  bitCursor_ = cursor;
  return value;
}
