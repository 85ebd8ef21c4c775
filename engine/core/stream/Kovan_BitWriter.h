#pragma once
// Kovan_BitWriter: packs values to the bit for network messages and replicated state.
// Values go in most significant bit first, so a packet reads left to right in the order
// its fields were written: bit position p lies in byte p / 8 under the mask
// 0x80 >> (p mod 8). The writer does not grow; the caller sizes it for its largest
// packet, and a write that would not fit is refused.

#include <cstddef>
#include <cstdint>

class Kovan_BitWriter {
 public:
  Kovan_BitWriter() = default;
  ~Kovan_BitWriter() { Free(); }

  Kovan_BitWriter(const Kovan_BitWriter&) = delete;
  Kovan_BitWriter& operator=(const Kovan_BitWriter&) = delete;

  // A zeroed buffer of `capacity` bytes (16-byte aligned), position 0; a previous buffer
  // is released. False when the allocation fails (the writer is then empty).
  bool Create(size_t capacity);
  // Appends the low `count` bits of value (1..32), most significant first. A count of 0
  // writes nothing; false (nothing written) for a count above 32 or bits that would not
  // fit in the capacity.
  bool WriteBits(uint32_t value, uint32_t count);
  // The buffer and its used size, (position + 7) / 8 bytes.
  const uint8_t* GetData(size_t* usedBytes) const;
  // Stores one byte directly (raw content); false for an index outside the capacity.
  bool SetByte(size_t index, uint8_t byte);
  // Declares `byteCount` whole bytes as written: position 8 x byteCount. False (nothing
  // changed) beyond the capacity.
  bool SetLength(size_t byteCount);
  // Zeroes the whole buffer; position and byte length 0.
  void Clear();
  // Releases the buffer.
  void Free();

  uint64_t GetBitPosition() const { return bitPosition_; }
  size_t GetByteLength() const { return byteLength_; }
  size_t GetCapacity() const { return capacity_; }

 private:
  uint64_t bitPosition_ = 0;
  size_t byteLength_ = 0;
  size_t capacity_ = 0;
  uint8_t* buffer_ = nullptr;
};
