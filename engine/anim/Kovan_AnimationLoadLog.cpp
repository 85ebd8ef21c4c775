#include "engine/anim/Kovan_AnimationLoadLog.h"

#include <cstdarg>
#include <cstdio>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/files/Kovan_File.h"

namespace {

int32_t g_iCount = 0;
bool g_bQuiet = false;

}  // namespace

void Kovan_Animation_LoadLog(int32_t fileIndex, const char* chunkType, int64_t offset, const char* format, ...) {
  ++g_iCount;
  if (g_bQuiet) return;
  char text[256];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof(text), format, arguments);
  va_end(arguments);
  const char* file = fileIndex >= 0 && Kovan_File_IsValid(fileIndex) ? Kovan_File_GetName(fileIndex) : nullptr;
  const char* fileName = file != nullptr ? file : "(memory)";
  std::fprintf(stderr, "\"%s\": \"%s\" chunk, body offset %lld: %s\n", fileName, chunkType,
               static_cast<long long>(offset), text);
  Kovan_Console_PrintfA("\"%s\": \"%s\" chunk, body offset %lld: %s", fileName, chunkType,
                        static_cast<long long>(offset), text);
}

int32_t Kovan_Animation_GetLoadLogCount() { return g_iCount; }

void Kovan_Animation_ResetLoadLogCount() { g_iCount = 0; }

void Kovan_Animation_SetLoadLogQuiet(bool quiet) { g_bQuiet = quiet; }
