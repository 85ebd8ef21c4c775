/*
 * Asks the system for the process id, names and random bits, and keeps nothing between calls. Both
 * name functions hand what they found to CopyCut, which cuts and terminates it, so a failed lookup
 * and an empty name end alike: false and an empty text.
 */
#include "platform/net/Kovan_HostIdentity.h"

#include <pwd.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kNetBiosNameLength = 15;

bool CopyCut(const char* text, size_t limit, char* out, size_t size) {
  if (size == 0) return false;
  out[0] = 0;
  if (text == nullptr || text[0] == 0) return false;
  // The smallest bound wins, the last one leaving room for the terminator: a 20-character name
  // with limit 15 and size 8 copies 7.
  const size_t length = std::min({std::strlen(text), limit, size - 1});
  std::memcpy(out, text, length);
  out[length] = 0;
  return true;
}

}  // namespace

uint32_t Kovan_Host_ProcessId() { return static_cast<uint32_t>(::getpid()); }

bool Kovan_Host_ComputerName(char* out, size_t size) {
  char name[256] = {};
  if (::gethostname(name, sizeof(name) - 1) != 0) return CopyCut(nullptr, 0, out, size);
  return CopyCut(name, kNetBiosNameLength, out, size);
}

bool Kovan_Host_UserName(char* out, size_t size) {
  passwd entry{};
  passwd* found = nullptr;
  char buffer[1024];
  // pw_name points into buffer, so it must be copied before this function returns. USER may be
  // unset; CopyCut takes that null as no name.
  if (::getpwuid_r(::geteuid(), &entry, buffer, sizeof(buffer), &found) == 0 && found != nullptr)
    return CopyCut(found->pw_name, size, out, size);
  return CopyCut(std::getenv("USER"), size, out, size);
}

uint32_t Kovan_Host_Random32() {
  uint32_t value = 0;
  if (::getrandom(&value, sizeof(value), 0) == static_cast<ssize_t>(sizeof(value))) return value;
  // No system source: the clock's low bits are still unrelated to the game's sequence.
  return static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count() * 2654435761u);
}
