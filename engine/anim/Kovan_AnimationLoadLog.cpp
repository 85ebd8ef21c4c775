/*
 * Builds a prefix naming the file, chunk and offset, then hands it with the caller's arguments to
 * one shared counted log, whose count and quiet state the other functions expose.
 */
#include "engine/anim/Kovan_AnimationLoadLog.h"

#include <cstdio>

#include "engine/app/log/Kovan_CountedLog.h"
#include "engine/files/Kovan_File.h"

namespace {

Kovan_CountedLog g_xLog;

}  // namespace

void Kovan_Animation_LoadLog(int32_t fileIndex, const char* chunkType, int64_t offset, const char* format, ...) {
  // A negative or invalid index makes the prefix say (memory); a prefix over 319 characters is
  // cut.
  const char* file = fileIndex >= 0 && Kovan_File_IsValid(fileIndex) ? Kovan_File_GetName(fileIndex) : nullptr;
  char prefix[320];
  std::snprintf(prefix, sizeof(prefix), "\"%s\": \"%s\" chunk, body offset %lld: ", file != nullptr ? file : "(memory)",
                chunkType, static_cast<long long>(offset));
  va_list arguments;
  va_start(arguments, format);
  g_xLog.Report(prefix, format, arguments);
  va_end(arguments);
}

int32_t Kovan_Animation_GetLoadLogCount() { return g_xLog.GetCount(); }

void Kovan_Animation_ResetLoadLogCount() { g_xLog.ResetCount(); }

void Kovan_Animation_SetLoadLogQuiet(bool quiet) { g_xLog.SetQuiet(quiet); }
