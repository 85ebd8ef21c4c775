#pragma once
// A subsystem's report channel for refused input: every report is counted, so tests and
// the loading states can see that something was reported, and printed as one line on
// standard error and the console unless the channel is quiet (tests and fuzz runs that
// feed broken data on purpose). Main thread only, like the loaders that report.

#include <cstdarg>
#include <cstdint>

class Kovan_CountedLog {
 public:
  // Counts the report; unless quiet, prints `prefix` followed by the formatted text
  // (cut at 255 characters).
  void Report(const char* prefix, const char* format, va_list arguments);
  // The same, prefixed with the chunk type the report is about: "<type>" chunk: ...
  void ReportForChunk(const char* chunkType, const char* format, va_list arguments);
  int32_t GetCount() const { return m_iCount; }
  void ResetCount() { m_iCount = 0; }
  void SetQuiet(bool quiet) { m_bQuiet = quiet; }

 private:
  int32_t m_iCount = 0;
  bool m_bQuiet = false;
};
