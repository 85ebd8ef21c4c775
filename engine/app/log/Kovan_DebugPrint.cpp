/*
 * Formats debug text on the caller's stack and passes it to one process-wide sink. The sink
 * pointer is atomic and null is replaced when it is set, so printing can call it without a test.
 */
#include "engine/app/log/Kovan_DebugPrint.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "engine/app/log/Kovan_Log.h"
#include "engine/core/text/Kovan_Format.h"

namespace {

void WriteToStandardError(const char* text) { std::fputs(text, stderr); }

std::atomic<Kovan_DebugOutputSink> g_pfnSink{WriteToStandardError};

}  // namespace

void Kovan_DebugPrintf(const char* format, ...) {
  char text[kKovanLogMessageSize];
  va_list values;
  va_start(values, format);
  Kovan_String_FormatV(text, format, kKovanLogMessageSize, true, values);
  va_end(values);
  g_pfnSink.load()(text);
}

void Kovan_Debug_SetOutputSink(Kovan_DebugOutputSink sink) {
  g_pfnSink.store(sink != nullptr ? sink : WriteToStandardError);
}
