// The platform side of the crash path: signals described as exception records, the
// bounds-checked reader of the program's own file, the symbol and line tables, and the
// crash-report file format.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/crash/Kovan_CrashDump.h"
#include "platform/crash/Kovan_CrashImage.h"
#include "platform/crash/Kovan_CrashLines.h"
#include "platform/crash/Kovan_CrashSignals.h"
#include "platform/crash/Kovan_CrashSymbols.h"

// Runs the crash-reporting helpers on made-up input; no real signal is raised. Signal cases fill a
// siginfo_t and a ucontext_t by hand and compare the record and registers that come out. The byte
// reader walks a small array, and the symbol and line lookups are asked about a function compiled
// right here. Dump files are strings put together by DumpBytes and Section. The constant below is
// __LINE__ + 1, so the function's definition has to stay on the very next line: even a comment put
// between the two breaks the line check.
constexpr int kKnownFunctionLine = __LINE__ + 1;
__attribute__((noinline)) int CrashPlatformTest_KnownFunction(int value) { return value * 3 + 1; }

namespace {

// One synthetic signal and the record it has to give. A row's expectedAccess is compared just when
// expectedCode is the access violation; elsewhere its 0 is a filler.
struct SignalCase {
  int signal;
  int code;
  // Goes into REG_ERR, where x86 puts the page-fault error code: bit 1 marks a write, bit 4 an
  // instruction fetch. So 0x6 gives access 1, 0x4 gives 0 (a read) and 0x15 gives 8 (execute).
  uint64_t pageFaultError;
  uint64_t faultAddress;
  uint32_t expectedCode;
  uint32_t expectedCause;
  uint64_t expectedAccess;  // parameter 0 of an access violation
};

class CrashSignalDescription : public ::testing::TestWithParam<SignalCase> {};

// Shared by the context's RSP and the stack overflow row, whose fault address is 8 bytes below it.
// Both must use the same value, or that row turns into an ordinary access violation.
constexpr uint64_t kStackPointer = 0x7ffd00100000;

TEST_P(CrashSignalDescription, MapsOntoTheExceptionCodes) {
  const SignalCase& c = GetParam();
  // Zeroed, as is the context below, so that fields the test doesn't set hold no stack garbage.
  siginfo_t info{};
  info.si_signo = c.signal;
  info.si_code = c.code;
  info.si_addr = reinterpret_cast<void*>(c.faultAddress);
  ucontext_t context{};
  context.uc_mcontext.gregs[REG_RIP] = 0x401234;
  // greg_t is signed, hence the casts from the unsigned values.
  context.uc_mcontext.gregs[REG_RSP] = static_cast<greg_t>(kStackPointer);
  context.uc_mcontext.gregs[REG_RAX] = 0x1122334455667788;
  context.uc_mcontext.gregs[REG_ERR] = static_cast<greg_t>(c.pageFaultError);
  Kovan_ExceptionRecord record;
  Kovan_CrashContext registers;
  Kovan_Crash_DescribeSignal(c.signal, &info, &context, &record, &registers);
  EXPECT_EQ(record.m_uCode, c.expectedCode);
  EXPECT_EQ(record.m_uFloatCause, c.expectedCause);
  // The record's address is the instruction pointer, not si_addr. The address that was touched
  // appears as parameter 1 of an access violation.
  EXPECT_EQ(record.m_uAddress, 0x401234u);
  EXPECT_EQ(record.m_iSignal, c.signal);
  EXPECT_EQ(registers.m_auRegisters[kKovanReg_Rax], 0x1122334455667788u);
  EXPECT_EQ(registers.m_auRegisters[kKovanReg_Rsp], kStackPointer);
  // A stack overflow also starts as SIGSEGV but is expected without parameters, so the branch goes
  // by the expected code and not by the signal.
  if (c.expectedCode == kKovanException_AccessViolation) {
    EXPECT_EQ(record.m_uParameterCount, 2u);
    EXPECT_EQ(record.m_auParameters[0], c.expectedAccess);
    EXPECT_EQ(record.m_auParameters[1], c.faultAddress);
  } else {
    EXPECT_EQ(record.m_uParameterCount, 0u);
  }
}

// The first and fourth rows share signal, code and error 0x6; the fault address alone turns the
// fourth into a stack overflow. The SIGFPE rows differ by si_code, and just the floating-point
// ones carry a cause.
INSTANTIATE_TEST_SUITE_P(
    Signals, CrashSignalDescription,
    ::testing::Values(
        SignalCase{SIGSEGV, SEGV_MAPERR, 0x6, 0x10, kKovanException_AccessViolation, 0, 1},
        SignalCase{SIGSEGV, SEGV_MAPERR, 0x4, 0x20, kKovanException_AccessViolation, 0, 0},
        SignalCase{SIGSEGV, SEGV_ACCERR, 0x15, 0x5000, kKovanException_AccessViolation, 0, 8},
        SignalCase{SIGSEGV, SEGV_MAPERR, 0x6, kStackPointer - 8, kKovanException_StackOverflow, 0, 0},
        SignalCase{SIGBUS, BUS_ADRALN, 0, 0, kKovanException_DataMisalignment, 0, 0},
        SignalCase{SIGFPE, FPE_INTDIV, 0, 0, kKovanException_IntegerDivideByZero, 0, 0},
        SignalCase{SIGFPE, FPE_INTOVF, 0, 0, kKovanException_IntegerOverflow, 0, 0},
        SignalCase{SIGFPE, FPE_FLTDIV, 0, 0, kKovanException_FloatDivideByZero, kKovanFloatCause_DivideByZero,
                   0},
        SignalCase{SIGFPE, FPE_FLTOVF, 0, 0, kKovanException_FloatOverflow, kKovanFloatCause_Overflow, 0},
        SignalCase{SIGFPE, FPE_FLTUND, 0, 0, kKovanException_FloatUnderflow, kKovanFloatCause_Underflow, 0},
        SignalCase{SIGFPE, FPE_FLTRES, 0, 0, kKovanException_FloatInexactResult, kKovanFloatCause_Inexact, 0},
        SignalCase{SIGFPE, FPE_FLTINV, 0, 0, kKovanException_FloatInvalidOperation, kKovanFloatCause_Invalid,
                   0},
        SignalCase{SIGILL, ILL_PRVOPC, 0, 0, kKovanException_PrivilegedInstruction, 0, 0},
        SignalCase{SIGILL, ILL_ILLOPN, 0, 0, kKovanException_IllegalInstruction, 0, 0},
        SignalCase{SIGABRT, SI_TKILL, 0, 0, kKovanException_FatalAppExit, 0, 0}));

TEST(CrashBytes, ReadsLittleEndianAndNeverPastTheEnd) {
  // Laid out in reading order: four bytes for U32, three for Uleb, one for Sleb, "hi" with its
  // terminator, then a lone 'x'. That makes 12 bytes.
  const uint8_t bytes[] = {0x78, 0x56, 0x34, 0x12, 0xE5, 0x8E, 0x26, 0x7F, 'h', 'i', 0, 'x'};
  Kovan_CrashBytes reader(bytes, sizeof(bytes));
  EXPECT_EQ(reader.U32(), 0x12345678u);
  // Seven bits per byte, lowest group first: 0x65 + (0x0E << 7) + (0x26 << 14) = 101 + 1792 +
  // 622592.
  EXPECT_EQ(reader.Uleb(), 624485u);
  // 0x7F has no continuation bit, and its seven payload bits are all ones. Bit 6 is the sign, so
  // the value extends to -1.
  EXPECT_EQ(reader.Sleb(), -1);
  EXPECT_STREQ(reader.CString(), "hi");
  EXPECT_TRUE(reader.Ok());
  EXPECT_EQ(reader.CString(), nullptr);  // "x" has no terminator
  EXPECT_FALSE(reader.Ok());
  // A failure sticks: after the unterminated string the reader hands out 0, not the 'x'.
  EXPECT_EQ(reader.U8(), 0u);

  // A reader without data has to fail on the first read instead of following a null pointer.
  Kovan_CrashBytes empty;
  EXPECT_EQ(empty.CString(), nullptr);
  EXPECT_FALSE(empty.Ok());

  // Three bytes are too few for a U32. The result is 0, not a value pieced together from the bytes
  // that are there.
  Kovan_CrashBytes shortRead(bytes, 3);
  EXPECT_EQ(shortRead.U32(), 0u);
  EXPECT_FALSE(shortRead.Ok());
  // 8 + 5 = 13 runs past the 12 bytes, while 8 + 4 = 12 ends exactly at the end and is allowed.
  EXPECT_FALSE(Kovan_CrashBytes(bytes, sizeof(bytes)).Sub(8, 5).Ok());
  EXPECT_TRUE(Kovan_CrashBytes(bytes, sizeof(bytes)).Sub(8, 4).Ok());
}

TEST(CrashSymbols, NameAndLineOfAFunctionOfThisProgram) {
  ASSERT_TRUE(Kovan_CrashSymbols_Load());
  const uint64_t address = reinterpret_cast<uint64_t>(&CrashPlatformTest_KnownFunction);
  Kovan_CrashSymbol symbol;
  // One byte into the function, so the lookup has to find the symbol that contains the address,
  // not one that starts there. The distance comes back as m_uOffset.
  ASSERT_TRUE(Kovan_CrashSymbols_Find(address + 1, &symbol));
  char name[256];
  Kovan_CrashSymbols_Demangle(symbol.m_pszName, name, sizeof(name));
  EXPECT_STREQ(name, "CrashPlatformTest_KnownFunction(int)");
  EXPECT_EQ(symbol.m_uOffset, 1u);

  // The name checks above have already run, so a build without line tables still tests those
  // before it skips.
  if (!Kovan_CrashLines_Load()) GTEST_SKIP() << "this build has no line tables";
  char file[1024];
  int32_t line = 0;
  ASSERT_TRUE(Kovan_CrashLines_Find(address, file, sizeof(file), &line));
  // The directory part depends on how the build names its sources, so the file name is searched
  // for within the path.
  EXPECT_NE(std::strstr(file, "Kovan_CrashPlatform_test.cpp"), nullptr) << file;
  EXPECT_EQ(line, kKnownFunctionLine);
}

TEST(CrashSymbols, UnknownAddressesAndNamesThatAreNotMangled) {
  // The result is ignored: address 0x10 must stay unknown whether or not the tables could be
  // loaded.
  Kovan_CrashSymbols_Load();
  Kovan_CrashSymbol symbol;
  EXPECT_FALSE(Kovan_CrashSymbols_Find(0x10, &symbol));
  char file[64];
  int32_t line = 0;
  EXPECT_FALSE(Kovan_CrashLines_Find(0x10, file, sizeof(file), &line));
  // Room for seven characters and the terminator. A name that isn't mangled is copied as it stands
  // and cut to fit, which leaves "plain_c".
  char name[8];
  Kovan_CrashSymbols_Demangle("plain_c_function", name, sizeof(name));
  EXPECT_STREQ(name, "plain_c");
}

// A dump file's bytes: the header and the given sections.
std::string DumpBytes(const std::string& sections) {
  // The explicit length 16 is needed because the literal holds zero bytes; without it the string
  // would end at the first one, after nine characters.
  return std::string("KVNCRASH\1\0\0\0\1\0\0\0", 16) + sections;
}

// Builds a section as four tag letters, four zero bytes, an eight-byte length and the body. The
// length is passed apart from the body so that a test can claim more than it supplies. The array
// parameter takes a four-letter literal, whose fifth element is the terminator.
std::string Section(const char (&tag)[5], const std::string& body, uint64_t claimedLength) {
  std::string bytes(tag, 4);
  bytes += std::string(4, '\0');
  // Low byte first: 1000 is 0x3E8 and becomes E8 03 followed by six zero bytes.
  for (int i = 0; i < 8; ++i) bytes += static_cast<char>(claimedLength >> (8 * i));
  return bytes + body;
}

TEST(CrashDumpFile, SectionsAreFoundAndBrokenFilesRefused) {
  // RPRT comes second, so finding it means stepping over EXCP by that section's length.
  const std::string file = DumpBytes(Section("EXCP", "abcd", 4) + Section("RPRT", "report", 6));
  std::string body;
  EXPECT_TRUE(Kovan_CrashDump_FindSection(file, Kovan_CrashDump_Tag("RPRT"), &body));
  EXPECT_EQ(body, "report");
  EXPECT_FALSE(Kovan_CrashDump_FindSection(file, Kovan_CrashDump_Tag("MODS"), &body));
  // Claims 1000 bytes with 5 present. The section has to be refused, not shortened to what is
  // there.
  const std::string overlong = DumpBytes(Section("RPRT", "short", 1000));
  EXPECT_FALSE(Kovan_CrashDump_FindSection(overlong, Kovan_CrashDump_Tag("RPRT"), &body));
  // Shorter than the 16-byte header; the next call passes 16 bytes whose content is not the
  // header's.
  EXPECT_FALSE(Kovan_CrashDump_FindSection("KVNCRA", Kovan_CrashDump_Tag("RPRT"), &body));
  EXPECT_FALSE(Kovan_CrashDump_FindSection(std::string(16, 'x'), Kovan_CrashDump_Tag("RPRT"), &body));
}

}  // namespace
