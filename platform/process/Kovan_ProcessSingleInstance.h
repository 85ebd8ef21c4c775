#pragma once
// The single-instance rule: a named lock that only one running copy of the program can
// hold. It is an advisory lock (flock) on the file "<name>.lock" in the lock folder
// ($XDG_RUNTIME_DIR when it is an absolute path, else /tmp). The system releases it when
// the process ends, so a copy that crashed never blocks later starts.

#include <string>

enum class Kovan_SingleInstance {
  kAcquired,        // this process holds the lock now
  kAlreadyRunning,  // another process holds it
  kFailed,          // the lock file could not be opened or locked
};

// Takes the lock named `name` (letters, digits, '_' and '-' only; anything else fails)
// and holds it for the life of the process. Taking a lock this process already holds
// again reports kAcquired.
Kovan_SingleInstance Kovan_Process_AcquireSingleInstance(const char* name);
// Lets go of every lock taken above (tests).
void Kovan_Process_ReleaseSingleInstances();
// The folder the lock files live in.
std::string Kovan_Process_GetLockDirectory();
