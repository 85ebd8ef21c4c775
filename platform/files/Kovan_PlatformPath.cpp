/*
 * Turns a content path into the real path of an entry under one root folder, matching names
 * without regard to letter case. Resolve checks the text, strips the root, splits the rest into
 * components and looks them up on disk one folder at a time; the first refusal becomes the status,
 * kept per thread for a later query. The root is process-wide state, filled from the working
 * directory on first use unless a caller has set it. The remaining functions strip that root, find
 * the user's data folder and swap separators.
 */
#include "platform/files/Kovan_PlatformPath.h"

#include <dirent.h>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Terminated text without trailing separators, save when it is a lone one. A length of 0 means
// there is no prefix to match.
char g_acCurrentDirectory[kKovanPlatformPathMax];
size_t g_uCurrentDirectoryLength = 0;
bool g_bCurrentDirectoryOverridden = false;
// While this is false, the next EnsureCurrentDirectory reads the working directory; removing an
// override clears it for that purpose.
bool g_bCurrentDirectoryInitialised = false;

// One per thread, so a resolve on another thread cannot change the status a caller is about to ask
// for.
thread_local Kovan_PathStatus g_eLastPathStatus = Kovan_PathStatus::kOk;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

void StorePrefix(const char* path) {
  size_t length = strnlen(path, kKovanPlatformPathMax - 1);
  memcpy(g_acCurrentDirectory, path, length);
  // A trailing separator would make the prefix test miss paths that repeat it once.
  while (length > 1 && IsSeparator(g_acCurrentDirectory[length - 1])) {
    --length;
  }
  g_acCurrentDirectory[length] = '\0';
  g_uCurrentDirectoryLength = length;
}

// The prefix, read on first use unless overridden.
void EnsureCurrentDirectory() {
  if (!g_bCurrentDirectoryInitialised) {
    Kovan_Platform_InitCurrentDirectory();
  }
}

// Length of the prefix that `path` starts with at a component boundary, 0 when it does
// not start with it. Letter case and the kind of separator are ignored.
size_t MatchPrefix(const char* path) {
  EnsureCurrentDirectory();
  const size_t length = g_uCurrentDirectoryLength;
  if (length == 0) {
    return 0;
  }
  // With the prefix "/data", "\DATA\tex" gives 5; "/database" passes this loop too but fails the
  // boundary test, as 'b' follows.
  for (size_t i = 0; i < length; ++i) {
    const char a = path[i];
    const char b = g_acCurrentDirectory[i];
    if (a == '\0') {
      return 0;
    }
    // A plain char may be negative for bytes above 127, which tolower does not accept, hence the
    // casts.
    const bool same = (IsSeparator(a) && IsSeparator(b)) ||
                      tolower(static_cast<unsigned char>(a)) == tolower(static_cast<unsigned char>(b));
    if (!same) {
      return 0;
    }
  }
  // The loop has returned for a path shorter than the prefix, so path[length] is at worst the
  // terminator. With the prefix "/", the path "/tex" has no separator after the match, hence the
  // length 1 case.
  const bool atBoundary = path[length] == '\0' || IsSeparator(path[length]) || length == 1;
  return atBoundary ? length : 0;
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsRegularFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

enum class EntryNeed { kFolder, kFile, kAny };

bool HasNeed(const std::string& path, EntryNeed need) {
  switch (need) {
    case EntryNeed::kFolder:
      return IsFolder(path);
    case EntryNeed::kFile:
      return IsRegularFile(path);
    case EntryNeed::kAny:
      return Exists(path);
  }
  return false;
}

// The entry of `folder` named `name` in any letter case that fits `need`: the exact name
// when it fits, else the byte-wise smallest fitting name so the choice never depends on
// the order the folder lists its entries in. Empty when there is none.
std::string FindEntry(const std::string& folder, const std::string& name, EntryNeed need) {
  if (HasNeed(folder + "/" + name, need)) {
    return name;
  }
  std::string best;
  DIR* directory = opendir(folder.c_str());
  if (directory == nullptr) {
    return best;
  }
  while (const dirent* entry = readdir(directory)) {
    if (strcasecmp(entry->d_name, name.c_str()) != 0) {
      continue;
    }
    // An entry of the wrong kind, such as a folder where a file is wanted, leaves `best` as it
    // was. For "Sky.dds" with "sky.dds" and "SKY.dds" present, "SKY.dds" wins because 'S' sorts
    // before 's'.
    if ((best.empty() || strcmp(entry->d_name, best.c_str()) < 0) &&
        HasNeed(folder + "/" + entry->d_name, need)) {
      best = entry->d_name;
    }
  }
  closedir(directory);
  return best;
}

// Splits the part of the path below the root into its components; false for '..'.
bool SplitComponents(const char* relative, std::vector<std::string>* components) {
  std::string component;
  for (const char* cursor = relative;; ++cursor) {
    // The terminator ends a component as a separator does, so the last name is stored too. Empty
    // pieces and "." are dropped: "a\.\b//c" gives a, b, c.
    if (*cursor == '\0' || IsSeparator(*cursor)) {
      // Refused even where the path would stay under the root, as in "a\..\b".
      if (component == "..") {
        return false;
      }
      if (!component.empty() && component != ".") {
        components->push_back(component);
      }
      component.clear();
      if (*cursor == '\0') {
        return true;
      }
    } else {
      component.push_back(*cursor);
    }
  }
}

// Where the part below the content root begins, or a refusal.
Kovan_PathStatus FindRelativePart(const char* path, const char** relative) {
  if (IsSeparator(path[0]) && IsSeparator(path[1])) {
    return Kovan_PathStatus::kDriveOrNetwork;
  }
  if (path[0] != '\0' && path[1] == ':') {
    return Kovan_PathStatus::kDriveOrNetwork;
  }
  const size_t prefix = MatchPrefix(path);
  if (prefix > 0) {
    *relative = path + prefix;
    return Kovan_PathStatus::kOk;
  }
  // A leading '\' is the content's own way of naming the root ("\console\consbk.dds"); a
  // leading '/' is a real absolute path, which data must not use to reach other files.
  if (path[0] == '/') {
    return Kovan_PathStatus::kAbsoluteOutside;
  }
  *relative = path;
  return Kovan_PathStatus::kOk;
}

Kovan_PathStatus WalkComponents(const std::vector<std::string>& components, Kovan_PathKind kind,
                                std::string* out) {
  EnsureCurrentDirectory();
  std::string current = g_uCurrentDirectoryLength > 0 ? g_acCurrentDirectory : ".";
  // Nothing is left to look up for "\", "." or the root itself, so only a request for a folder or
  // for any entry can succeed.
  if (components.empty()) {
    const bool folderWanted = kind == Kovan_PathKind::kExistingFolder || kind == Kovan_PathKind::kAnyExisting;
    if (!folderWanted) {
      return Kovan_PathStatus::kNotFound;
    }
    *out = current;
    return Kovan_PathStatus::kOk;
  }
  // The spelling found on disk is appended, not the one asked for, since the file system may tell
  // letter cases apart. A chosen folder is final: other spellings of it are not tried later.
  for (size_t i = 0; i + 1 < components.size(); ++i) {
    const std::string found = FindEntry(current, components[i], EntryNeed::kFolder);
    if (found.empty()) {
      return Kovan_PathStatus::kNotFound;
    }
    current += "/" + found;
  }
  const std::string& last = components.back();
  std::string found;
  switch (kind) {
    case Kovan_PathKind::kExistingFile:
      found = FindEntry(current, last, EntryNeed::kFile);
      break;
    case Kovan_PathKind::kExistingFolder:
      found = FindEntry(current, last, EntryNeed::kFolder);
      break;
    case Kovan_PathKind::kAnyExisting:
      found = FindEntry(current, last, EntryNeed::kAny);
      break;
    case Kovan_PathKind::kNewFileInExistingFolder:
      // Without this lookup, saving "Save.txt" beside "save.txt" would make a second file that
      // differs only in letter case.
      found = FindEntry(current, last, EntryNeed::kAny);
      if (found.empty()) {
        found = last;
      }
      break;
  }
  if (found.empty()) {
    return Kovan_PathStatus::kNotFound;
  }
  *out = current + "/" + found;
  return Kovan_PathStatus::kOk;
}

Kovan_PathStatus Resolve(const char* path, Kovan_PathKind kind, std::string* out) {
  if (path == nullptr || path[0] == '\0') {
    return Kovan_PathStatus::kEmpty;
  }
  if (strnlen(path, kKovanPlatformPathMax) >= kKovanPlatformPathMax) {
    return Kovan_PathStatus::kTooLong;
  }
  const char* relative = nullptr;
  const Kovan_PathStatus status = FindRelativePart(path, &relative);
  if (status != Kovan_PathStatus::kOk) {
    return status;
  }
  std::vector<std::string> components;
  if (!SplitComponents(relative, &components)) {
    return Kovan_PathStatus::kParentEscape;
  }
  return WalkComponents(components, kind, out);
}

}  // namespace

const char* Kovan_Path_DescribeStatus(Kovan_PathStatus status) {
  switch (status) {
    case Kovan_PathStatus::kOk:
      return "ok";
    case Kovan_PathStatus::kEmpty:
      return "empty path";
    case Kovan_PathStatus::kTooLong:
      return "path too long";
    case Kovan_PathStatus::kParentEscape:
      return "path climbs out of the content root with '..'";
    case Kovan_PathStatus::kAbsoluteOutside:
      return "absolute path outside the content root";
    case Kovan_PathStatus::kDriveOrNetwork:
      return "drive or network path";
    case Kovan_PathStatus::kNotFound:
      return "no such file or folder";
  }
  return "unknown path status";
}

Kovan_PathStatus Kovan_Platform_ResolveContentPath(const char* path, Kovan_PathKind kind, std::string* out) {
  // Resolving into a local string leaves `out` as it was on a refusal; `out` may be null when only
  // the status matters.
  std::string resolved;
  g_eLastPathStatus = Resolve(path, kind, &resolved);
  if (g_eLastPathStatus == Kovan_PathStatus::kOk && out != nullptr) {
    *out = resolved;
  }
  return g_eLastPathStatus;
}

Kovan_PathStatus Kovan_Platform_GetLastPathStatus() { return g_eLastPathStatus; }

void Kovan_Platform_InitCurrentDirectory() {
  // An override is kept. Otherwise each direct call reads the working directory again, and a
  // failed getcwd stores an empty prefix.
  if (!g_bCurrentDirectoryOverridden) {
    char buffer[kKovanPlatformPathMax];
    StorePrefix(getcwd(buffer, sizeof(buffer)) != nullptr ? buffer : "");
  }
  g_bCurrentDirectoryInitialised = true;
}

void Kovan_Platform_SetCurrentDirectory(const char* path) {
  g_bCurrentDirectoryOverridden = path != nullptr && path[0] != '\0';
  StorePrefix(g_bCurrentDirectoryOverridden ? path : "");
  g_bCurrentDirectoryInitialised = g_bCurrentDirectoryOverridden;
}

// Points to the shared buffer, so the text changes when the prefix is next stored; copy it to keep
// it.
const char* Kovan_Platform_GetCurrentDirectory() {
  EnsureCurrentDirectory();
  return g_acCurrentDirectory;
}

// The result points into the caller's own string. With the root "/data", "/data/tex/a.dds" gives
// "tex/a.dds" and "/data" gives an empty string; with the root "/", "/tex" gives "tex", its
// separator being the prefix itself.
const char* Kovan_Platform_StripCurrentDirectory(const char* path) {
  if (path == nullptr) {
    return path;
  }
  const size_t prefix = MatchPrefix(path);
  if (prefix == 0) {
    return path;
  }
  const char* rest = path + prefix;
  return IsSeparator(*rest) ? rest + 1 : rest;
}

std::string Kovan_Platform_GetDocumentsFolder() {
  const char* dataHome = getenv("XDG_DATA_HOME");
  // A relative base directory is ignored.
  if (dataHome != nullptr && dataHome[0] == '/') {
    return dataHome;
  }
  const char* home = getenv("HOME");
  if (home != nullptr && home[0] != '\0') {
    return std::string(home) + "/.local/share";
  }
  passwd entry;
  passwd* found = nullptr;
  char buffer[4096];
  // getpwuid_r returns 0 with a null result when the user has no entry, so both are tested. pw_dir
  // points into `buffer`, hence the copy into a new string.
  if (getpwuid_r(getuid(), &entry, buffer, sizeof(buffer), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr) {
    return std::string(found->pw_dir) + "/.local/share";
  }
  return std::string();
}

void Kovan_Platform_ToNativeSeparators(std::string* path) {
  for (char& c : *path) {
    if (c == '\\') {
      c = '/';
    }
  }
}
