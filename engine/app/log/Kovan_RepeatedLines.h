#pragma once
// Lines a running level would print over and over (a light blinking once a second, a
// state a script polls): the first of each text prints, later ones of the same text are
// counted and print again at most once a minute, with how many came since its last print.
// The program's own lines, so they go to standard output. KOVAN_TRACE_REPEATS=1 prints
// every one as it comes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

class Kovan_RepeatedLines {
 public:
  static constexpr double kIntervalSeconds = 60.0;
  // Texts beyond this many distinct ones are printed every time rather than remembered.
  static constexpr size_t kMaxTexts = 1024;

  // The line to print for `text` coming at `now` (seconds of a steady clock), if any:
  // the text itself the first time (and every time when every line is traced), else,
  // once kIntervalSeconds have passed since its last print, the text followed by
  // " (N more in S s)", N counting this one.
  std::optional<std::string> Pass(const std::string& text, double now);
  void SetEveryLine(bool every) { m_bEveryLine = every; }

 private:
  struct Seen {
    double m_fPrintedAt = 0.0;
    int32_t m_iSincePrint = 0;
  };
  std::unordered_map<std::string, Seen> m_xSeen;
  bool m_bEveryLine = false;
};

// Formats the line (cut at 511 characters) and prints it to standard output as the
// process's one Kovan_RepeatedLines decides. Any thread.
void Kovan_Log_PrintRepeated(const char* format, ...) __attribute__((format(printf, 1, 2)));
