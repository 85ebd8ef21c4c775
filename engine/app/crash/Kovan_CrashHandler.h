#pragma once
// The crash handler: the filter of the program's two structured exception guards (see
// platform/crash/Kovan_CrashSignals.h). When a fault reaches it and no debugger is
// attached it writes one crash-report file (at most one per process) into the dump
// folder, builds the text report (time, exception, address, call stack with source
// lines and function names, registers) in the report buffer, and decides:
//   floating-point invalid operation, overflow and divide by zero: resumed (-1). The
//   faulting instruction then runs again with the exceptions masked, so its destination
//   holds the masked IEEE result (infinity or NaN), not 0.0: which register or memory
//   word an instruction writes is not known here, and a guessed one would corrupt a
//   value that is not the result;
//   any other floating-point exception: the guarded code ends (1);
//   every other fault passes on (0), which ends the process.
// The report of a crash that wrote the file is added to it and printed on standard
// error.

#include <cstdint>

#include "platform/crash/Kovan_CrashRecord.h"

struct Kovan_CrashHandler_ExceptionName {
  uint32_t m_uCode;
  const char* m_pszName;
};
inline constexpr int32_t kKovanCrashExceptionNameCount = 24;
// Code -> name, searched in order, first match.
extern const Kovan_CrashHandler_ExceptionName
    Kovan_CrashHandler_ExceptionNames[kKovanCrashExceptionNameCount];
// The name of a code; null when the table has none.
const char* Kovan_CrashHandler_FindExceptionName(uint32_t code);

// The guards' filter: -1 continue execution, 0 continue search, 1 execute the handler.
int Kovan_CrashHandler_Filter(Kovan_ExceptionPointers* pointers);
// The floating-point part of the decision: -1 (and m_bResumeWithZero set, which asks for
// the resumption above) for invalid
// operation, overflow or divide by zero, 1 for the other IEEE causes, 0 for anything
// that is not a floating-point IEEE exception.
int Kovan_CrashHandler_FloatFilter(Kovan_ExceptionPointers* pointers);
// Writes the crash-report file, named
// "<program>-YYYYMMDD-HHMMSS-ms-<process id>-<thread id>.dmp", into fileName (size
// characters). False, and nothing written, once a dump was attempted in this process,
// or when the name does not fit or the file cannot be written.
bool Kovan_CrashHandler_WriteMinidump(char* fileName, Kovan_ExceptionPointers* pointers, int32_t size);

// Loads the symbols and installs the signal handlers with this filter. Start-up calls
// it before its first guard.
bool Kovan_CrashHandler_Install();
// The folder the file goes to; null or empty: the working directory (the program's
// folder after start-up). At most 767 characters are kept.
void Kovan_CrashHandler_SetDumpFolder(const char* folder);
// The debugger test the filter makes first (tests replace it); null restores the real
// one.
void Kovan_CrashHandler_SetDebuggerProbe(bool (*probe)());
// Allows one more dump and empties the report (tests).
void Kovan_CrashHandler_ResetForTests();
