/*
 * Collects crash text in one fixed static buffer; the formatted append expands into a line on the
 * stack first and then goes through the plain append. Text and length change together, so the
 * buffer stays terminated after each append or clear.
 */
#include "engine/app/crash/Kovan_CrashReport.h"

#include <cstdarg>
#include <cstring>

#include "engine/core/text/Kovan_Format.h"

namespace {

constexpr int32_t kFormattedLineSize = 1024;

// Static storage: the report is built inside a signal handler, where nothing may be
// allocated.
char g_acReport[kKovanCrashReportSize];
size_t g_uReportLength = 0;

}  // namespace

void Kovan_CrashHandler_AppendReport(const char* text) {
  if (text == nullptr) return;
  // One byte is kept for the terminator, so the length stops at 32767; from then on room is 0 and
  // appends copy nothing.
  const size_t room = kKovanCrashReportSize - 1 - g_uReportLength;
  const size_t length = strnlen(text, room);
  std::memcpy(g_acReport + g_uReportLength, text, length);
  g_uReportLength += length;
  g_acReport[g_uReportLength] = '\0';
}

void Kovan_CrashHandler_AppendReportFormat(const char* format, ...) {
  char line[kFormattedLineSize];
  va_list values;
  va_start(values, format);
  Kovan_String_FormatV(line, format, kFormattedLineSize, true, values);
  va_end(values);
  Kovan_CrashHandler_AppendReport(line);
}

const char* Kovan_CrashHandler_GetReport() { return g_acReport; }

size_t Kovan_CrashHandler_GetReportLength() { return g_uReportLength; }

void Kovan_CrashHandler_ClearReport() {
  g_uReportLength = 0;
  g_acReport[0] = '\0';
}
