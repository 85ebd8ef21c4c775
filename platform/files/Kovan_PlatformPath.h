#pragma once
// Content paths. Content names use '\' and mixed letter case, as the data was made on a
// file system that ignores case; here every content path is read under one content root
// (the current-directory prefix below), with '\' turned into '/' and every component
// found without regard to case. A content path can never leave the content root: '..'
// components, drive letters, network paths and absolute paths outside the root are
// refused.

#include <cstddef>
#include <cstdint>
#include <string>

// Longest path the platform layer keeps (the prefix and resolved paths).
constexpr size_t kKovanPlatformPathMax = 4096;

enum class Kovan_PathStatus : int32_t {
  kOk = 0,
  kEmpty,            // null or empty path
  kTooLong,          // longer than kKovanPlatformPathMax
  kParentEscape,     // a '..' component
  kAbsoluteOutside,  // a POSIX absolute path that does not lie under the content root
  kDriveOrNetwork,   // "C:..." or "\\server\..."
  kNotFound,         // a component is missing (or is not a folder where one is needed)
};

// A short English text for a status, for error messages.
const char* Kovan_Path_DescribeStatus(Kovan_PathStatus status);

// What the resolved path must be.
enum class Kovan_PathKind : int32_t {
  kExistingFile,
  kExistingFolder,
  kAnyExisting,
  kNewFileInExistingFolder
};

// Resolves a content path to a real path under the content root. For
// kNewFileInExistingFolder only the folders must exist; the last name is kept as given
// unless an entry of that name in another letter case exists, which is then used.
Kovan_PathStatus Kovan_Platform_ResolveContentPath(const char* path, Kovan_PathKind kind, std::string* out);

// The status of the last content path resolved by any platform file call (so that a
// caller whose open returned false can tell why).
Kovan_PathStatus Kovan_Platform_GetLastPathStatus();

// The current-directory prefix: the content root. Unless overridden it is the process's
// working directory, read on first use.
void Kovan_Platform_InitCurrentDirectory();
// Overrides the prefix (tests and tools use it to point at a content folder). A null or
// empty path removes the override, so that the working directory is read again.
void Kovan_Platform_SetCurrentDirectory(const char* path);
const char* Kovan_Platform_GetCurrentDirectory();
// The path with the prefix removed when it begins with it (letter case and the kind of
// separator ignored), plus the separator that follows; else the path unchanged.
const char* Kovan_Platform_StripCurrentDirectory(const char* path);

// The folder where the user's own files go: $XDG_DATA_HOME, else ~/.local/share (HOME,
// else the password database). Empty when none of them can be found.
std::string Kovan_Platform_GetDocumentsFolder();

// Maps every '\' to '/' in place: for paths of the user's own files, which are real
// paths and are not resolved under the content root.
void Kovan_Platform_ToNativeSeparators(std::string* path);
