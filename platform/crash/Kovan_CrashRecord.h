#pragma once
// What the crash path knows about one fault: the exception record (a code in the
// numbering that the crash handler's name table uses, the faulting address and the
// access parameters) and the registers of the faulting thread. The signal handlers of
// Kovan_CrashSignals fill them from siginfo_t and ucontext_t; tests build them by hand.

#include <cstdint>

// Exception codes. A signal maps onto the code of the matching fault.
inline constexpr uint32_t kKovanException_AccessViolation = 0xC0000005;
inline constexpr uint32_t kKovanException_DataMisalignment = 0x80000002;
inline constexpr uint32_t kKovanException_Breakpoint = 0x80000003;
inline constexpr uint32_t kKovanException_ArrayBoundsExceeded = 0xC000008C;
inline constexpr uint32_t kKovanException_FloatDenormal = 0xC000008D;
inline constexpr uint32_t kKovanException_FloatDivideByZero = 0xC000008E;
inline constexpr uint32_t kKovanException_FloatInexactResult = 0xC000008F;
inline constexpr uint32_t kKovanException_FloatInvalidOperation = 0xC0000090;
inline constexpr uint32_t kKovanException_FloatOverflow = 0xC0000091;
inline constexpr uint32_t kKovanException_FloatStackCheck = 0xC0000092;
inline constexpr uint32_t kKovanException_FloatUnderflow = 0xC0000093;
inline constexpr uint32_t kKovanException_FloatMultipleFaults = 0xC00002B4;
inline constexpr uint32_t kKovanException_FloatMultipleTraps = 0xC00002B5;
inline constexpr uint32_t kKovanException_IntegerDivideByZero = 0xC0000094;
inline constexpr uint32_t kKovanException_IntegerOverflow = 0xC0000095;
inline constexpr uint32_t kKovanException_PrivilegedInstruction = 0xC0000096;
inline constexpr uint32_t kKovanException_IllegalInstruction = 0xC000001D;
inline constexpr uint32_t kKovanException_StackOverflow = 0xC00000FD;
// abort(): the program asked to end abnormally.
inline constexpr uint32_t kKovanException_FatalAppExit = 0x40000015;

// IEEE cause bits of a floating-point exception.
inline constexpr uint32_t kKovanFloatCause_Inexact = 0x01;
inline constexpr uint32_t kKovanFloatCause_Underflow = 0x02;
inline constexpr uint32_t kKovanFloatCause_Overflow = 0x04;
inline constexpr uint32_t kKovanFloatCause_DivideByZero = 0x08;
inline constexpr uint32_t kKovanFloatCause_Invalid = 0x10;

struct Kovan_ExceptionRecord {
  uint32_t m_uCode = 0;
  uint32_t m_uFloatCause = 0;  // kKovanFloatCause_ bits, for floating-point codes only
  uint64_t m_uAddress = 0;     // the faulting instruction
  // For an access violation: [0] 0 read, 1 write, 8 instruction fetch; [1] the address.
  uint32_t m_uParameterCount = 0;
  uint64_t m_auParameters[2] = {0, 0};
  int32_t m_iSignal = 0;  // the signal that carried the fault, 0 when built by hand
};

// The x86_64 general registers, in the order the crash report prints them.
enum Kovan_CrashRegister : uint32_t {
  kKovanReg_Rax,
  kKovanReg_Rbx,
  kKovanReg_Rcx,
  kKovanReg_Rdx,
  kKovanReg_Rsi,
  kKovanReg_Rdi,
  kKovanReg_Rip,
  kKovanReg_Rsp,
  kKovanReg_Rbp,
  kKovanReg_R8,
  kKovanReg_R9,
  kKovanReg_R10,
  kKovanReg_R11,
  kKovanReg_R12,
  kKovanReg_R13,
  kKovanReg_R14,
  kKovanReg_R15,
  kKovanReg_Eflags,
  kKovanRegisterCount
};

// Upper-case names ("RAX") of the registers, by Kovan_CrashRegister.
extern const char* const kKovanCrashRegisterNames[kKovanRegisterCount];

struct Kovan_CrashContext {
  uint64_t m_auRegisters[kKovanRegisterCount] = {};
};

struct Kovan_ExceptionPointers {
  Kovan_ExceptionRecord* m_pxRecord = nullptr;
  Kovan_CrashContext* m_pxContext = nullptr;
  // Set by a filter that resumes a floating-point exception: the operation's result is
  // to become 0.0.
  bool m_bResumeWithZero = false;
};
