#pragma once
// Splitting paths into folder, base name and extension.

class Kovan_String;

// False for a null or empty path. Else: the extension is the text after the last '.' of
// the file name (cleared when the name has none), the base name the text between the
// last '\' or '/' and that '.', and the folder the text before that separator (left
// untouched when the path has no separator). Each out string may be null.
bool Kovan_Path_Split(const char* path, Kovan_String* folder, Kovan_String* baseName,
                      Kovan_String* extension);
