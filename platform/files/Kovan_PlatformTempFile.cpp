#include "platform/files/Kovan_PlatformTempFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

Kovan_PlatformWriteStepHook g_pfnWriteStepHook = nullptr;
int32_t g_iWriteStep = 0;

void NextStep() {
  if (g_pfnWriteStepHook != nullptr) {
    g_pfnWriteStepHook(g_iWriteStep++);
  }
}

std::string Native(const std::string& path) {
  std::string native = path;
  for (char& c : native) {
    if (c == '\\') {
      c = '/';
    }
  }
  return native;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool SyncFolder(const std::string& folder) {
  const int directory = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) {
    return false;
  }
  const bool synced = fsync(directory) == 0;
  close(directory);
  return synced;
}

}  // namespace

int Kovan_Platform_CreateTempFile(const std::string& folder, const std::string& prefix,
                                  std::string* outPath) {
  std::string pattern = folder.empty() ? std::string() : Native(folder) + "/";
  pattern += prefix + "XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int file = mkostemp(name.data(), O_CLOEXEC);
  if (file >= 0 && outPath != nullptr) {
    *outPath = name.data();
  }
  return file;
}

bool Kovan_Platform_WriteAll(int file, const void* source, size_t n) {
  const uint8_t* bytes = static_cast<const uint8_t*>(source);
  while (n > 0) {
    NextStep();
    const ssize_t written = write(file, bytes, n);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return false;
    }
    bytes += written;
    n -= static_cast<size_t>(written);
  }
  return true;
}

bool Kovan_Platform_WriteAllAt(int file, const void* source, size_t n, uint64_t offset) {
  const uint8_t* bytes = static_cast<const uint8_t*>(source);
  while (n > 0) {
    NextStep();
    const ssize_t written = pwrite(file, bytes, n, static_cast<off_t>(offset));
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return false;
    }
    bytes += written;
    offset += static_cast<uint64_t>(written);
    n -= static_cast<size_t>(written);
  }
  return true;
}

bool Kovan_Platform_SyncAndClose(int file) {
  NextStep();
  const bool synced = fsync(file) == 0;
  return close(file) == 0 && synced;
}

bool Kovan_Platform_ReplaceFile(const std::string& from, const std::string& to) {
  const std::string target = Native(to);
  NextStep();
  if (rename(Native(from).c_str(), target.c_str()) != 0) {
    return false;
  }
  NextStep();
  // The new name is in place whatever the folder flush says; a failed flush only means
  // a power loss might bring the old file back, which is still a whole file.
  SyncFolder(FolderOf(target));
  return true;
}

bool Kovan_Platform_DeleteFile(const std::string& path) { return unlink(Native(path).c_str()) == 0; }

bool Kovan_Platform_PathExists(const std::string& path) {
  struct stat info;
  return stat(Native(path).c_str(), &info) == 0;
}

bool Kovan_Platform_IsReadOnly(const std::string& path) {
  struct stat info;
  return stat(Native(path).c_str(), &info) == 0 && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

void Kovan_PlatformTest_SetWriteStepHook(Kovan_PlatformWriteStepHook hook) {
  g_pfnWriteStepHook = hook;
  g_iWriteStep = 0;
}
