#pragma once
// A stream that writes a file safely: the bytes go to a temporary file in the target's
// folder, and only Commit puts it in the target's place, with one atomic rename after
// the data has been flushed to the disk. Until then, and whenever a step fails, the old
// target stays whole. With the container flag the file is written as a plain container:
// "Kovan   " in front and a zero chunk type behind.
//
// Writes go through a 1024-byte buffer; WriteAt patches bytes already written (chunk
// sizes), in the file or still in the buffer. Paths are real paths ('\' read as '/'),
// the user's own files rather than content.

#include <cstdint>

#include "engine/core/stream/Kovan_Stream.h"
#include "engine/core/text/Kovan_String.h"

class Kovan_TempFileOutputStream : public Kovan_Stream {
 public:
  static constexpr uint32_t kBufferSize = 1024;

  Kovan_TempFileOutputStream() = default;
  ~Kovan_TempFileOutputStream() override;

  // False when already open, when the target exists and is read-only or is not a
  // regular file (a symbolic link, a FIFO, a device, a folder: never replaced), or when
  // the temporary file cannot be created; GetError then says why. The new file keeps
  // the old one's mode, or takes 0666 less the umask.
  bool Open(const char* targetPath, bool container);
  // Ends the file and puts it in the target's place; false when not open, when any
  // write failed, or when a step of the replacement fails (the target is then as it
  // was and the temporary file is gone).
  bool Commit();
  // Drops the temporary file; the target is untouched.
  void Discard();

  bool IsOpen() const { return m_bOpen; }
  const char* GetTemporaryPath() const { return m_xTemporaryPath.TextOrEmpty(); }
  // Why the last Open failed; empty after one that succeeded.
  const char* GetError() const { return m_xError.TextOrEmpty(); }

  bool WriteAt(size_t count, const void* source, int64_t position) override;
  uint32_t PeekUInt32() override { return 0; }
  int64_t Tell() const override { return static_cast<int64_t>(m_uFileOffset + m_uBuffered); }

 protected:
  size_t DoRead(size_t, void*) override { return 0; }
  size_t DoSkip(size_t) override { return 0; }
  size_t DoWrite(size_t count, const void* source) override;

 private:
  bool FlushBuffer();

  int m_iFile = -1;
  uint32_t m_uBuffered = 0;
  uint8_t m_auBuffer[kBufferSize];
  uint64_t m_uFileOffset = 0;  // bytes already in the file; the buffer continues from here
  Kovan_String m_xTargetPath;
  Kovan_String m_xTemporaryPath;
  Kovan_String m_xError;
  bool m_bOpen = false;
  bool m_bContainer = false;
  bool m_bWriteFailed = false;
};
