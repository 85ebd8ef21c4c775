/*
 * Cuts a path with one forward scan for the last separator, then looks for the dot only behind it,
 * and copies each piece out through a helper that skips null targets.
 */
#include "engine/files/Kovan_Path.h"

#include <cstring>

#include "engine/core/text/Kovan_String.h"

namespace {

void AssignRange(Kovan_String* out, const char* begin, const char* end) {
  if (out != nullptr) {
    out->Assign("");
    out->AppendText(begin, static_cast<int32_t>(end - begin));
  }
}

}  // namespace

bool Kovan_Path_Split(const char* path, Kovan_String* folder, Kovan_String* baseName,
                      Kovan_String* extension) {
  if (path == nullptr || path[0] == '\0') {
    return false;
  }
  const char* end = path + strlen(path);
  const char* separator = nullptr;
  for (const char* cursor = path; cursor < end; ++cursor) {
    if (*cursor == '\\' || *cursor == '/') {
      separator = cursor;
    }
  }
  const char* name = separator != nullptr ? separator + 1 : path;
  // Only a dot in the file name starts an extension, not one in a folder name.
  const char* dot = strrchr(name, '.');
  // "a/b.tar.gz" gives the extension "gz", the base name "b.tar" and the folder "a"; "a/.cfg"
  // gives an empty base name and the extension "cfg".
  AssignRange(extension, dot != nullptr ? dot + 1 : end, end);
  AssignRange(baseName, name, dot != nullptr ? dot : end);
  if (separator != nullptr) {
    AssignRange(folder, path, separator);
  }
  return true;
}
