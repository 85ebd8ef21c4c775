#pragma once
// Directory listing of content folders.

#include <cstdint>

// Called once per file found, with its full path: the folder as given, then each found
// sub-folder and the file name, joined by '\' as content paths are.
using Kovan_ListFilesCallback = void (*)(const char* path, void* context);

// Calls `callback` for every file (never a folder) of `folder` whose name matches "*" +
// `suffix` (every file when the suffix is null), letter case ignored. With `recursive`
// the sub-folders are searched too, breadth-first. The folder is a content path.
void Kovan_Platform_ListFiles(const char* folder, const char* suffix, Kovan_ListFilesCallback callback,
                              void* context, bool recursive);

// '*' and '?' wildcard match without regard to ASCII letter case.
bool Kovan_Platform_WildcardMatchNoCase(const char* text, const char* pattern);
