/*
 * Holds one POSIX descriptor, with -1 for none; reading, writing, moving and sizing all test it
 * through IsOpen and give 0 or false without one. The constructor only stores the path, Open
 * acquires the descriptor, and the destructor gives it back through Close. Read, Write, Skip and
 * Seek move the one file position that the kernel keeps.
 */
#include "platform/files/Kovan_PlatformFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/Kovan_PlatformPath.h"

Kovan_PlatformFile::Kovan_PlatformFile(const char* path) : m_sPath(path != nullptr ? path : "") {
  Kovan_Platform_ToNativeSeparators(&m_sPath);
}

Kovan_PlatformFile::~Kovan_PlatformFile() { Close(); }

bool Kovan_PlatformFile::Open(Mode mode) {
  if (IsOpen() || m_sPath.empty()) {
    return false;
  }
  const int flags = mode == kWrite ? O_WRONLY | O_CREAT | O_TRUNC : O_RDONLY;
  m_iFile = open(m_sPath.c_str(), flags | O_CLOEXEC, 0644);
  if (m_iFile < 0) {
    return false;
  }
  if (mode == kRead) {
    posix_fadvise(m_iFile, 0, 0, POSIX_FADV_SEQUENTIAL);
  }
  m_eMode = mode;
  return true;
}

uint32_t Kovan_PlatformFile::Read(void* destination, uint32_t n) {
  if (!IsOpen()) {
    return 0;
  }
  // May return fewer bytes than asked; end of file and an error both give 0.
  const ssize_t count = read(m_iFile, destination, n);
  return count > 0 ? static_cast<uint32_t>(count) : 0;
}

uint32_t Kovan_PlatformFile::Write(const void* source, uint32_t n) {
  if (!IsOpen() || m_eMode != kWrite) {
    return 0;
  }
  const ssize_t count = write(m_iFile, source, n);
  return count > 0 ? static_cast<uint32_t>(count) : 0;
}

uint32_t Kovan_PlatformFile::Skip(int32_t n) {
  if (!IsOpen() || lseek(m_iFile, n, SEEK_CUR) < 0) {
    return 0;
  }
  return static_cast<uint32_t>(n);
}

bool Kovan_PlatformFile::Seek(uint32_t offset) { return IsOpen() && lseek(m_iFile, offset, SEEK_SET) >= 0; }

uint32_t Kovan_PlatformFile::Tell() const {
  if (!IsOpen()) {
    return 0;
  }
  // A move of 0 from the current position only reports it.
  const off_t position = lseek(m_iFile, 0, SEEK_CUR);
  return position > 0 ? static_cast<uint32_t>(position) : 0;
}

uint32_t Kovan_PlatformFile::GetSize() const {
  struct stat info;
  if (!IsOpen() || fstat(m_iFile, &info) != 0) {
    return 0;
  }
  return static_cast<uint32_t>(info.st_size);
}

void Kovan_PlatformFile::Close() {
  if (IsOpen()) {
    close(m_iFile);
    // Back to -1, so a second Close does nothing and Open can be used again.
    m_iFile = -1;
  }
}
