/*
 * Thins out repeated lines: each text is looked up by its full content, with the time of its last
 * print and a count since then. The print function shares one such table across threads under a
 * lock.
 */
#include "engine/app/log/Kovan_RepeatedLines.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

std::optional<std::string> Kovan_RepeatedLines::Pass(const std::string& text, double now) {
  if (m_bEveryLine) return text;
  auto found = m_xSeen.find(text);
  if (found == m_xSeen.end()) {
    // A full table still counts the texts it already holds; entries are not removed.
    if (m_xSeen.size() < kMaxTexts) m_xSeen.emplace(text, Seen{now, 0});
    return text;
  }
  Seen& seen = found->second;
  ++seen.m_iSincePrint;
  const double elapsed = now - seen.m_fPrintedAt;
  // Printed at 100 s and repeated at 110, 130 and 165 s, a text stays silent twice and then ends
  // in " (3 more in 65 s)".
  if (elapsed < kIntervalSeconds) return std::nullopt;
  char count[64];
  std::snprintf(count, sizeof(count), " (%d more in %.0f s)", seen.m_iSincePrint, elapsed);
  seen = Seen{now, 0};
  return text + count;
}

namespace {

bool TracesEveryLine() {
  const char* trace = std::getenv("KOVAN_TRACE_REPEATS");
  return trace != nullptr && std::strcmp(trace, "1") == 0;
}

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void Kovan_Log_PrintRepeated(const char* format, ...) {
  char text[512];
  va_list values;
  va_start(values, format);
  std::vsnprintf(text, sizeof(text), format, values);
  va_end(values);
  static std::mutex s_xLock;
  static Kovan_RepeatedLines s_xLines = [] {
    Kovan_RepeatedLines lines;
    lines.SetEveryLine(TracesEveryLine());
    return lines;
  }();
  // Held over the output too, so that the line and its newline stay together.
  const std::lock_guard<std::mutex> hold(s_xLock);
  if (std::optional<std::string> line = s_xLines.Pass(text, SteadySeconds())) {
    std::fputs(line->c_str(), stdout);
    std::fputc('\n', stdout);
  }
}
