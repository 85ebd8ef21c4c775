/*
 * Turns a fault caught by the signal layer into a dump file, a text report and a verdict on how to
 * go on. Install loads the symbols and then registers the filter, which passes the fault on when a
 * debugger is attached or another report is under way. Otherwise it picks the verdict, tries the
 * dump unless the fault is resumed, builds the report and, if the file was written, adds the
 * report to it. Two atomics carry the state between faults: one marks a report in progress, the
 * other a dump still allowed.
 */
#include "engine/app/crash/Kovan_CrashHandler.h"

#include <atomic>

#include "engine/app/crash/Kovan_CrashReport.h"
#include "engine/app/crash/Kovan_CrashStack.h"
#include "engine/core/text/Kovan_Format.h"
#include "platform/crash/Kovan_CrashDump.h"
#include "platform/crash/Kovan_CrashLines.h"
#include "platform/crash/Kovan_CrashProcess.h"
#include "platform/crash/Kovan_CrashSignals.h"
#include "platform/crash/Kovan_CrashStackWalk.h"
#include "platform/crash/Kovan_CrashSymbols.h"

// The count in the header fixes the array size: a new entry needs a higher count, since extra
// entries do not compile and missing ones become code 0 with a null name.
const Kovan_CrashHandler_ExceptionName Kovan_CrashHandler_ExceptionNames[kKovanCrashExceptionNameCount] = {
    {0xC0000005, "Access violation"},
    {0x80000002, "Data misalignment"},
    {0x80000003, "A breakpoint was encountered"},
    {0x80000004, "Single step"},
    {0xC000008C, "Array bounds exceeded"},
    {0xC000008D, "Floating point denormal"},
    {0xC000008E, "Floating point division by zero"},
    {0xC000008F, "Floating point inexact result"},
    {0xC0000090, "Floating point invalid operation"},
    {0xC0000091, "Floating point overflow"},
    {0xC0000092, "Floating point stack overflow or underflow"},
    {0xC0000093, "Floating point underflow"},
    {0xC00002B5, "Floating point multiple Traps"},
    {0xC00002B4, "Floating point multiple Faults"},
    {0xC0000094, "Integer divide by zero"},
    {0xC0000095, "Integer overflow"},
    {0xC0000096, "Priviledged instruction"},
    {0xC0000006, "Page error"},
    {0xC000001D, "Illegal instruction"},
    {0xC0000025, "Non continuable"},
    {0xC00000FD, "Stack overflow"},
    {0xC0000026, "Invalid disposition"},
    {0x80000001, "Guard page"},
    {0xC0000008, "Invalid handle"},
};

namespace {

constexpr int32_t kDumpNameSize = 1024;
constexpr int32_t kDumpFolderSize = 768;
constexpr int32_t kSymbolNameSize = 1024;
constexpr uint32_t kDumpTypeWithDataSegments = 1;

// 1 while a report is being built. A fault in a second thread, or inside the reporting itself,
// finds it set and is passed on instead of writing into the same report.
std::atomic<uint32_t> g_uBusy{0};
std::atomic<bool> g_bDumpPending{true};
char g_acDumpFolder[kDumpFolderSize] = "";
std::atomic<bool (*)()> g_pfnDebuggerProbe{Kovan_Crash_IsTracerAttached};

// Denormal and stack-check codes have names in the table but are not in this set, so FloatFilter
// passes them on with 0.
bool IsFloatIeeeCode(uint32_t code) {
  switch (code) {
    case kKovanException_FloatDivideByZero:
    case kKovanException_FloatInexactResult:
    case kKovanException_FloatInvalidOperation:
    case kKovanException_FloatOverflow:
    case kKovanException_FloatUnderflow:
    case kKovanException_FloatMultipleFaults:
    case kKovanException_FloatMultipleTraps:
      return true;
    default:
      return false;
  }
}

void AppendTime() {
  Kovan_CrashTime now;
  Kovan_Crash_GetTime(false, &now);
  Kovan_CrashHandler_AppendReportFormat("Exception at: %02d/%02d/%d at %02d:%02d:%02d\r\n", now.m_iDay,
                                        now.m_iMonth, now.m_iYear, now.m_iHour, now.m_iMinute, now.m_iSecond);
}

void AppendExceptionCode(const Kovan_ExceptionRecord& record) {
  const char* name = Kovan_CrashHandler_FindExceptionName(record.m_uCode);
  if (name == nullptr) {
    Kovan_CrashHandler_AppendReportFormat("Exception code: 0x%08x\r\n", record.m_uCode);
    return;
  }
  Kovan_CrashHandler_AppendReportFormat("Exception code: %s (%08x): ", name, record.m_uCode);
  // For an access violation the first parameter tells a write (non-zero) from a read (0), and the
  // second is the address touched.
  if (record.m_uCode != kKovanException_AccessViolation) return;
  Kovan_CrashHandler_AppendReport(record.m_auParameters[0] != 0 ? " (Write to address: "
                                                                : " (Read of address: ");
  // At least 8 digits: the whole address of this 64-bit machine when it needs more.
  Kovan_CrashHandler_AppendReportFormat("0x%08llx)\r\n",
                                        static_cast<unsigned long long>(record.m_auParameters[1]));
}

// Prints the real address but looks up the adjusted one: return address 0x401005 is searched as
// 0x401004, so a call that ends a line or a function is not credited to what follows it.
void AppendFrame(uint64_t address, bool isReturnAddress) {
  Kovan_CrashHandler_AppendReportFormat("0x%08llx: ", static_cast<unsigned long long>(address));
  // A return address points after its call: the call is the byte before.
  const uint64_t lookup = isReturnAddress ? address - 1 : address;
  char text[kSymbolNameSize];
  int32_t line = 0;
  if (Kovan_CrashLines_Find(lookup, text, sizeof(text), &line)) {
    Kovan_CrashHandler_AppendReportFormat(" %s(%d)\t", text, line);
  }
  Kovan_CrashSymbol symbol;
  if (Kovan_CrashSymbols_Find(lookup, &symbol)) {
    Kovan_CrashSymbols_Demangle(symbol.m_pszName, text, sizeof(text));
    Kovan_CrashHandler_AppendReport(text);
  }
  Kovan_CrashHandler_AppendReport("\r\n");
}

void AppendStack(const Kovan_CrashContext& context) {
  uint64_t frames[kKovanCrashMaxFrames];
  const uint32_t count = Kovan_Crash_WalkFaultStack(&context, frames, kKovanCrashMaxFrames);
  // Frame 0 is the faulting instruction itself, so its address is looked up unchanged; the later
  // ones are return addresses.
  for (uint32_t i = 0; i < count; ++i) AppendFrame(frames[i], i > 0);
}

void AppendRegisters(const Kovan_CrashContext& context) {
  Kovan_CrashHandler_AppendReport("CPU info:\r\n---------\r\n");
  for (uint32_t i = 0; i < kKovanRegisterCount; ++i) {
    Kovan_CrashHandler_AppendReportFormat("%s = 0x%016llx\r\n", kKovanCrashRegisterNames[i],
                                          static_cast<unsigned long long>(context.m_auRegisters[i]));
  }
  Kovan_CrashHandler_AppendReport("\r\n");
}

void BuildReport(const Kovan_ExceptionPointers& pointers, const char* dumpName) {
  Kovan_CrashHandler_AppendReport(
      "Please 'Cut and Paste' this error report and send it to the relavent programmer. Thanks.\r\n\r\n");
  AppendTime();
  AppendExceptionCode(*pointers.m_pxRecord);
  Kovan_CrashHandler_AppendReportFormat("Exception address: 0x%08llx\r\n\r\n",
                                        static_cast<unsigned long long>(pointers.m_pxRecord->m_uAddress));
  if (dumpName != nullptr) Kovan_CrashHandler_AppendReportFormat("\r\nminidump: \"%s\"\r\n\r\n", dumpName);
  AppendStack(*pointers.m_pxContext);
  AppendRegisters(*pointers.m_pxContext);
}

// The report of the crash that wrote the file goes into it and to standard error.
void PublishReport(const char* dumpName, size_t reportStart) {
  // The buffer keeps the reports of earlier faults, such as resumed floating-point ones, which
  // write no file. If those take 900 characters, reportStart is 900 and just this crash's text is
  // published.
  const char* text = Kovan_CrashHandler_GetReport() + reportStart;
  const size_t length = Kovan_CrashHandler_GetReportLength() - reportStart;
  Kovan_CrashDump_AppendReport(dumpName, text, length);
  Kovan_Crash_WriteToStandardError(text, length);
}

}  // namespace

const char* Kovan_CrashHandler_FindExceptionName(uint32_t code) {
  for (const Kovan_CrashHandler_ExceptionName& entry : Kovan_CrashHandler_ExceptionNames) {
    if (entry.m_uCode == code) return entry.m_pszName;
  }
  return nullptr;
}

int Kovan_CrashHandler_FloatFilter(Kovan_ExceptionPointers* pointers) {
  if (!IsFloatIeeeCode(pointers->m_pxRecord->m_uCode)) return kKovanCrash_ContinueSearch;
  constexpr uint32_t kResumedCauses =
      kKovanFloatCause_Invalid | kKovanFloatCause_Overflow | kKovanFloatCause_DivideByZero;
  // The cause bits decide, not the code: a multiple-fault code with divide by zero among its
  // causes is resumed, while one with only inexact or underflow ends the guarded code.
  if ((pointers->m_pxRecord->m_uFloatCause & kResumedCauses) == 0) return kKovanCrash_ExecuteHandler;
  pointers->m_bResumeWithZero = true;
  return kKovanCrash_ContinueExecution;
}

int Kovan_CrashHandler_Filter(Kovan_ExceptionPointers* pointers) {
  if (pointers == nullptr || pointers->m_pxRecord == nullptr || pointers->m_pxContext == nullptr) {
    return kKovanCrash_ContinueSearch;
  }
  if (g_pfnDebuggerProbe.load()()) return kKovanCrash_ContinueSearch;
  uint32_t idle = 0;
  // Claims the report in one atomic step. Each path after this must reach the store of 0 below, or
  // later faults would go unreported.
  if (!g_uBusy.compare_exchange_strong(idle, 1)) return kKovanCrash_ContinueSearch;
  const int verdict = Kovan_CrashHandler_FloatFilter(pointers);
  char dumpName[kDumpNameSize];
  // A resumed fault must not use up the process's single dump, and the short circuit leaves it for
  // a later crash. The report is still built but stays in the buffer.
  const bool dumpWritten = verdict != kKovanCrash_ContinueExecution &&
                           Kovan_CrashHandler_WriteMinidump(dumpName, pointers, kDumpNameSize);
  // The symbol tables were read at installation: reading them here would allocate.
  const size_t reportStart = Kovan_CrashHandler_GetReportLength();
  BuildReport(*pointers, dumpWritten ? dumpName : nullptr);
  if (dumpWritten) PublishReport(dumpName, reportStart);
  g_uBusy.store(0);
  return verdict;
}

bool Kovan_CrashHandler_WriteMinidump(char* fileName, Kovan_ExceptionPointers* pointers, int32_t size) {
  // The exchange comes last, so bad arguments do not spend the attempt, and of two concurrent
  // callers just one goes on. After it the attempt is spent even if the name or the write fails.
  if (fileName == nullptr || size <= 0 || pointers == nullptr || !g_bDumpPending.exchange(false))
    return false;
  Kovan_CrashTime now;
  Kovan_Crash_GetTime(true, &now);
  char program[256];
  Kovan_Crash_GetProgramName(program, sizeof(program));
  const bool inFolder = g_acDumpFolder[0] != '\0';
  const int32_t length = Kovan_String_Format(
      fileName, "%s%s%s-%04d%02d%02d-%02d%02d%02d-%02d-%ld-%ld.dmp", size, 1, g_acDumpFolder,
      inFolder ? "/" : "", program, now.m_iYear, now.m_iMonth, now.m_iDay, now.m_iHour, now.m_iMinute,
      now.m_iSecond, now.m_iMillisecond, static_cast<int32_t>(Kovan_Crash_GetProcessId()),
      static_cast<int32_t>(Kovan_Crash_GetThreadId()));
  // A 767-character folder, the slash and a 255-character program name already make 1023
  // characters, which is refused here for the filter's 1024-byte buffer.
  if (length >= size - 1) return false;  // cut short: not the name asked for
  Kovan_CrashDumpInfo info;
  info.m_pxPointers = pointers;
  info.m_uProcessId = Kovan_Crash_GetProcessId();
  info.m_uThreadId = Kovan_Crash_GetThreadId();
  info.m_uDumpType = kDumpTypeWithDataSegments;
  return Kovan_CrashDump_Write(fileName, info);
}

bool Kovan_CrashHandler_Install() {
  // The handlers go in last, since the report relies on symbol tables read beforehand.
  Kovan_CrashHandler_InitSymbols();
  Kovan_CrashHandler_GetSymbolProcess();
  return Kovan_Crash_InstallSignalHandlers(Kovan_CrashHandler_Filter);
}

void Kovan_CrashHandler_SetDumpFolder(const char* folder) {
  // The fixed format keeps percent signs in the folder literal. Null becomes an empty folder, for
  // which the writer also leaves out the slash.
  Kovan_String_Format(g_acDumpFolder, "%s", kDumpFolderSize, 1, folder != nullptr ? folder : "");
}

void Kovan_CrashHandler_SetDebuggerProbe(bool (*probe)()) {
  g_pfnDebuggerProbe.store(probe != nullptr ? probe : Kovan_Crash_IsTracerAttached);
}

// The dump folder and the debugger test stay as they were set.
void Kovan_CrashHandler_ResetForTests() {
  g_bDumpPending.store(true);
  g_uBusy.store(0);
  Kovan_CrashHandler_ClearReport();
}
