#include "platform/crash/Kovan_CrashSignals.h"

#include <fcntl.h>
#include <setjmp.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace {

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Room for the crash path: report formatting, the stack walk and name demangling,
// with the extra stack that sanitizer builds need.
constexpr size_t kAlternateStackSize = 512 * 1024;
// A fault this close to the stack pointer is the stack running out: the pages around
// it are the stack's own unless it has reached its end.
constexpr uint64_t kStackOverflowReach = 64 * 1024;
// Page-fault error code bits of x86_64.
constexpr uint64_t kPageFaultWrite = 0x2;
constexpr uint64_t kPageFaultFetch = 0x10;
// MXCSR exception mask bits and the x87 control word's exception masks.
constexpr uint32_t kMxcsrMaskAll = 0x1F80;
constexpr uint16_t kX87MaskAll = 0x3F;

std::atomic<Kovan_CrashFilter> g_pfnFilter{nullptr};

struct Guard {
  sigjmp_buf m_xJump;
  Guard* m_pxOuter = nullptr;
};
thread_local Guard* t_pxInnermostGuard = nullptr;

// The calling thread's alternate stack, released when the thread ends.
class AlternateStack {
 public:
  ~AlternateStack() {
    if (m_pvMemory == nullptr) return;
    stack_t disabled{};
    disabled.ss_flags = SS_DISABLE;
    sigaltstack(&disabled, nullptr);
    munmap(m_pvMemory, kAlternateStackSize);
  }
  bool Ensure() {
    if (m_pvMemory != nullptr) return true;
    void* memory =
        mmap(nullptr, kAlternateStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return false;
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = kAlternateStackSize;
    if (sigaltstack(&stack, nullptr) != 0) {
      munmap(memory, kAlternateStackSize);
      return false;
    }
    m_pvMemory = memory;
    return true;
  }

 private:
  void* m_pvMemory = nullptr;
};
thread_local AlternateStack t_xAlternateStack;

uint32_t FloatCode(int siCode, uint32_t* cause) {
  switch (siCode) {
    case FPE_INTDIV:
      return kKovanException_IntegerDivideByZero;
    case FPE_INTOVF:
      return kKovanException_IntegerOverflow;
    case FPE_FLTDIV:
      *cause = kKovanFloatCause_DivideByZero;
      return kKovanException_FloatDivideByZero;
    case FPE_FLTOVF:
      *cause = kKovanFloatCause_Overflow;
      return kKovanException_FloatOverflow;
    case FPE_FLTUND:
      *cause = kKovanFloatCause_Underflow;
      return kKovanException_FloatUnderflow;
    case FPE_FLTRES:
      *cause = kKovanFloatCause_Inexact;
      return kKovanException_FloatInexactResult;
    case FPE_FLTINV:
      *cause = kKovanFloatCause_Invalid;
      return kKovanException_FloatInvalidOperation;
    case FPE_FLTSUB:
      return kKovanException_ArrayBoundsExceeded;
    default:
      return kKovanException_FloatInvalidOperation;
  }
}

void DescribeAccessFault(const siginfo_t* info, const ucontext_t* context, Kovan_ExceptionRecord* record) {
  const uint64_t address = reinterpret_cast<uint64_t>(info->si_addr);
  const uint64_t stackPointer = static_cast<uint64_t>(context->uc_mcontext.gregs[REG_RSP]);
  const uint64_t distance = address < stackPointer ? stackPointer - address : address - stackPointer;
  const bool nearStack = distance <= kStackOverflowReach;
  if (nearStack) {
    record->m_uCode = kKovanException_StackOverflow;
    return;
  }
  const uint64_t error = static_cast<uint64_t>(context->uc_mcontext.gregs[REG_ERR]);
  record->m_uCode = kKovanException_AccessViolation;
  record->m_uParameterCount = 2;
  record->m_auParameters[0] = (error & kPageFaultFetch) ? 8 : (error & kPageFaultWrite) ? 1 : 0;
  record->m_auParameters[1] = address;
}

void CopyRegisters(const ucontext_t* context, Kovan_CrashContext* registers) {
  static constexpr int kSources[kKovanRegisterCount] = {REG_RAX, REG_RBX, REG_RCX, REG_RDX, REG_RSI, REG_RDI,
                                                        REG_RIP, REG_RSP, REG_RBP, REG_R8,  REG_R9,  REG_R10,
                                                        REG_R11, REG_R12, REG_R13, REG_R14, REG_R15, REG_EFL};
  for (uint32_t i = 0; i < kKovanRegisterCount; ++i) {
    registers->m_auRegisters[i] = static_cast<uint64_t>(context->uc_mcontext.gregs[kSources[i]]);
  }
}

// Runs the faulting floating-point operation again with every exception masked.
void MaskFloatExceptions(ucontext_t* context) {
  if (context->uc_mcontext.fpregs == nullptr) return;
  context->uc_mcontext.fpregs->mxcsr |= kMxcsrMaskAll;
  context->uc_mcontext.fpregs->cwd |= kX87MaskAll;
}

// The signal's default action, taken as soon as the handler returns.
void EndWithDefaultAction(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  raise(signal);
}

void HandleFault(int signal, siginfo_t* info, void* rawContext) {
  ucontext_t* context = static_cast<ucontext_t*>(rawContext);
  Kovan_ExceptionRecord record;
  Kovan_CrashContext registers;
  Kovan_Crash_DescribeSignal(signal, info, context, &record, &registers);
  Kovan_ExceptionPointers pointers{&record, &registers, false};
  const Kovan_CrashFilter filter = g_pfnFilter.load();
  if (filter == nullptr) return EndWithDefaultAction(signal);
  if (t_pxInnermostGuard == nullptr) {
    filter(&pointers);
    return EndWithDefaultAction(signal);
  }
  for (Guard* guard = t_pxInnermostGuard; guard != nullptr; guard = guard->m_pxOuter) {
    pointers.m_bResumeWithZero = false;
    const int verdict = filter(&pointers);
    if (verdict == kKovanCrash_ExecuteHandler) siglongjmp(guard->m_xJump, 1);
    // Only a floating-point fault can be run again; any other would fault once more.
    if (verdict == kKovanCrash_ContinueExecution && signal == SIGFPE) return MaskFloatExceptions(context);
  }
  EndWithDefaultAction(signal);
}

// The number after "TracerPid:" in a status text; 0 when absent.
long ReadTracerPid(const char* status) {
  const char* field = std::strstr(status, "TracerPid:");
  if (field == nullptr) return 0;
  field += std::strlen("TracerPid:");
  while (*field == ' ' || *field == '\t') ++field;
  long pid = 0;
  while (*field >= '0' && *field <= '9') pid = pid * 10 + (*field++ - '0');
  return pid;
}

}  // namespace

bool Kovan_Crash_EnsureAlternateStack() { return t_xAlternateStack.Ensure(); }

bool Kovan_Crash_InstallSignalHandlers(Kovan_CrashFilter filter) {
  g_pfnFilter.store(filter);
  if (!Kovan_Crash_EnsureAlternateStack()) return false;
  struct sigaction action {};
  action.sa_sigaction = HandleFault;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int signal : kFaultSignals) {
    if (sigaction(signal, &action, nullptr) != 0) return false;
  }
  return true;
}

void Kovan_Crash_RemoveSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (int signal : kFaultSignals) sigaction(signal, &action, nullptr);
  g_pfnFilter.store(nullptr);
}

bool Kovan_Crash_RunGuarded(void (*body)(void*), void* data) {
  Kovan_Crash_EnsureAlternateStack();
  Guard guard;
  guard.m_pxOuter = t_pxInnermostGuard;
  t_pxInnermostGuard = &guard;
  if (sigsetjmp(guard.m_xJump, 1) != 0) {
    t_pxInnermostGuard = guard.m_pxOuter;
    return false;
  }
  body(data);
  t_pxInnermostGuard = guard.m_pxOuter;
  return true;
}

void Kovan_Crash_DescribeSignal(int signal, const siginfo_t* info, const ucontext_t* context,
                                Kovan_ExceptionRecord* record, Kovan_CrashContext* registers) {
  *record = Kovan_ExceptionRecord{};
  record->m_iSignal = signal;
  record->m_uAddress = static_cast<uint64_t>(context->uc_mcontext.gregs[REG_RIP]);
  switch (signal) {
    case SIGSEGV:
      DescribeAccessFault(info, context, record);
      break;
    case SIGBUS:
      record->m_uCode = kKovanException_DataMisalignment;
      break;
    case SIGFPE:
      record->m_uCode = FloatCode(info->si_code, &record->m_uFloatCause);
      break;
    case SIGILL:
      record->m_uCode = info->si_code == ILL_PRVOPC ? kKovanException_PrivilegedInstruction
                                                    : kKovanException_IllegalInstruction;
      break;
    default:
      record->m_uCode = kKovanException_FatalAppExit;
      break;
  }
  CopyRegisters(context, registers);
}

bool Kovan_Crash_IsTracerAttached() {
  const int file = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (file < 0) return false;
  char status[4096];
  const ssize_t length = read(file, status, sizeof(status) - 1);
  close(file);
  if (length <= 0) return false;
  status[length] = '\0';
  return ReadTracerPid(status) != 0;
}
