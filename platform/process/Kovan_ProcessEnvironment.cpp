/*
 * Each function asks the system afresh and keeps nothing between calls, so a changed directory or
 * a debugger attached later shows in the next answer.
 */
#include "platform/process/Kovan_ProcessEnvironment.h"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

bool Kovan_Process_SetCurrentDirectory(const char* path) { return path != nullptr && chdir(path) == 0; }

std::string Kovan_Process_GetCurrentDirectory() {
  char path[PATH_MAX];
  return getcwd(path, sizeof(path)) != nullptr ? std::string(path) : std::string();
}

bool Kovan_Process_GetUserName(char* buffer, uint32_t* size) {
  if (size == nullptr) return false;
  // Holds the strings that entry points to, so it must live until the name is copied.
  std::vector<char> scratch(16384);
  struct passwd entry = {};
  struct passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &entry, scratch.data(), scratch.size(), &found) != 0 || found == nullptr ||
      found->pw_name == nullptr) {
    *size = 0;
    return false;
  }
  const uint32_t needed = static_cast<uint32_t>(std::strlen(found->pw_name)) + 1;
  // A null buffer asks for the size: for "player" *size becomes 7, and a second call with 7 bytes
  // succeeds.
  if (buffer == nullptr || *size < needed) {
    *size = needed;
    return false;
  }
  std::memcpy(buffer, found->pw_name, needed);
  *size = needed;
  return true;
}

bool Kovan_Process_IsDebuggerPresent() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return false;
  char line[256];
  int tracer = 0;
  // The kernel gives the tracer's process id on this line, 0 for none; tracer also stays 0 if the
  // line is not found.
  while (std::fgets(line, sizeof(line), status) != nullptr) {
    if (std::sscanf(line, "TracerPid: %d", &tracer) == 1) break;
  }
  std::fclose(status);
  return tracer != 0;
}
