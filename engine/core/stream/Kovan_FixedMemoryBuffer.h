#pragma once
// Kovan_FixedMemoryBuffer: a memory buffer of a capacity fixed at construction (the game
// keeps two of 3 MB for its level state snapshots). A new buffer already holds the
// "Kovan   " header when it has room for it.

#include "engine/core/stream/Kovan_MemoryBuffer.h"

class Kovan_FixedMemoryBuffer : public Kovan_MemoryBuffer {
 public:
  // Allocates `capacity` bytes (16-byte aligned); a failed allocation leaves capacity 0.
  explicit Kovan_FixedMemoryBuffer(size_t capacity);
  ~Kovan_FixedMemoryBuffer() override;

  Kovan_FixedMemoryBuffer(const Kovan_FixedMemoryBuffer&) = delete;
  Kovan_FixedMemoryBuffer& operator=(const Kovan_FixedMemoryBuffer&) = delete;

  bool WriteAt(const void* source, size_t count, size_t offset) override;
  size_t Read(void* destination, size_t count) override;
  size_t Skip(size_t count) override;
  size_t GetReadPosition() const override { return readPosition_; }
  size_t GetWritePosition() const override { return written_; }
  void BeginRead() override;
  void BeginWrite(bool header) override;
  // Fails when count exceeds the free capacity.
  uint8_t* Reserve(size_t count) override;

  size_t GetCapacity() const { return capacity_; }
  size_t GetFreeCapacity() const { return capacity_ - written_; }
  // The bytes written so far (null before the first allocation).
  const uint8_t* GetData() const { return storage_; }

 protected:
  // For derived buffers that allocate later: no storage yet, no header.
  struct NoStorage {};
  explicit Kovan_FixedMemoryBuffer(NoStorage) {}

  // Moves the bytes written into a new block of `capacity` bytes; false (old storage
  // kept) when the allocation fails.
  bool ReplaceStorage(size_t capacity);

 private:
  // Bytes that a read may still consume.
  size_t Readable() const { return readableEnd_ - readPosition_; }

  uint8_t* storage_ = nullptr;
  size_t capacity_ = 0;
  size_t written_ = 0;
  size_t readPosition_ = 0;
  size_t readableEnd_ = 0;
};
