/*
 * Counts every report and prints it unless the channel is quiet; chunk reports get a prefix and
 * then take the same path, so they count once.
 */
#include "engine/app/log/Kovan_CountedLog.h"

#include <cstdio>

#include "engine/app/console/Kovan_ConsolePrint.h"

void Kovan_CountedLog::Report(const char* prefix, const char* format, va_list arguments) {
  ++m_iCount;
  if (m_bQuiet) return;
  char text[256];
  std::vsnprintf(text, sizeof(text), format, arguments);
  std::fprintf(stderr, "%s%s\n", prefix, text);
  Kovan_Console_PrintfA("%s%s", prefix, text);
}

void Kovan_CountedLog::ReportForChunk(const char* chunkType, const char* format, va_list arguments) {
  // Holds chunk types of up to 53 characters whole; a longer one cuts the end of the prefix.
  char prefix[64];
  std::snprintf(prefix, sizeof(prefix), "\"%s\" chunk: ", chunkType);
  Report(prefix, format, arguments);
}
