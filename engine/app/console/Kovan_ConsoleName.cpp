/*
 * Reduces wide and narrow names to one narrow form in same-size buffers before hashing, so that
 * both spellings of a name give the same key.
 */
#include "engine/app/console/Kovan_ConsoleName.h"

#include "engine/core/Kovan_Hash.h"
#include "engine/core/text/Kovan_Format.h"

namespace {
// Counts the terminator, so names that differ only after character 127 share a key.
constexpr int32_t kNarrowNameSize = 128;
}

uint32_t Kovan_Console_HashName(const char16_t* name) {
  if (name == nullptr) return 0;
  char narrow[kNarrowNameSize];
  Kovan_String_Format(narrow, "%S", kNarrowNameSize, true, name);
  return Kovan_Hash_NameNoCase(narrow);
}

uint32_t Kovan_Console_HashNameA(const char* name) {
  if (name == nullptr) return 0;
  char narrow[kNarrowNameSize];
  Kovan_String_Format(narrow, "%s", kNarrowNameSize, true, name);
  return Kovan_Hash_NameNoCase(narrow);
}
