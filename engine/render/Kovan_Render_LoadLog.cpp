#include "engine/render/Kovan_Render_LoadLog.h"

#include <cstdarg>
#include <cstdio>

#include "engine/app/console/Kovan_ConsolePrint.h"

namespace {

int32_t g_iCount = 0;
bool g_bQuiet = false;

}  // namespace

void Kovan_Render_LoadLog(const char* chunkType, const char* format, ...) {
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

int32_t Kovan_Render_GetLoadLogCount() { return g_iCount; }

void Kovan_Render_ResetLoadLogCount() { g_iCount = 0; }

void Kovan_Render_SetLoadLogQuiet(bool quiet) { g_bQuiet = quiet; }
