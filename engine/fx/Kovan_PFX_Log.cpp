#include "engine/fx/Kovan_PFX_Log.h"

#include <cstdarg>
#include <cstdio>

#include "engine/app/console/Kovan_ConsolePrint.h"

namespace {

int32_t g_iCount = 0;
bool g_bQuiet = false;

}  // namespace

void Kovan_PFX_Log(const char* format, ...) {
  ++g_iCount;
  if (g_bQuiet) return;
  char text[256];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof(text), format, arguments);
  va_end(arguments);
  std::fprintf(stderr, "PFX: %s\n", text);
  Kovan_Console_PrintfA("PFX: %s", text);
}

int32_t Kovan_PFX_GetLogCount() { return g_iCount; }

void Kovan_PFX_ResetLogCount() { g_iCount = 0; }

void Kovan_PFX_SetLogQuiet(bool quiet) { g_bQuiet = quiet; }
