/*
 * Buffers written bytes on their way to a temporary file and moves that file over the target on
 * Commit. The stream position is m_uFileOffset plus m_uBuffered: FlushBuffer shifts bytes from the
 * second to the first, and WriteAt uses the border between them to choose file or buffer. A failed
 * write sets m_bWriteFailed, which stays set until the next Open and makes Commit refuse. After
 * Commit or Discard the stream can be opened again.
 */
#include "engine/files/Kovan_TempFileOutputStream.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/files/Kovan_ContainerFormat.h"
#include "platform/files/Kovan_PlatformPath.h"
#include "platform/files/Kovan_PlatformTempFile.h"

Kovan_TempFileOutputStream::~Kovan_TempFileOutputStream() {
  if (m_bOpen) {
    Discard();
  }
}

bool Kovan_TempFileOutputStream::Open(const char* targetPath, bool container) {
  if (m_bOpen || targetPath == nullptr || targetPath[0] == '\0') {
    return false;
  }
  std::string target = targetPath;
  Kovan_Platform_ToNativeSeparators(&target);
  m_xError.Clear();
  if (Kovan_Platform_IsReadOnly(target)) {
    m_xError.Assign("the file is read-only");
    return false;
  }
  // A target without a folder part lies in the working directory, and so does its
  // temporary file.
  std::string temporary;
  std::string error;
  m_iFile = Kovan_Platform_CreateReplacementFile(target, &temporary, &error);
  if (m_iFile < 0) {
    m_xError.Assign(error.c_str());
    return false;
  }
  m_xTargetPath.Assign(target.c_str());
  m_xTemporaryPath.Assign(temporary.c_str());
  m_uBuffered = 0;
  m_uFileOffset = 0;
  m_bOpen = true;
  m_bContainer = container;
  m_bWriteFailed = false;
  if (container) {
    // The magic counts as written data, so Tell and the positions given to WriteAt include it.
    DoWrite(kKovanContainerMagicSize, kKovanContainerMagicPlain);
  }
  return true;
}

bool Kovan_TempFileOutputStream::FlushBuffer() {
  if (m_uBuffered == 0) {
    return true;
  }
  const bool written = Kovan_Platform_WriteAll(m_iFile, m_auBuffer, m_uBuffered);
  m_bWriteFailed = m_bWriteFailed || !written;
  // The offset advances even when the write failed, so positions callers have noted still fit; the
  // flag carries the failure to Commit.
  m_uFileOffset += m_uBuffered;
  m_uBuffered = 0;
  return written;
}

size_t Kovan_TempFileOutputStream::DoWrite(size_t count, const void* source) {
  if (!m_bOpen) {
    return 0;
  }
  // Buffered bytes must reach the file before a large block that bypasses the buffer, or the order
  // would break. With 1000 bytes buffered, a write of 100 flushes and is then buffered, while one
  // of 5000 flushes and goes straight to the file.
  if (m_uBuffered + count > kBufferSize) {
    FlushBuffer();
    if (count > kBufferSize) {
      const bool written = Kovan_Platform_WriteAll(m_iFile, source, count);
      m_bWriteFailed = m_bWriteFailed || !written;
      m_uFileOffset += count;
      return written ? count : 0;
    }
  }
  memcpy(m_auBuffer + m_uBuffered, source, count);
  m_uBuffered += static_cast<uint32_t>(count);
  return count;
}

bool Kovan_TempFileOutputStream::WriteAt(size_t count, const void* source, int64_t position) {
  if (!m_bOpen || position < 0 || static_cast<uint64_t>(position) + count > m_uFileOffset + m_uBuffered) {
    return false;
  }
  const uint8_t* bytes = static_cast<const uint8_t*>(source);
  uint64_t offset = static_cast<uint64_t>(position);
  // The range may straddle the border. With 1024 bytes in the file and 10 buffered, 4 bytes at
  // position 1022 put 2 into the file and 2 at the start of the buffer.
  if (offset < m_uFileOffset) {
    const size_t inFile = static_cast<size_t>(std::min<uint64_t>(m_uFileOffset - offset, count));
    if (!Kovan_Platform_WriteAllAt(m_iFile, bytes, inFile, offset)) {
      m_bWriteFailed = true;
      return false;
    }
    bytes += inFile;
    offset += inFile;
    count -= inFile;
  }
  memcpy(m_auBuffer + (offset - m_uFileOffset), bytes, count);
  return true;
}

bool Kovan_TempFileOutputStream::Commit() {
  if (!m_bOpen) {
    return false;
  }
  if (m_bContainer) {
    const uint8_t endMarker[4] = {0, 0, 0, 0};
    DoWrite(sizeof(endMarker), endMarker);
  }
  FlushBuffer();
  const bool closed = Kovan_Platform_SyncAndClose(m_iFile);
  // Cleared whatever the result, so that a later Discard does not close the descriptor again.
  m_iFile = -1;
  const std::string temporary = m_xTemporaryPath.TextOrEmpty();
  const bool replaced =
      closed && !m_bWriteFailed && Kovan_Platform_ReplaceFile(temporary, m_xTargetPath.TextOrEmpty());
  if (!replaced) {
    Kovan_Platform_DeleteFile(temporary);
  }
  m_bOpen = false;
  return replaced;
}

void Kovan_TempFileOutputStream::Discard() {
  // No sync is needed for a file about to be deleted. A second call finds nothing open and does
  // nothing.
  if (m_iFile >= 0) {
    close(m_iFile);
    m_iFile = -1;
  }
  if (m_bOpen) {
    Kovan_Platform_DeleteFile(m_xTemporaryPath.TextOrEmpty());
  }
  m_bOpen = false;
  m_uBuffered = 0;
}
