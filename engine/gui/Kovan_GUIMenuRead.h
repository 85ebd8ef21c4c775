#pragma once
// What every menu record reader shares: the stream, the file whose chunk bounds the
// counts it reads, and the first failure. Records carry no length, so after a failure
// nothing more of the page can be read in step: the first failure is kept with the
// object being read and the offset, and every reader stops once it is set.

#include <cstdint>
#include <string>

class Kovan_Stream;

struct Kovan_GUIMenu_ReadContext {
  Kovan_GUIMenu_ReadContext(Kovan_Stream& stream, int32_t fileIndex) : m_xStream(stream), m_iFileIndex(fileIndex) {}

  Kovan_Stream& m_xStream;
  int32_t m_iFileIndex = -1;  // -1: a stream outside a chunk (tests), bounded by kLooseLimit
  bool m_bFailed = false;
  std::string m_sWhat;      // the record that failed
  std::string m_sObject;    // the object being read
  int64_t m_iOffset = 0;    // where it failed, in stream bytes
  int32_t m_iDepth = 0;     // nesting of children lists

  static constexpr uint64_t kLooseLimit = 1u << 20;
  static constexpr int32_t kMaxDepth = 32;

  // Records the first failure; always false so readers can return it.
  bool Fail(const char* what);
  // False (and a failure) when the stream is in error.
  bool Check(const char* what);
  // True when `count` records of at least `bytes` bytes fit in what is left.
  bool Holds(uint64_t count, int64_t bytes, const char* what);
};
