#pragma once
// Kovan_CountingStream: a stream that moves no bytes and only counts them. Built on the
// stack and handed to an object's write routine to learn how many bytes it would write.
// Reads count too and deliver zeros, so a reader run over it sees defined values.

#include "engine/core/stream/Kovan_Stream.h"

class Kovan_CountingStream : public Kovan_Stream {
 public:
  // Succeeds without doing anything.
  bool WriteAt(size_t, const void*, int64_t) override { return true; }
  // Has no meaning here: always 0.
  uint32_t PeekUInt32() override { return 0; }
  // The bytes counted so far.
  int64_t Tell() const override { return static_cast<int64_t>(total_); }

  uint64_t GetTotal() const { return total_; }

 protected:
  size_t DoRead(size_t count, void* destination) override;
  size_t DoSkip(size_t count) override { return Count(count); }
  size_t DoWrite(size_t count, const void*) override { return Count(count); }

 private:
  size_t Count(size_t count);

  uint64_t total_ = 0;
};
