#pragma once
// Kovan_FileOutputStream: a write-only stream into a Kovan_MemoryBuffer, which is how
// level state snapshots are written into memory. Without a target every write fails.

#include "engine/core/stream/Kovan_Stream.h"

class Kovan_MemoryBuffer;

class Kovan_FileOutputStream : public Kovan_Stream {
 public:
  explicit Kovan_FileOutputStream(Kovan_MemoryBuffer* target) : target_(target) {}

  // Patches bytes the target already holds.
  bool WriteAt(size_t count, const void* source, int64_t position) override;
  uint32_t PeekUInt32() override { return 0; }
  // The target's write position (0 without a target).
  int64_t Tell() const override;

 protected:
  size_t DoRead(size_t, void*) override { return 0; }
  size_t DoSkip(size_t) override { return 0; }
  size_t DoWrite(size_t count, const void* source) override;

 private:
  Kovan_MemoryBuffer* target_;
};
