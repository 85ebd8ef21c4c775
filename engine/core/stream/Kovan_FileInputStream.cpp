/*
 * Forwards reads, skips and position queries to a table of functions shared by all these streams,
 * with POSIX descriptor versions as the default. The stream keeps only the file index; the
 * position belongs to whatever the table serves.
 */
#include "engine/core/stream/Kovan_FileInputStream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Loops because read() may deliver fewer bytes than asked. An interrupted call is retried, while 0
// (end of file) or another error fails the whole request, with the descriptor already past the
// bytes that did arrive.
bool ReadDescriptor(int32_t descriptor, void* destination, size_t count) {
  auto* out = static_cast<uint8_t*>(destination);
  size_t done = 0;
  while (done < count) {
    const ssize_t got = ::read(descriptor, out + done, count - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

// A seek past the end succeeds on POSIX, so the skip is checked against the file size.
bool SkipDescriptor(int32_t descriptor, size_t count) {
  struct stat status;
  const off_t position = ::lseek(descriptor, 0, SEEK_CUR);
  if (position < 0 || ::fstat(descriptor, &status) != 0) return false;
  if (count > static_cast<size_t>(status.st_size - position)) return false;
  return ::lseek(descriptor, static_cast<off_t>(count), SEEK_CUR) >= 0;
}

int64_t DescriptorPosition(int32_t descriptor) { return ::lseek(descriptor, 0, SEEK_CUR); }

int64_t DescriptorSize(int32_t descriptor) {
  struct stat status;
  // Only a regular file has a size that marks its data end; a pipe, for example, gives -1.
  return ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) ? static_cast<int64_t>(status.st_size)
                                                                      : -1;
}

constexpr Kovan_FileInputFunctions kDescriptorFunctions = {ReadDescriptor, SkipDescriptor, DescriptorPosition,
                                                           DescriptorSize};

// Never null: the setter swaps null for the descriptor table, so callers use it unchecked.
const Kovan_FileInputFunctions* g_fileFunctions = &kDescriptorFunctions;

}  // namespace

void Kovan_FileInputStream_SetFunctions(const Kovan_FileInputFunctions* functions) {
  g_fileFunctions = functions != nullptr ? functions : &kDescriptorFunctions;
}

size_t Kovan_FileInputStream::DoRead(size_t count, void* destination) {
  if (count == 0) return 0;
  if (g_fileFunctions->Read(fileIndex_, destination, count)) return count;
  // Clears the whole destination, including any bytes delivered before the failure.
  std::memset(destination, 0, count);
  return 0;
}

size_t Kovan_FileInputStream::DoSkip(size_t count) {
  if (count == 0) return 0;
  return g_fileFunctions->Skip(fileIndex_, count) ? count : 0;
}

int64_t Kovan_FileInputStream::Tell() const { return g_fileFunctions->GetPosition(fileIndex_); }

int64_t Kovan_FileInputStream::GetDataEnd() const {
  // The one table entry that may be left null; the end is then unknown.
  return g_fileFunctions->GetDataEnd != nullptr ? g_fileFunctions->GetDataEnd(fileIndex_) : -1;
}
