#pragma once
// The program's own file, mapped read-only once, so that the crash path can read its
// symbol table and line tables without allocating. Also a bounds-checked reader of
// little-endian fields inside such a mapped block: a broken or truncated file makes
// the reader fail, never read past its end.

#include <cstddef>
#include <cstdint>

// A checked little-endian cursor over bytes. Once a read runs past the end every
// later read gives 0 and Ok() is false.
class Kovan_CrashBytes {
 public:
  Kovan_CrashBytes() = default;
  Kovan_CrashBytes(const uint8_t* data, size_t size) : m_pData(data), m_uSize(size) {}

  bool Ok() const { return m_bOk; }
  bool AtEnd() const { return !m_bOk || m_uOffset >= m_uSize; }
  size_t Offset() const { return m_uOffset; }
  size_t Size() const { return m_uSize; }
  // Moves to an absolute offset; false (and failed) beyond the end.
  bool Seek(size_t offset);
  bool Skip(uint64_t count);

  uint8_t U8() { return static_cast<uint8_t>(Unsigned(1)); }
  uint16_t U16() { return static_cast<uint16_t>(Unsigned(2)); }
  uint32_t U32() { return static_cast<uint32_t>(Unsigned(4)); }
  uint64_t U64() { return Unsigned(8); }
  uint64_t Unsigned(uint32_t bytes);
  uint64_t Uleb();
  int64_t Sleb();
  // A terminated text inside the block; null (and failed) when it has no terminator.
  const char* CString();
  // The block of `size` bytes from `offset` inside this one; an empty, failed block
  // when it does not fit.
  Kovan_CrashBytes Sub(uint64_t offset, uint64_t size) const;

 private:
  const uint8_t* m_pData = nullptr;
  size_t m_uSize = 0;
  size_t m_uOffset = 0;
  bool m_bOk = true;
};

// Maps the program's file (/proc/self/exe) once; later calls give the same answer.
// Not for a signal handler: call it at start-up.
bool Kovan_CrashImage_Load();
// The named section of the mapped file (".symtab", ".debug_line"); an empty block
// when the file or the section is missing.
Kovan_CrashBytes Kovan_CrashImage_Section(const char* name);
// The section with this index in the section header table.
Kovan_CrashBytes Kovan_CrashImage_SectionAt(uint32_t index);
// The section header's sh_link of the named section; 0 when missing.
uint32_t Kovan_CrashImage_SectionLink(const char* name);
// What to subtract from a run-time address to get an address of the file.
uint64_t Kovan_CrashImage_LoadBias();
