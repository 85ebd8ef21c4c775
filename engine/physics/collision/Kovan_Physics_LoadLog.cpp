#include "engine/physics/collision/Kovan_Physics_LoadLog.h"

#include <cstdarg>
#include <cstdio>

#include "engine/app/console/Kovan_ConsolePrint.h"

namespace {

int32_t g_iCount = 0;
bool g_bQuiet = false;

}  // namespace

void Kovan_Physics_LoadLog(const char* chunkType, const char* format, ...) {
  ++g_iCount;
  if (g_bQuiet) return;
  char text[256];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof(text), format, arguments);
  va_end(arguments);
  std::fprintf(stderr, "\"%s\" chunk: %s\n", chunkType, text);
  Kovan_Console_PrintfA("\"%s\" chunk: %s", chunkType, text);
}

int32_t Kovan_Physics_GetLoadLogCount() { return g_iCount; }

void Kovan_Physics_ResetLoadLogCount() { g_iCount = 0; }

void Kovan_Physics_SetLoadLogQuiet(bool quiet) { g_bQuiet = quiet; }
