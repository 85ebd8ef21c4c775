#pragma once
// One line of the program's own output for what happens in play (a strike's schedule, the
// damage a blast applies, a prop changing its form), so that a headless run tells it.

#include <cstdarg>
#include <cstdio>

inline void BH_RunReport(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline void BH_RunReport(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vprintf(format, arguments);
  va_end(arguments);
  std::fflush(stdout);
}
