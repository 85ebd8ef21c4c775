/*
 * Prefixes each audio line and sends it to the installed sink, or to standard output and the
 * console when there is none; a sink replaces both.
 */
#include "engine/audio/Kovan_AudioReport.h"

#include <cstdio>

#include "engine/app/console/Kovan_ConsolePrint.h"

namespace {

Kovan_AudioReportSink g_pfnSink = nullptr;

}  // namespace

void Kovan_Audio_Report(const std::string& line) {
  const std::string text = "audio: " + line;
  if (g_pfnSink != nullptr) {
    g_pfnSink(text);
    return;
  }
  std::printf("%s\n", text.c_str());
  Kovan_Console_PrintfA("%s", text.c_str());
}

void Kovan_Audio_SetReportSink(Kovan_AudioReportSink sink) { g_pfnSink = sink; }
