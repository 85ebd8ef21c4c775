/*
 * Supplies the steps for replacing a file whole: make a locked temporary beside the target, write
 * it, flush and close it, then rename it over the target. The caller runs them in that order, owns
 * the descriptor until Kovan_Platform_SyncAndClose, and deletes the temporary when a step fails,
 * since a failed rename leaves it in place. The lock lasts while the descriptor is open and lets a
 * later call for the same target tell a leftover from one in use.
 */
#include "platform/files/Kovan_PlatformTempFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

Kovan_PlatformWriteStepHook g_pfnWriteStepHook = nullptr;
int32_t g_iWriteStep = 0;

// Steps are counted only while a hook is set, and the first one it sees is 0.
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

// Looks for '/' only, so the path must have gone through Native. "save.dat" gives ".", "/save.dat"
// gives "/" and "/home/u/save.dat" gives "/home/u".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

constexpr char kTemporaryMarker[] = ".tmp.";
constexpr size_t kUniqueLength = 6;
constexpr char kUniqueAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kCreateAttempts = 100;

std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsUniqueEnding(const char* text) {
  if (std::strlen(text) != kUniqueLength) return false;
  for (const char* c = text; *c != '\0'; ++c) {
    if (std::strchr(kUniqueAlphabet, *c) == nullptr) return false;
  }
  return true;
}

// A temporary nobody holds the lock of was left by a writer that died.
void RemoveIfAbandoned(const std::string& path) {
  // O_NOFOLLOW makes the open fail on a symbolic link, and O_NONBLOCK keeps a FIFO of that name
  // from blocking the open until a writer appears.
  const int file = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) return;
  struct stat info;
  if (fstat(file, &info) == 0 && S_ISREG(info.st_mode) && flock(file, LOCK_EX | LOCK_NB) == 0) {
    unlink(path.c_str());
  }
  close(file);
}

// Removes "<name>.tmp.XXXXXX" files of the folder that no live writer holds.
void SweepAbandonedTemporaries(const std::string& folder, const std::string& name) {
  DIR* directory = opendir(folder.c_str());
  if (directory == nullptr) return;
  const std::string prefix = name + kTemporaryMarker;
  while (const dirent* entry = readdir(directory)) {
    // For "save.dat" this takes "save.dat.tmp.aB3xY9" but not "save.dat.tmp.old", whose ending is
    // too short.
    if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0 &&
        IsUniqueEnding(entry->d_name + prefix.size())) {
      RemoveIfAbandoned(folder + "/" + entry->d_name);
    }
  }
  closedir(directory);
}

// A new ending for each attempt: the process, a counter and the clock, mixed.
std::string UniqueEnding() {
  static std::atomic<uint64_t> counter{0};
  // The counter separates calls that fall on the same clock reading. Clashes remain possible, and
  // the O_EXCL open settles them.
  uint64_t mixed = (static_cast<uint64_t>(getpid()) << 32) ^ counter.fetch_add(1) * 0x9E3779B97F4A7C15ull;
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  mixed ^= static_cast<uint64_t>(now.tv_nsec) * 0xBF58476D1CE4E5B9ull;
  std::string ending;
  for (size_t i = 0; i < kUniqueLength; ++i) {
    ending += kUniqueAlphabet[mixed % (sizeof(kUniqueAlphabet) - 1)];
    mixed /= sizeof(kUniqueAlphabet) - 1;
  }
  return ending;
}

// O_EXCL with mode 0666 lets the umask decide a new file's mode, as for any other file.
int CreateLockedFile(const std::string& prefix, std::string* path) {
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    *path = prefix + UniqueEnding();
    const int file = open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file >= 0) {
      flock(file, LOCK_EX | LOCK_NB);
      return file;
    }
    // Only a name clash is worth another ending. For other errors errno stays as open set it, for
    // the caller to report.
    if (errno != EEXIST) return -1;
  }
  return -1;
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

int Kovan_Platform_CreateReplacementFile(const std::string& target, std::string* outPath,
                                         std::string* error) {
  const std::string native = Native(target);
  struct stat old;
  // lstat does not follow a symbolic link, so a link is seen as one and refused below.
  const bool exists = lstat(native.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) {
    *error = "not a regular file";
    return -1;
  }
  const std::string folder = FolderOf(native);
  SweepAbandonedTemporaries(folder, FileNameOf(native));
  std::string path;
  const int file = CreateLockedFile(native + kTemporaryMarker, &path);
  // The old mode is set after creation because the umask would strip bits from the mode given to
  // open. The error text is taken before close and unlink, which may change errno.
  if (file < 0 || (exists && fchmod(file, old.st_mode & 07777) != 0)) {
    *error = std::strerror(errno);
    if (file >= 0) {
      close(file);
      unlink(path.c_str());
    }
    return -1;
  }
  *outPath = path;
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
    // A result of 0 counts as a failure too, or the loop could run for ever without progress.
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
    // After a short write of 60 out of 100 bytes at offset 40, the other 40 go to offset 100.
    offset += static_cast<uint64_t>(written);
    n -= static_cast<size_t>(written);
  }
  return true;
}

bool Kovan_Platform_SyncAndClose(int file) {
  NextStep();
  const bool synced = fsync(file) == 0;
  // close comes first in the test so that it runs even when the flush failed.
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

// Follows links, so a link to a missing file counts as absent.
bool Kovan_Platform_PathExists(const std::string& path) {
  struct stat info;
  return stat(Native(path).c_str(), &info) == 0;
}

// Judges the mode bits, not the caller's own rights: 0444 gives true, 0644 false, and a missing
// file false.
bool Kovan_Platform_IsReadOnly(const std::string& path) {
  struct stat info;
  return stat(Native(path).c_str(), &info) == 0 && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

void Kovan_PlatformTest_SetWriteStepHook(Kovan_PlatformWriteStepHook hook) {
  g_pfnWriteStepHook = hook;
  g_iWriteStep = 0;
}
