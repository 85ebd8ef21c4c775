#pragma once
// The crash report: one buffer of narrow text that the crash handler fills by
// appending, and that grows over every report of the process until it is full. An
// append that does not fit is cut to the space left.

#include <cstddef>
#include <cstdint>

inline constexpr int32_t kKovanCrashReportSize = 32768;

// Appends text (null appends nothing).
void Kovan_CrashHandler_AppendReport(const char* text);
// Appends text formatted by the engine's formatter (at most 1024 characters).
void Kovan_CrashHandler_AppendReportFormat(const char* format, ...);
// The report so far, terminated.
const char* Kovan_CrashHandler_GetReport();
// Characters in the report.
size_t Kovan_CrashHandler_GetReportLength();
// Empties the report (tests).
void Kovan_CrashHandler_ClearReport();
