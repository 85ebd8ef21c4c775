#pragma once
// Plain-text log files for diagnostics. Log paths are written relative to the log root
// and begin with "logfiles\"; once a log folder is set, that prefix is replaced by the
// folder (and the previous folder of that name can be moved into "logfile_backups").
// The log root is the user's documents folder ($XDG_DATA_HOME, else ~/.local/share);
// '\' in a path is read as '/'. Every failure (no folder, no file) writes nothing and
// reports nothing. Each call opens and closes its file; a path with a ".." component is
// refused, so that no log path can leave the log root.

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr int32_t kKovanLogPathSize = 260;
inline constexpr int32_t kKovanLogMessageSize = 8192;

// Sets the log folder. With backup, an existing folder of that name is first moved to
// "logfile_backups\<folder>_<its modification time>" (blanks as '_', ':' as '-', as in
// logs_Wed_Jan_02_02-03-55_1980). Always true.
bool Kovan_Log_SetFolder(const char* folder, bool backup);
// "logfiles\rest" (any letter case) becomes "<folder>\rest" in out (size characters)
// once a folder is set, and out is returned; any other path is returned unchanged.
const char* Kovan_Log_RemapPath(const char* path, char* out, int32_t size);
// Creates or empties the file and writes its header line
// "Kovan Logfile \"<path>\" - opened <long date> <time>" and an empty line.
bool Kovan_Log_Open(const char* path);
bool Kovan_Log_OpenFile(const char* path);
// Appends "<message>\t(<long date> <time>)" and an empty line. The first write to a
// path in this run opens it afresh with its header. A null path writes nothing.
void Kovan_Log_Write(const char* path, const char* format, ...);
// Appends the formatted text as it is. A null path writes nothing.
void Kovan_Log_Append(const char* path, const char* format, ...);
// Stores two log settings that nothing here reads.
void Kovan_Log_SetLevels(int32_t first, int32_t second);
// Creates the folder part of the path (before its last separator, at most 259
// characters); false without a separator or when the folder cannot be made.
bool Kovan_Log_CreateParentFolder(const char* path);

// The folder that log paths are relative to; null or empty: the documents folder.
void Kovan_Log_SetRoot(const char* folder);
// The real file path of a log path (after remapping); "" when it is refused.
std::string Kovan_Log_ResolvePath(const char* path);
// Forgets the folder, the paths opened in this run and the settings (tests).
void Kovan_Log_Reset();
