// The crash handler: its decisions on hand-made exception records, and real faults in
// child processes that must leave exactly one readable crash-report file.

#include "engine/app/crash/Kovan_CrashHandler.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfenv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/crash/Kovan_CrashReport.h"
#include "engine/app/jobs/Kovan_JobChannel.h"
#include "engine/app/jobs/Kovan_JobQueue.h"
#include "platform/kernel/Kovan_Thread.h"
#include "platform/crash/Kovan_CrashDump.h"
#include "platform/crash/Kovan_CrashLines.h"
#include "platform/crash/Kovan_CrashSignals.h"

namespace fs = std::filesystem;

// Faulting functions with names the report must show. Outside any namespace and never
// inlined, so that each keeps its own frame and symbol.
volatile uintptr_t g_uAddress16 = 0x10;
// The address is read from a volatile variable, so the compiler cannot see a constant invalid
// pointer and change the store. 0x10 lies in the unmapped first page, and the report must show
// this value.
__attribute__((noinline)) void CrashTest_WriteToAddress16() {
  *reinterpret_cast<volatile int*>(g_uAddress16) = 1;
}
// Depth counts up from 0 and does not meet -1 before the stack runs out. Being volatile, the value
// hides this from the compiler.
volatile int g_iRecursionStop = -1;
__attribute__((noinline)) int CrashTest_Recurse(int depth) {
  // Makes each level use at least 512 bytes, so an 8 MiB stack is gone within 16384 calls.
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  if (depth == g_iRecursionStop) return 0;
  // Using frame[0] after the call prevents a tail call, which would turn the recursion into a loop
  // that uses no stack.
  return CrashTest_Recurse(depth + 1) + frame[0];
}
// A job's callback that recurses into itself without end (its record is never null).
__attribute__((noinline)) void CrashTest_OverflowingJob(void* record) {
  volatile char frame[512];
  frame[0] = 1;
  // Gives the recursion a formal way out, so that the compiler cannot treat it as endless.
  if (record == nullptr) return;
  CrashTest_OverflowingJob(record);
  // Work after the call keeps it from becoming a tail call.
  frame[1] = frame[0];
}
__attribute__((noinline)) double CrashTest_Underflow(double tiny) {
  // The volatile copy forces the multiplication to happen at run time. With 1e-300 the product
  // would be 1e-600, far below the smallest double.
  volatile double kept = tiny;
  return kept * kept;
}
__attribute__((noinline)) double CrashTest_DivideByZero(double zero) {
  // Volatile again, so that the division is carried out by the processor and not folded to
  // infinity in advance.
  volatile double kept = zero;
  return 1.0 / kept;
}

namespace {

bool NoDebugger() { return false; }
bool DebuggerAttached() { return true; }

// True when text has the shape of pattern, where '#' stands for any digit.
bool HasShape(const std::string& text, const std::string& pattern) {
  // Equal lengths also make it valid to index pattern with positions of text.
  if (text.size() != pattern.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    // '#' accepts a digit and nothing else; other characters must match exactly. "12:05" has the
    // shape "##:##", "1a:05" does not.
    if (pattern[i] == '#' ? !digit : pattern[i] != text[i]) return false;
  }
  return true;
}

// The line of the report that begins with `start`, without its "\r\n".
std::string LineStartingWith(const std::string& report, const std::string& start) {
  // The leading "\n" ties the match to the start of a line, so the report's very first line is not
  // found.
  const size_t found = report.find(std::string("\n").append(start));
  if (found == std::string::npos) return "";
  const size_t begin = found + 1;
  // Without a closing "\r\n" the length becomes huge and substr stops at the end of the report.
  return report.substr(begin, report.find("\r\n", begin) - begin);
}

// A file that cannot be opened gives an empty string.
std::string ReadWholeFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

class CrashHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kovan_crash_XXXXXX";
    // mkdtemp fills in the X's and creates a new folder, so the dumps a test counts are its own.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    // Clears the report and the one-dump state that an earlier test left in the process.
    Kovan_CrashHandler_ResetForTests();
    Kovan_CrashHandler_SetDumpFolder(folder_.c_str());
    // With a debugger attached the handler writes nothing, so the real probe would make these
    // tests fail when run under one.
    Kovan_CrashHandler_SetDebuggerProbe(NoDebugger);
  }
  void TearDown() override {
    // The handler lets go of the folder before it is deleted below.
    Kovan_CrashHandler_SetDumpFolder(nullptr);
    Kovan_CrashHandler_SetDebuggerProbe(nullptr);
    Kovan_CrashHandler_ResetForTests();
    fs::remove_all(folder_);
  }

  std::vector<fs::path> Dumps() const {
    // Directory order is unspecified, so callers use an element after checking that there is
    // exactly one.
    std::vector<fs::path> dumps;
    for (const auto& entry : fs::directory_iterator(folder_)) dumps.push_back(entry.path());
    return dumps;
  }

  // The text report stored in the only dump of the folder.
  std::string StoredReport() const {
    const std::vector<fs::path> dumps = Dumps();
    // No dump and several dumps both give an empty string, which makes the text checks that follow
    // fail.
    if (dumps.size() != 1) return "";
    std::string report;
    Kovan_CrashDump_FindSection(ReadWholeFile(dumps[0]), Kovan_CrashDump_Tag("RPRT"), &report);
    return report;
  }

  fs::path folder_;
};

// parameter0 is 0 for a read and 1 for a write; address is the memory touched, while m_uAddress is
// the code that touched it.
Kovan_ExceptionRecord AccessViolation(uint64_t parameter0, uint64_t address) {
  Kovan_ExceptionRecord record;
  record.m_uCode = kKovanException_AccessViolation;
  record.m_uAddress = 0x401000;
  record.m_uParameterCount = 2;
  record.m_auParameters[0] = parameter0;
  record.m_auParameters[1] = address;
  return record;
}

int Filter(Kovan_ExceptionRecord record, Kovan_ExceptionPointers* out = nullptr) {
  Kovan_CrashContext context;
  // The report prints the instruction pointer from the context and the exception address from the
  // record, so both get the same value.
  context.m_auRegisters[kKovanReg_Rip] = record.m_uAddress;
  Kovan_ExceptionPointers pointers{&record, &context, false};
  const int verdict = Kovan_CrashHandler_Filter(&pointers);
  // Copies just the flag, since the record and context pointers refer to locals that end with this
  // call.
  if (out != nullptr) out->m_bResumeWithZero = pointers.m_bResumeWithZero;
  return verdict;
}

TEST(CrashHandlerNames, FirstMatchOfTheTableOrNone) {
  EXPECT_STREQ(Kovan_CrashHandler_FindExceptionName(0xC0000005), "Access violation");
  EXPECT_STREQ(Kovan_CrashHandler_FindExceptionName(0xC00002B4), "Floating point multiple Faults");
  EXPECT_STREQ(Kovan_CrashHandler_FindExceptionName(0xC0000008), "Invalid handle");
  // A code without a name gives null, and the report then shows the bare number, as the abort
  // tests check.
  EXPECT_EQ(Kovan_CrashHandler_FindExceptionName(kKovanException_FatalAppExit), nullptr);
}

// In the cases below, -1 comes with resumeWithZero and lets the code go on, 1 leaves the guard,
// and 0 means that the float filter does not decide about the code.
struct FloatCase {
  uint32_t code;
  uint32_t cause;
  int verdict;
  bool resumeWithZero;
};

class CrashHandlerFloat : public ::testing::TestWithParam<FloatCase> {};

TEST_P(CrashHandlerFloat, DecidesByCode) {
  Kovan_ExceptionRecord record;
  record.m_uCode = GetParam().code;
  record.m_uFloatCause = GetParam().cause;
  Kovan_CrashContext context;
  Kovan_ExceptionPointers pointers{&record, &context, false};
  EXPECT_EQ(Kovan_CrashHandler_FloatFilter(&pointers), GetParam().verdict);
  EXPECT_EQ(pointers.m_bResumeWithZero, GetParam().resumeWithZero);
}

// Divide by zero, invalid operation and overflow resume; underflow and inexact do not. The
// denormal code gets 0 like the codes that are not about floats.
INSTANTIATE_TEST_SUITE_P(
    Causes, CrashHandlerFloat,
    ::testing::Values(FloatCase{kKovanException_FloatDivideByZero, kKovanFloatCause_DivideByZero, -1, true},
                      FloatCase{kKovanException_FloatInvalidOperation, kKovanFloatCause_Invalid, -1, true},
                      FloatCase{kKovanException_FloatOverflow, kKovanFloatCause_Overflow, -1, true},
                      FloatCase{kKovanException_FloatUnderflow, kKovanFloatCause_Underflow, 1, false},
                      FloatCase{kKovanException_FloatInexactResult, kKovanFloatCause_Inexact, 1, false},
                      FloatCase{kKovanException_FloatDenormal, 0, 0, false},
                      FloatCase{kKovanException_IntegerDivideByZero, 0, 0, false},
                      FloatCase{kKovanException_AccessViolation, 0, 0, false}));

TEST_F(CrashHandlerTest, AccessViolationWritesOneDumpAndItsReport) {
  EXPECT_EQ(Filter(AccessViolation(1, 0x10)), kKovanCrash_ContinueSearch);
  const std::string report = Kovan_CrashHandler_GetReport();
  EXPECT_NE(report.find("Please 'Cut and Paste' this error report"), std::string::npos);
  EXPECT_NE(report.find("Exception code: Access violation (c0000005):  (Write to address: 0x00000010)\r\n"),
            std::string::npos);
  EXPECT_NE(report.find("Exception address: 0x00401000\r\n\r\n"), std::string::npos);
  EXPECT_TRUE(HasShape(LineStartingWith(report, "Exception at: "), "Exception at: ##/##/#### at ##:##:##"));
  EXPECT_NE(report.find("CPU info:\r\n---------\r\nRAX = 0x0000000000000000\r\n"), std::string::npos);
  EXPECT_NE(report.find("RIP = 0x0000000000401000\r\n"), std::string::npos);

  const std::vector<fs::path> dumps = Dumps();
  ASSERT_EQ(dumps.size(), 1u);
  const std::string name = dumps[0].filename().string();
  // "<program>-YYYYMMDD-HHMMSS-ms-<process id>-<thread id>.dmp"
  std::string ids = "-";
  ids.append(std::to_string(getpid())).append("-").append(std::to_string(gettid())).append(".dmp");
  // 25 is the length of "test_app-" (9) plus "YYYYMMDD-HHMMSS-" (16), so at least one digit of
  // milliseconds must follow.
  ASSERT_GT(name.size(), ids.size() + 25) << name;
  EXPECT_EQ(name.substr(name.size() - ids.size()), ids);
  EXPECT_EQ(name.rfind("test_app-", 0), 0u) << name;
  // From position 9, 17 characters cover date, time and the first millisecond digit; the number of
  // those digits varies.
  EXPECT_TRUE(HasShape(name.substr(9, 17), "########-######-#")) << name;
  EXPECT_NE(report.find(std::string("\r\nminidump: \"").append(dumps[0].string()).append("\"\r\n\r\n")),
            std::string::npos);
  // The stored copy includes the minidump line, so the dump's name has to be in the report before
  // the report goes into the dump.
  EXPECT_EQ(StoredReport(), report);
}

TEST_F(CrashHandlerTest, ReadAndUnnamedCodesHaveTheirOwnLines) {
  Filter(AccessViolation(0, 0x1234));
  Kovan_ExceptionRecord abort;
  abort.m_uCode = kKovanException_FatalAppExit;
  // Both faults are searched in one text, because the second report is appended to the first.
  Filter(abort);
  const std::string report = Kovan_CrashHandler_GetReport();
  EXPECT_NE(report.find("(c0000005):  (Read of address: 0x00001234)\r\n"), std::string::npos);
  EXPECT_NE(report.find("Exception code: 0x40000015\r\n"), std::string::npos);
}

TEST_F(CrashHandlerTest, SecondFaultBuildsASecondReportButNoSecondDump) {
  Filter(AccessViolation(1, 0x10));
  // Marks where the second report begins; the searches below start there so that the first one
  // cannot satisfy them.
  const size_t firstLength = Kovan_CrashHandler_GetReportLength();
  Filter(AccessViolation(0, 0x20));
  EXPECT_GT(Kovan_CrashHandler_GetReportLength(), firstLength);
  const std::string report = Kovan_CrashHandler_GetReport();
  EXPECT_NE(report.find("(Read of address: 0x00000020)", firstLength), std::string::npos);
  EXPECT_EQ(report.find("minidump:", firstLength), std::string::npos);
  EXPECT_EQ(Dumps().size(), 1u);
  // The dump was written at the first fault and is not updated with the second report.
  EXPECT_EQ(StoredReport(), report.substr(0, firstLength));
}

TEST_F(CrashHandlerTest, DebuggerAttachedWritesNothing) {
  Kovan_CrashHandler_SetDebuggerProbe(DebuggerAttached);
  EXPECT_EQ(Filter(AccessViolation(1, 0x10)), kKovanCrash_ContinueSearch);
  EXPECT_EQ(Kovan_CrashHandler_GetReportLength(), 0u);
  EXPECT_TRUE(Dumps().empty());
}

TEST_F(CrashHandlerTest, ResumedFloatExceptionWritesNoDump) {
  Kovan_ExceptionRecord record;
  record.m_uCode = kKovanException_FloatDivideByZero;
  record.m_uFloatCause = kKovanFloatCause_DivideByZero;
  Kovan_ExceptionPointers pointers;
  // The fault is still reported, but since the program continues no dump is written.
  EXPECT_EQ(Filter(record, &pointers), kKovanCrash_ContinueExecution);
  EXPECT_TRUE(pointers.m_bResumeWithZero);
  EXPECT_TRUE(Dumps().empty());
  const std::string report = Kovan_CrashHandler_GetReport();
  EXPECT_NE(report.find("Floating point division by zero (c000008e): "), std::string::npos);
  EXPECT_EQ(report.find("minidump:"), std::string::npos);
}

TEST_F(CrashHandlerTest, UnwritableFolderLeavesNoMinidumpLine) {
  // The subfolder does not exist, and the handler must not create it: the last check would count
  // it as an entry.
  Kovan_CrashHandler_SetDumpFolder((folder_ / "missing").c_str());
  Filter(AccessViolation(1, 0x10));
  EXPECT_EQ(std::string(Kovan_CrashHandler_GetReport()).find("minidump:"), std::string::npos);
  EXPECT_TRUE(Dumps().empty());
}

// --- Real faults in child processes ------------------------------------------------

struct ChildResult {
  bool signalled = false;
  int signal = 0;
  int exitCode = -1;
};

class CrashHandlerChild : public CrashHandlerTest {
 protected:
  // Runs body in a child with the handler installed; how the child ended.
  ChildResult RunChild(void (*body)()) {
    // Text still buffered at the fork would otherwise exist in both processes and could be printed
    // twice.
    std::fflush(nullptr);
    // The child inherits the dump folder set in SetUp, which is how the parent finds the dump
    // afterwards.
    const pid_t child = fork();
    if (child == 0) {
      // Drops the stub, so the child runs with the handler's default probe.
      Kovan_CrashHandler_SetDebuggerProbe(nullptr);
      // _exit skips the exit handlers and buffers copied from the test program. 90 and above mark
      // failures of the set-up, apart from the results of a body.
      if (!Kovan_CrashHandler_Install()) _exit(90);
      body();
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ChildResult result;
    result.signalled = WIFSIGNALED(status);
    // The signal number has a meaning only if a signal ended the child, and the exit code only if
    // it exited by itself.
    result.signal = result.signalled ? WTERMSIG(status) : 0;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
  }
};

// Two nested guards, as the program has around start-up and around its main loop.
void FaultInsideTwoGuards() {
  // One fault passing through two guards must still leave a single dump.
  Kovan_Crash_Guarded([] { Kovan_Crash_Guarded([] { CrashTest_WriteToAddress16(); }); });
}

TEST_F(CrashHandlerChild, AccessViolationEndsTheChildWithOneReadableReport) {
  const ChildResult result = RunChild(FaultInsideTwoGuards);
  EXPECT_TRUE(result.signalled);
  // After reporting, the child still dies of the original signal, so whoever waits for it sees a
  // crash and not a normal exit.
  EXPECT_EQ(result.signal, SIGSEGV);
  ASSERT_EQ(Dumps().size(), 1u);
  const std::string report = StoredReport();
  EXPECT_NE(report.find("Exception code: Access violation (c0000005):  (Write to address: 0x00000010)"),
            std::string::npos);
  EXPECT_NE(report.find("minidump: \""), std::string::npos);
  // The first frame is the faulting function, with its source line.
  const std::string firstFrame = LineStartingWith(report, "0x");
  // Source lines may be unavailable in a build; the frame then has a shorter form, and the checks
  // adapt to it.
  const bool withLines = Kovan_CrashLines_Load();
  if (withLines) {
    EXPECT_NE(firstFrame.find(":  "), std::string::npos) << firstFrame;
    EXPECT_NE(firstFrame.find("Kovan_CrashHandler_test.cpp("), std::string::npos) << firstFrame;
  }
  const std::string function =
      withLines ? ")\tCrashTest_WriteToAddress16()" : ": CrashTest_WriteToAddress16()";
  ASSERT_GE(firstFrame.size(), function.size()) << firstFrame;
  // Compares the end of the line, because the address at its start differs between runs and
  // builds.
  EXPECT_EQ(firstFrame.substr(firstFrame.size() - function.size()), function) << report;
  EXPECT_NE(report.find("FaultInsideTwoGuards"), std::string::npos) << report;

  std::string exception;
  ASSERT_TRUE(
      Kovan_CrashDump_FindSection(ReadWholeFile(Dumps()[0]), Kovan_CrashDump_Tag("EXCP"), &exception));
  ASSERT_EQ(exception.size(), 48u);
  // The section starts with the exception code in little-endian order: 0xC0000005 is stored as 05
  // 00 00 C0.
  EXPECT_EQ(static_cast<uint8_t>(exception[0]), 0x05);
  EXPECT_EQ(static_cast<uint8_t>(exception[3]), 0xC0);
}

void OverflowTheStack() {
  Kovan_Crash_Guarded([] { CrashTest_Recurse(0); });
}

// The handler cannot run on the stack that is used up, so it needs one of its own. The signal is
// SIGSEGV as for a bad address, and the report must tell the two apart by the code c00000fd.
TEST_F(CrashHandlerChild, StackOverflowIsReportedFromTheAlternateStack) {
  const ChildResult result = RunChild(OverflowTheStack);
  EXPECT_TRUE(result.signalled);
  EXPECT_EQ(result.signal, SIGSEGV);
  ASSERT_EQ(Dumps().size(), 1u);
  const std::string report = StoredReport();
  EXPECT_NE(report.find("Exception code: Stack overflow (c00000fd): "), std::string::npos)
      << report.substr(0, 600);
  EXPECT_NE(report.find("CrashTest_Recurse(int)"), std::string::npos);
}

// A job whose callback recurses without end, run by the one worker of a two-processor
// queue; the client waits for it, and the crash ends the process before that returns.
void OverflowInsideAJob() {
  // Set before Init, so that the queue starts with exactly one worker, which the check below
  // confirms.
  Kovan_Platform_SetProcessorCountOverride(2);
  Kovan_JobQueue_Init();
  if (Kovan_JobQueue_GetWorkerCount() != 1) _exit(91);
  Kovan_JobChannel channel(CrashTest_OverflowingJob);
  const int record = 0;
  // The record's address is not null, so the callback does not take its early return.
  if (!channel.Create(1, sizeof(record)) || !channel.Submit(&record)) _exit(92);
  while (channel.GetPending() != 0) Kovan_Thread_Yield();
  // Reached only if the job finishes without a crash; the test prints the exit code, so 91, 92 and
  // 93 tell which step went wrong.
  _exit(93);
}

TEST_F(CrashHandlerChild, StackOverflowInsideAJobWritesOneReportNamingIt) {
  const ChildResult result = RunChild(OverflowInsideAJob);
  EXPECT_TRUE(result.signalled) << result.exitCode;
  EXPECT_EQ(result.signal, SIGSEGV);
  ASSERT_EQ(Dumps().size(), 1u);
  const std::string report = StoredReport();
  EXPECT_NE(report.find("Exception code: Stack overflow (c00000fd): "), std::string::npos)
      << report.substr(0, 600);
  // The fault happens on the worker's thread, so the handler must work there and walk that
  // thread's stack, not the waiting client's.
  EXPECT_NE(report.find("CrashTest_OverflowingJob"), std::string::npos) << report.substr(0, 2000);
}

void UnderflowInsideGuard() {
  // Floating-point exceptions are masked by default, and the product would quietly become 0.
  // Unmasking turns the underflow into a signal.
  feenableexcept(FE_UNDERFLOW);
  // False means that the fault ended the guarded call early; the process itself goes on.
  const bool finished = Kovan_Crash_Guarded([] { CrashTest_Underflow(1e-300); });
  _exit(finished ? 0 : 1);
}

TEST_F(CrashHandlerChild, FloatUnderflowLeavesTheGuard) {
  const ChildResult result = RunChild(UnderflowInsideGuard);
  // 1 comes from the body's own _exit, so the child survived the fault, yet a dump was written.
  EXPECT_EQ(result.exitCode, 1);
  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_NE(StoredReport().find("Floating point underflow (c0000093): "), std::string::npos);
}

void DivideByZeroInsideGuard() {
  // Without this the division would give infinity with no signal, and the handler would not be
  // tested.
  feenableexcept(FE_DIVBYZERO);
  double result = 0.0;
  const bool finished = Kovan_Crash_Guarded([&result] { result = CrashTest_DivideByZero(0.0); });
  // The operation completes with its masked default result and the code goes on.
  _exit(finished && std::isinf(result) ? 0 : 1);
}

// Resumed with the masked IEEE result (infinity here), not 0.0: the handler's note says
// why. This checks that the code goes on, with that result and without a dump.
TEST_F(CrashHandlerChild, FloatDivideByZeroResumesWithTheMaskedResultWithoutDump) {
  const ChildResult result = RunChild(DivideByZeroInsideGuard);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_TRUE(Dumps().empty());
}

// No guard is involved, so the report has to come from what Kovan_CrashHandler_Install set up.
void AbortWithoutGuard() { std::abort(); }

TEST_F(CrashHandlerChild, AbortOutsideAnyGuardIsStillReported) {
  const ChildResult result = RunChild(AbortWithoutGuard);
  EXPECT_TRUE(result.signalled);
  EXPECT_EQ(result.signal, SIGABRT);
  ASSERT_EQ(Dumps().size(), 1u);
  // The abort code has no name in the table, so the line holds just its number.
  EXPECT_NE(StoredReport().find("Exception code: 0x40000015\r\n"), std::string::npos);
}

}  // namespace
