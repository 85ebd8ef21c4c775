#pragma once
// Kovan_FileInputStream: reads a file of the file layer by its file index. It cannot
// write or look ahead. A read that cannot be delivered in full fills the destination
// with zeros and returns 0, so a truncated file reads as zeros (and, through the value
// accessors, puts the stream in the error state).
//
// The file layer lives above the engine core, so it reaches this stream through a small
// table of functions that it installs at start-up. Until it does, a file index is a
// POSIX file descriptor read from its current offset.

#include "engine/core/stream/Kovan_Stream.h"

struct Kovan_FileInputFunctions {
  // True only when all `count` bytes were delivered; the position moves by those read.
  bool (*Read)(int32_t fileIndex, void* destination, size_t count);
  // True when the file had `count` more bytes to skip.
  bool (*Skip)(int32_t fileIndex, size_t count);
  // The logical position in the file.
  int64_t (*GetPosition)(int32_t fileIndex);
  // Where the file's data ends, in the terms of GetPosition (for a compressed file, its
  // uncompressed size); -1 when unknown.
  int64_t (*GetDataEnd)(int32_t fileIndex);
};

// Installs the file layer's functions; null restores the POSIX descriptors. The table
// must outlive its use.
void Kovan_FileInputStream_SetFunctions(const Kovan_FileInputFunctions* functions);

class Kovan_FileInputStream : public Kovan_Stream {
 public:
  explicit Kovan_FileInputStream(int32_t fileIndex) : fileIndex_(fileIndex) {}

  bool WriteAt(size_t, const void*, int64_t) override { return false; }
  uint32_t PeekUInt32() override { return 0; }
  int32_t GetFileIndex() const override { return fileIndex_; }
  int64_t Tell() const override;
  int64_t GetDataEnd() const override;

 protected:
  size_t DoRead(size_t count, void* destination) override;
  size_t DoSkip(size_t count) override;
  size_t DoWrite(size_t, const void*) override { return 0; }

 private:
  int32_t fileIndex_;
};
