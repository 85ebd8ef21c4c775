/*
 * Turns a name into a lock file path, takes a non-blocking exclusive flock on it and keeps the
 * open descriptor in a process-wide list. The lock lasts while that descriptor stays open, so
 * acquiring adds to the list and releasing closes its descriptors and empties it.
 */
#include "platform/process/Kovan_ProcessSingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {

struct HeldLock {
  std::string name;
  int descriptor = -1;
};

std::vector<HeldLock>& HeldLocks() {
  static std::vector<HeldLock> locks;
  return locks;
}

// Refusing '/' and '.' keeps the name a single path component inside the lock folder.
bool IsSafeName(const char* name) {
  if (name == nullptr || *name == '\0') return false;
  for (const char* c = name; *c != '\0'; ++c) {
    const bool allowed = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') ||
                         *c == '_' || *c == '-';
    if (!allowed) return false;
  }
  return true;
}

}  // namespace

std::string Kovan_Process_GetLockDirectory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') return runtime;
  return "/tmp";
}

Kovan_SingleInstance Kovan_Process_AcquireSingleInstance(const char* name) {
  if (!IsSafeName(name)) return Kovan_SingleInstance::kFailed;
  // Opening the file again would make a second flock that conflicts with our own, so a name
  // already held is answered from the list.
  for (const HeldLock& lock : HeldLocks()) {
    if (lock.name == name) return Kovan_SingleInstance::kAcquired;
  }
  const std::string path = Kovan_Process_GetLockDirectory() + "/" + name + ".lock";
  const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (descriptor < 0) return Kovan_SingleInstance::kFailed;
  if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    // Read errno before close, which may overwrite it.
    const bool held = errno == EWOULDBLOCK;
    close(descriptor);
    return held ? Kovan_SingleInstance::kAlreadyRunning : Kovan_SingleInstance::kFailed;
  }
  HeldLocks().push_back(HeldLock{name, descriptor});
  return Kovan_SingleInstance::kAcquired;
}

void Kovan_Process_ReleaseSingleInstances() {
  for (const HeldLock& lock : HeldLocks()) close(lock.descriptor);
  HeldLocks().clear();
}
