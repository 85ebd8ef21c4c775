#pragma once
// Kovan_MemoryReadStream: a stream over a record in memory whose cursor belongs to the
// caller: every read, skip and write advances the caller's cursor, so a reader can hand
// the stream on and carry on from where it stopped. The stream is also told the size of
// the data and refuses to move past it, so a record shorter than its reader expects
// reads as an error instead of beyond the block.

#include "engine/core/stream/Kovan_BufferStream.h"

class Kovan_MemoryReadStream : public Kovan_BufferStream {
 public:
  // Reads the `size` bytes from *cursor on; writes are refused.
  Kovan_MemoryReadStream(const uint8_t** cursor, size_t size);
  // Reads and writes the `size` bytes from *cursor on.
  Kovan_MemoryReadStream(uint8_t** cursor, size_t size);

  // Patches bytes already passed; refused for positions beyond the current one.
  bool WriteAt(size_t count, const void* source, int64_t position) override;

 protected:
  void OnPositionChanged() override;

 private:
  const uint8_t** readCursor_ = nullptr;
  uint8_t** writeCursor_ = nullptr;
  uint8_t* writableBase_ = nullptr;
};
