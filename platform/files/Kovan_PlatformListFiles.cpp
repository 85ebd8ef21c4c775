#include "platform/files/Kovan_PlatformListFiles.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <cstring>
#include <deque>
#include <string>

#include "platform/files/Kovan_PlatformPath.h"

namespace {

// A folder to search: the path callers see and the real path it resolved to.
struct FolderToList {
  std::string m_sShownPath;
  std::string m_sRealPath;
};

bool IsDotEntry(const char* name) { return strcmp(name, ".") == 0 || strcmp(name, "..") == 0; }

enum class EntryKind { kFolder, kFile, kOther };

// Links to folders are neither searched nor reported, so a link back up the tree cannot
// make the search endless.
EntryKind KindOf(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) {
    return EntryKind::kOther;
  }
  if (S_ISDIR(info.st_mode)) {
    return EntryKind::kFolder;
  }
  if (S_ISLNK(info.st_mode) && (stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode))) {
    return EntryKind::kOther;
  }
  return EntryKind::kFile;
}

// Calls `visit` with each entry name of the folder except "." and "..".
template <typename Visit>
void ForEachEntry(const std::string& realPath, Visit visit) {
  DIR* directory = opendir(realPath.c_str());
  if (directory == nullptr) {
    return;
  }
  while (const dirent* entry = readdir(directory)) {
    if (!IsDotEntry(entry->d_name)) {
      visit(entry->d_name);
    }
  }
  closedir(directory);
}

std::string JoinShown(const std::string& folder, const char* name) {
  if (folder.empty() || folder.back() == '\\' || folder.back() == '/') {
    return folder + name;
  }
  return folder + "\\" + name;
}

}  // namespace

bool Kovan_Platform_WildcardMatchNoCase(const char* text, const char* pattern) {
  return fnmatch(pattern, text, FNM_CASEFOLD | FNM_NOESCAPE) == 0;
}

void Kovan_Platform_ListFiles(const char* folder, const char* suffix, Kovan_ListFilesCallback callback,
                              void* context, bool recursive) {
  if (folder == nullptr || callback == nullptr) {
    return;
  }
  std::string realRoot;
  if (Kovan_Platform_ResolveContentPath(folder, Kovan_PathKind::kExistingFolder, &realRoot) !=
      Kovan_PathStatus::kOk) {
    return;
  }
  const std::string pattern = std::string("*") + (suffix != nullptr ? suffix : "");
  // The list grows at its end while it is walked, so folders come breadth-first.
  std::deque<FolderToList> folders;
  folders.push_back(FolderToList{folder, realRoot});
  for (size_t i = 0; i < folders.size(); ++i) {
    const FolderToList current = folders[i];
    ForEachEntry(current.m_sRealPath, [&](const char* name) {
      const std::string realPath = current.m_sRealPath + "/" + name;
      const EntryKind kind = KindOf(realPath);
      if (kind == EntryKind::kFolder) {
        if (recursive) {
          folders.push_back(FolderToList{JoinShown(current.m_sShownPath, name), realPath});
        }
      } else if (kind == EntryKind::kFile && Kovan_Platform_WildcardMatchNoCase(name, pattern.c_str())) {
        callback(JoinShown(current.m_sShownPath, name).c_str(), context);
      }
    });
  }
}
