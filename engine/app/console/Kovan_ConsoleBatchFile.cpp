#include "engine/app/console/Kovan_ConsoleBatchFile.h"

#include "engine/app/console/Kovan_ConsoleLine.h"
#include "engine/app/console/Kovan_ConsoleState.h"
#include "engine/core/text/Kovan_TextConvert.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr int32_t kPathSize = 256;

Kovan_ConsolePosixBatchReader g_plainFileReader;
Kovan_ConsoleBatchReader* g_reader = &g_plainFileReader;

// The name with '/' separators, or false when it is empty, too long, absolute or
// climbs out of the working directory.
bool ToSafeRelativePath(const char* name, char* path) {
  const size_t length = std::strlen(name);
  if (length == 0 || length >= kPathSize) return false;
  for (size_t i = 0; i <= length; ++i) path[i] = name[i] == '\\' ? '/' : name[i];
  if (path[0] == '/') return false;
  for (const char* part = path; part != nullptr; part = std::strchr(part, '/')) {
    if (*part == '/') ++part;
    if (std::strncmp(part, "..", 2) == 0 && (part[2] == '/' || part[2] == 0)) return false;
  }
  return true;
}

}  // namespace

Kovan_ConsolePosixBatchReader::~Kovan_ConsolePosixBatchReader() { Close(); }

bool Kovan_ConsolePosixBatchReader::Open(const char* name) {
  Close();
  char path[kPathSize];
  if (name == nullptr || !ToSafeRelativePath(name, path)) return false;
  descriptor = ::open(path, O_RDONLY | O_CLOEXEC);
  return descriptor >= 0;
}

bool Kovan_ConsolePosixBatchReader::ReadByte(char* out) {
  if (pendingPosition == pendingCount) {
    if (descriptor < 0) return false;
    ssize_t count = 0;
    do {
      count = ::read(descriptor, pending, sizeof(pending));
    } while (count < 0 && errno == EINTR);
    if (count <= 0) return false;
    pendingCount = static_cast<int32_t>(count);
    pendingPosition = 0;
  }
  *out = pending[pendingPosition++];
  return true;
}

bool Kovan_ConsolePosixBatchReader::ReadLine(char* buffer, int32_t size, int32_t* outLength) {
  if (buffer == nullptr || size < 1) return false;
  char byte = 0;
  if (!ReadByte(&byte)) return false;
  int32_t length = 0;
  while (true) {
    if (byte == '\n' || byte == 0) break;
    if (byte != '\r') buffer[length++] = byte;
    // A full buffer leaves the rest of the line for the next read.
    if (length == size - 1) break;
    if (!ReadByte(&byte)) break;
  }
  buffer[length] = 0;
  if (outLength != nullptr) *outLength = length;
  return true;
}

void Kovan_ConsolePosixBatchReader::Close() {
  if (descriptor >= 0) ::close(descriptor);
  descriptor = -1;
  pendingCount = 0;
  pendingPosition = 0;
}

void Kovan_Console_SetBatchReader(Kovan_ConsoleBatchReader* reader) {
  g_reader = reader != nullptr ? reader : &g_plainFileReader;
}

Kovan_ConsoleBatchReader* Kovan_Console_GetBatchReader() { return g_reader; }

bool Kovan_Console_RunBatchFile(const char* name) {
  if (!g_reader->Open(name)) return false;
  // One character more than a console line holds, so that a line too long to run is
  // seen whole by the line parser (which skips it) instead of running cut in two.
  char line[kKovanConsoleLineLength + 1];
  char16_t wideLine[kKovanConsoleLineLength + 1];
  int32_t length = 0;
  while (g_reader->ReadLine(line, sizeof(line), &length)) {
    Kovan_Text_NarrowToWide(line, wideLine, kKovanConsoleLineLength + 1);
    Kovan_Console_ExecuteLine(wideLine, true, false, nullptr, nullptr);
    // Drop the unread rest of a line that filled the buffer.
    while (length == kKovanConsoleLineLength && g_reader->ReadLine(line, sizeof(line), &length)) {
    }
  }
  g_reader->Close();
  return true;
}
