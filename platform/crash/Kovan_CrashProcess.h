#pragma once
// Facts about the process that the crash path needs, each safe inside a signal
// handler: its id, the program's name and the time of the crash.

#include <cstddef>
#include <cstdint>

struct Kovan_CrashTime {
  int32_t m_iYear = 0;
  int32_t m_iMonth = 0;  // 1..12
  int32_t m_iDay = 0;    // 1..31
  int32_t m_iHour = 0;
  int32_t m_iMinute = 0;
  int32_t m_iSecond = 0;
  int32_t m_iMillisecond = 0;
};

uint32_t Kovan_Crash_GetProcessId();
// The kernel's id of the calling thread, asked afresh (a cached id would be stale in a
// forked child).
uint32_t Kovan_Crash_GetThreadId();
// The name part of the program's file, without folder and extension, into out (size
// bytes, terminated); "unknown" when the file cannot be read.
void Kovan_Crash_GetProgramName(char* out, size_t size);
// Writes text to standard error, all of it unless the stream fails.
void Kovan_Crash_WriteToStandardError(const char* text, size_t length);
// The time now, local or universal.
void Kovan_Crash_GetTime(bool local, Kovan_CrashTime* out);
