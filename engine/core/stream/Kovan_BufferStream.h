#pragma once
// Kovan_BufferStream: a stream over a block of memory of known size. Reads and skips
// past the size are refused; writes past it are refused too, unless the stream owns its
// block and may grow it.

#include "engine/core/stream/Kovan_Stream.h"

// The size the one owning, growing buffer of the engine starts with.
inline constexpr size_t kKovanBufferStreamDefaultSize = 0x20000;

class Kovan_BufferStream : public Kovan_Stream {
 public:
  // Over the caller's memory, read-only.
  Kovan_BufferStream(const void* data, size_t size);
  // Over the caller's memory, writable within its size.
  Kovan_BufferStream(void* data, size_t size);
  // An owned, zeroed block of `initialSize` bytes that grows as it is written. A size of
  // 0 cannot grow: every write is refused.
  explicit Kovan_BufferStream(size_t initialSize = kKovanBufferStreamDefaultSize);
  ~Kovan_BufferStream() override;

  Kovan_BufferStream(const Kovan_BufferStream&) = delete;
  Kovan_BufferStream& operator=(const Kovan_BufferStream&) = delete;

  // Writes within the size, or grows it when allowed; the position does not move.
  bool WriteAt(size_t count, const void* source, int64_t position) override;
  // The next word, or 0 when fewer than four bytes are left.
  uint32_t PeekUInt32() override;
  int64_t Tell() const override { return static_cast<int64_t>(position_); }
  int64_t GetDataEnd() const override { return static_cast<int64_t>(size_); }

  // Moves to a position below the size; false (nothing moved) otherwise.
  bool Seek(size_t position);
  // Saves the position and the byte count; RestorePosition returns to them once.
  virtual void SavePosition();
  virtual void RestorePosition();

  const uint8_t* GetData() const { return data_; }
  size_t GetSize() const { return size_; }

 protected:
  size_t DoRead(size_t count, void* destination) override;
  size_t DoSkip(size_t count) override;
  size_t DoWrite(size_t count, const void* source) override;

  bool IsReadOnly() const { return readOnly_; }
  // Called whenever the position changes, for streams that mirror it elsewhere.
  virtual void OnPositionChanged() {}

 private:
  void MoveTo(size_t position);
  // Makes room for a write that ends at `end`: true when it fits or the block could grow.
  bool MakeRoom(size_t end);
  // Adds to the size so that `missing` more bytes fit: the step starts at the size and
  // doubles until it exceeds `missing`.
  bool Grow(size_t missing);

  uint8_t* data_ = nullptr;
  size_t position_ = 0;
  size_t size_ = 0;
  size_t savedPosition_ = 0;
  int64_t savedByteCount_ = 0;
  bool saved_ = false;
  bool readOnly_ = false;
  bool ownsAndGrows_ = false;
};
