#pragma once
// Kovan_PushbackStream: reads a Kovan_MemoryBuffer from its start, with a four-byte
// look-ahead: PeekUInt32 takes the next word from the buffer and keeps it, and the
// following reads and skips consume the kept bytes first.

#include "engine/core/stream/Kovan_Stream.h"

class Kovan_MemoryBuffer;

class Kovan_PushbackStream : public Kovan_Stream {
 public:
  // Starts reading the source (BeginRead).
  explicit Kovan_PushbackStream(Kovan_MemoryBuffer& source);

  bool WriteAt(size_t, const void*, int64_t) override { return false; }
  // The next four bytes as a word (zeros where the source has ended).
  uint32_t PeekUInt32() override;
  // The source's read position, less the bytes kept by a look-ahead.
  int64_t Tell() const override;

 protected:
  size_t DoRead(size_t count, void* destination) override;
  size_t DoSkip(size_t count) override;
  size_t DoWrite(size_t, const void*) override { return 0; }

 private:
  // Consumes up to count kept bytes, copying them when destination is not null.
  size_t TakePushedBack(size_t count, uint8_t* destination);

  Kovan_MemoryBuffer& source_;
  uint8_t pushback_[4] = {};
  size_t pushedBackStart_ = 0;
  size_t pushedBackCount_ = 0;
};
