/*
 * Counts problem lines and passes each to the installed sink or, without one, to stderr and the
 * console.
 */
#include "engine/gui/Kovan_GUIMenuLog.h"

#include <cstdint>
#include <cstdio>

#include "engine/app/console/Kovan_ConsolePrint.h"

namespace {

Kovan_GUIMenu_LogSink g_pfnSink = nullptr;
int32_t g_iCount = 0;

}  // namespace

void Kovan_GUIMenu_Log(const std::string& line) {
  // Counted before the sink is tried, so the total also includes lines that a sink took over.
  ++g_iCount;
  if (g_pfnSink != nullptr) {
    g_pfnSink(line);
    return;
  }
  std::fprintf(stderr, "%s\n", line.c_str());
  Kovan_Console_PrintfA("%s\n", line.c_str());
}

void Kovan_GUIMenu_Inform(const std::string& line) {
  std::printf("%s\n", line.c_str());
  Kovan_Console_PrintfA("%s\n", line.c_str());
}

void Kovan_GUIMenu_SetLogSink(Kovan_GUIMenu_LogSink sink) { g_pfnSink = sink; }
int32_t Kovan_GUIMenu_GetLogCount() { return g_iCount; }
