#pragma once
// The crash-report file ("minidump"): a file of our own format holding the exception,
// the registers, the raw bytes at the top of the faulting stack, the loaded modules and
// the text report. Written from inside a signal handler, so only open, write, pwrite
// and close are used, with no allocation.
//
// Layout (every number little-endian):
//   header, 16 bytes:  "KVNCRASH" (8 bytes), u32 version (1), u32 dump type (1, the
//                      data-segments kind that was asked for; recorded only)
//   then sections to the end of the file, each:
//                      u32 tag (4 characters in file order), u32 0, u64 body length,
//                      then the body
//   "EXCP" (48 bytes): u32 code, u32 floating-point cause bits, u64 faulting address,
//                      u32 parameter count, i32 signal, u64 parameter 0, u64 parameter 1,
//                      u32 process id, u32 thread id
//   "REGS":            u32 count, then per register 8 bytes of name (upper-case ASCII,
//                      zero-padded) and the u64 value, in Kovan_CrashRegister order
//   "STAK":            u64 address of the first byte (the stack pointer), then the bytes
//                      from there upwards, at most kKovanCrashDumpStackBytes; it stops
//                      early at the first page that cannot be read
//   "MODS":            the text of /proc/self/maps (every mapped file with its address
//                      range), at most kKovanCrashDumpModuleBytes
//   "RPRT":            the text crash report, added after the dump by
//                      Kovan_CrashDump_AppendReport

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/crash/Kovan_CrashRecord.h"

inline constexpr uint32_t kKovanCrashDumpVersion = 1;
inline constexpr size_t kKovanCrashDumpStackBytes = 64 * 1024;
inline constexpr size_t kKovanCrashDumpModuleBytes = 1024 * 1024;

// The section tags, as little-endian words of their four characters.
constexpr uint32_t Kovan_CrashDump_Tag(const char (&name)[5]) {
  return uint32_t(uint8_t(name[0])) | uint32_t(uint8_t(name[1])) << 8 | uint32_t(uint8_t(name[2])) << 16 |
         uint32_t(uint8_t(name[3])) << 24;
}

struct Kovan_CrashDumpInfo {
  const Kovan_ExceptionPointers* m_pxPointers = nullptr;
  uint32_t m_uProcessId = 0;
  uint32_t m_uThreadId = 0;
  uint32_t m_uDumpType = 1;
};

// Creates (or replaces) the file at path and writes every section but the report.
// False when the file cannot be created or a write fails.
bool Kovan_CrashDump_Write(const char* path, const Kovan_CrashDumpInfo& info);
// Adds the "RPRT" section with `length` bytes of text to an existing dump.
bool Kovan_CrashDump_AppendReport(const char* path, const char* text, size_t length);

// Reading a dump back (tools and tests): the body of the first section with this tag in
// the file's bytes. False when the file is not a dump, is cut short, or lacks it.
bool Kovan_CrashDump_FindSection(const std::string& file, uint32_t tag, std::string* body);
