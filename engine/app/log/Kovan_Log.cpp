/*
 * Maps log paths to real files and writes headers, stamped messages and plain text to them. A path
 * is first remapped from the log prefix to the current folder, then resolved against the root;
 * both steps read one shared state under its mutex. Stamped writes consult the set of opened paths
 * and start a file afresh on its first use, while plain appends skip that check. The mutex is not
 * recursive and resolving a relative path takes it, so code that holds it must not resolve paths.
 */
#include "engine/app/log/Kovan_Log.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>

#include "engine/app/log/Kovan_LogDate.h"
#include "engine/core/text/Kovan_Format.h"
#include "engine/core/text/Kovan_Text.h"
#include "platform/files/Kovan_PlatformPath.h"

namespace {

constexpr const char kLogPrefix[] = "logfiles\\";
constexpr const char kBackupFolder[] = "logfile_backups";
constexpr size_t kDateTextSize = 99;

struct LogState {
  std::mutex m_xLock;
  // Kept with its trailing backslash, so that remapping only has to join it to the rest of the
  // path.
  char m_acFolder[kKovanLogPathSize] = "";
  bool m_bRemapping = false;
  std::string m_sRoot;
  // The real paths opened in this run: their first write starts them afresh.
  std::set<std::string> m_xOpenedPaths;
  int32_t m_aiLevels[2] = {0, 0};
};
LogState g_xLog;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HasParentComponent(const std::string& path) {
  size_t start = 0;
  // Whole components are compared, so "logs/../a" is caught and "logs/a..b" is not. Only '/'
  // splits here, so separators must be converted before the call.
  while (start <= path.size()) {
    const size_t end = path.find('/', start);
    const std::string component =
        path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (component == "..") return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

std::string Root() {
  std::lock_guard<std::mutex> hold(g_xLog.m_xLock);
  return g_xLog.m_sRoot.empty() ? Kovan_Platform_GetDocumentsFolder() : g_xLog.m_sRoot;
}

// "<long date> <time>" texts of now.
void DateAndTime(char (&date)[kDateTextSize], char (&time)[kDateTextSize]) {
  const std::tm now = Kovan_Log_LocalNow();
  Kovan_Log_FormatLongDate(now, date, sizeof(date));
  Kovan_Log_FormatTime(now, time, sizeof(time));
}

// Opens the real file of a log path; on a missing folder the folder is made once and
// the open tried again.
std::FILE* OpenLogFile(const char* remapped, const char* mode) {
  const std::string file = Kovan_Log_ResolvePath(remapped);
  if (file.empty()) return nullptr;
  std::FILE* stream = std::fopen(file.c_str(), mode);
  // errno must be read right after the failed open. Only one folder level is made, so a path with
  // two missing levels stays unopened.
  if (stream == nullptr && errno == ENOENT && Kovan_Log_CreateParentFolder(remapped)) {
    stream = std::fopen(file.c_str(), mode);
  }
  return stream;
}

// Formats the message (cut and terminated at 8191 characters) and appends it to the
// file of a remapped path: stamped with the date and time, or as it is.
void AppendMessage(const char* remapped, bool stamped, const char* format, va_list values) {
  char message[kKovanLogMessageSize];
  Kovan_String_FormatV(message, format, kKovanLogMessageSize, true, values);
  std::FILE* stream = OpenLogFile(remapped, "a");
  if (stream == nullptr) return;
  if (stamped) {
    char date[kDateTextSize];
    char time[kDateTextSize];
    DateAndTime(date, time);
    std::fprintf(stream, "%s\t(%s %s)\n\n", message, date, time);
  } else {
    // The text is already formatted; fputs keeps a '%' in it from being read as a format again.
    std::fputs(message, stream);
  }
  std::fclose(stream);
}

// True the first time a real path is seen in this run.
bool IsFirstUse(const std::string& file) {
  // Only looks. The path is recorded after its header was written, so that a failed open is tried
  // again by the next write.
  std::lock_guard<std::mutex> hold(g_xLog.m_xLock);
  return g_xLog.m_xOpenedPaths.count(file) == 0;
}

void RememberOpened(const std::string& file) {
  std::lock_guard<std::mutex> hold(g_xLog.m_xLock);
  g_xLog.m_xOpenedPaths.insert(file);
}

// The backup name of a folder changed at `modified`.
std::string BackupName(const char* folder, std::time_t modified) {
  std::tm local{};
  localtime_r(&modified, &local);
  char stamp[64];
  Kovan_Log_FormatBackupStamp(local, stamp, sizeof(stamp));
  return std::string(kBackupFolder) + "\\" + folder + "_" + stamp;
}

void MoveToBackup(const char* folder) {
  const std::string current = Kovan_Log_ResolvePath(folder);
  struct stat status {};
  if (current.empty() || stat(current.c_str(), &status) != 0) return;
  // The result is ignored because the folder may already exist; if it cannot be made, the rename
  // fails and the old folder stays in place.
  mkdir(Kovan_Log_ResolvePath(kBackupFolder).c_str(), 0755);
  const std::string backup = Kovan_Log_ResolvePath(BackupName(folder, status.st_mtime).c_str());
  if (!backup.empty()) std::rename(current.c_str(), backup.c_str());
}

// Creates or empties the file of an already remapped path and writes its header.
bool OpenRemapped(const char* remapped) {
  std::FILE* stream = OpenLogFile(remapped, "w");
  if (stream == nullptr) return false;
  char date[kDateTextSize];
  char time[kDateTextSize];
  DateAndTime(date, time);
  std::fprintf(stream, "Kovan Logfile \"%s\" - opened %s %s\n\n", remapped, date, time);
  std::fclose(stream);
  // Recorded by real path, so that "logfiles\a.txt" and "logfiles/a.txt" count as one file. An
  // explicit open is recorded too, which keeps the next stamped write from emptying the file
  // again.
  RememberOpened(Kovan_Log_ResolvePath(remapped));
  return true;
}

}  // namespace

bool Kovan_Log_SetFolder(const char* folder, bool backup) {
  if (folder == nullptr) folder = "";
  // Must come before the lock is taken: the move resolves paths, and that locks the same mutex.
  if (backup) MoveToBackup(folder);
  std::lock_guard<std::mutex> hold(g_xLog.m_xLock);
  Kovan_String_Format(g_xLog.m_acFolder, "%s\\", kKovanLogPathSize, 1, folder);
  g_xLog.m_bRemapping = true;
  return true;
}

const char* Kovan_Log_RemapPath(const char* path, char* out, int32_t size) {
  constexpr int32_t kPrefixLength = sizeof(kLogPrefix) - 1;
  if (path == nullptr || out == nullptr || size <= 0) return path;
  std::lock_guard<std::mutex> hold(g_xLog.m_xLock);
  // The prefix has 9 characters: the first 8 are compared without case, then the ninth may be
  // either separator. The length is tested before that character is used. With the folder "logs",
  // "LogFiles/ai.txt" becomes "logs\ai.txt".
  const bool prefixed = Kovan_Text_CompareNoCaseN(path, kLogPrefix, kPrefixLength - 1) == 0 &&
                        std::strlen(path) >= static_cast<size_t>(kPrefixLength) &&
                        IsSeparator(path[kPrefixLength - 1]);
  if (!g_xLog.m_bRemapping || !prefixed) return path;
  Kovan_String_Format(out, "%s%s", size, 1, g_xLog.m_acFolder, path + kPrefixLength);
  return out;
}

std::string Kovan_Log_ResolvePath(const char* path) {
  if (path == nullptr || path[0] == '\0') return "";
  std::string file = path;
  // Comes before the parent test, which would not see the ".." in "logs\..\a" otherwise.
  Kovan_Platform_ToNativeSeparators(&file);
  if (HasParentComponent(file)) return "";
  if (file[0] == '/') return file;
  const std::string root = Root();
  // Without a root the path is refused, since joining it to "" would name a file at the top of the
  // file system.
  return root.empty() ? "" : root + "/" + file;
}

bool Kovan_Log_CreateParentFolder(const char* path) {
  if (path == nullptr) return false;
  const char* lastSeparator = nullptr;
  for (const char* c = path; *c != '\0'; ++c) {
    if (IsSeparator(*c)) lastSeparator = c;
  }
  if (lastSeparator == nullptr) return false;
  char parent[kKovanLogPathSize];
  const size_t length = static_cast<size_t>(lastSeparator - path);
  if (length >= sizeof(parent)) return false;
  std::memcpy(parent, path, length);
  parent[length] = '\0';
  const std::string folder = Kovan_Log_ResolvePath(parent);
  // False also when the folder already exists, because mkdir fails then.
  return !folder.empty() && mkdir(folder.c_str(), 0755) == 0;
}

bool Kovan_Log_Open(const char* path) {
  if (path == nullptr) return false;
  char buffer[kKovanLogPathSize];
  return OpenRemapped(Kovan_Log_RemapPath(path, buffer, kKovanLogPathSize));
}

bool Kovan_Log_OpenFile(const char* path) { return Kovan_Log_Open(path); }

void Kovan_Log_Write(const char* path, const char* format, ...) {
  if (path == nullptr) return;
  char buffer[kKovanLogPathSize];
  const char* remapped = Kovan_Log_RemapPath(path, buffer, kKovanLogPathSize);
  // A refused path resolves to "", which is not in the opened set, so it goes to the open, fails
  // there and writes nothing.
  if (IsFirstUse(Kovan_Log_ResolvePath(remapped)) && !OpenRemapped(remapped)) return;
  va_list values;
  va_start(values, format);
  AppendMessage(remapped, true, format, values);
  va_end(values);
}

void Kovan_Log_Append(const char* path, const char* format, ...) {
  if (path == nullptr) return;
  char buffer[kKovanLogPathSize];
  const char* remapped = Kovan_Log_RemapPath(path, buffer, kKovanLogPathSize);
  va_list values;
  va_start(values, format);
  AppendMessage(remapped, false, format, values);
  va_end(values);
}

void Kovan_Log_SetLevels(int32_t first, int32_t second) {
  std::lock_guard<std::mutex> hold(g_xLog.m_xLock);
  g_xLog.m_aiLevels[0] = first;
  g_xLog.m_aiLevels[1] = second;
}

void Kovan_Log_SetRoot(const char* folder) {
  std::lock_guard<std::mutex> hold(g_xLog.m_xLock);
  g_xLog.m_sRoot = folder != nullptr ? folder : "";
}

// Touches no files, but a path written again afterwards counts as a first use, so its file is
// emptied.
void Kovan_Log_Reset() {
  std::lock_guard<std::mutex> hold(g_xLog.m_xLock);
  g_xLog.m_acFolder[0] = '\0';
  g_xLog.m_bRemapping = false;
  g_xLog.m_sRoot.clear();
  g_xLog.m_xOpenedPaths.clear();
  g_xLog.m_aiLevels[0] = g_xLog.m_aiLevels[1] = 0;
}
