#pragma once
// Structured exception guards on POSIX signals. A fault (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT) runs a handler on an alternate signal stack, so that even a stack
// overflow is reported. The handler describes the fault as an exception record and asks
// the installed filter of every guard of the faulting thread, innermost first:
//    1 (execute handler): the guard's body is left and Kovan_Crash_RunGuarded returns
//      false;
//   -1 (continue execution): a floating-point operation is run again with its
//      exceptions masked, so it completes with its default result (for any other fault
//      -1 counts as 0);
//    0 (continue search): the next guard outwards is asked.
// When no guard takes the fault the signal's default action ends the process. A thread
// without any guard still gets one filter call, so that its crash is reported too.

#include <csignal>
#include <cstdint>

#include <ucontext.h>

#include "platform/crash/Kovan_CrashRecord.h"

// The filter's verdicts.
inline constexpr int kKovanCrash_ContinueExecution = -1;
inline constexpr int kKovanCrash_ContinueSearch = 0;
inline constexpr int kKovanCrash_ExecuteHandler = 1;

using Kovan_CrashFilter = int (*)(Kovan_ExceptionPointers* pointers);

// Installs the handlers and the calling thread's alternate stack; a later call only
// replaces the filter. False when a handler cannot be installed.
bool Kovan_Crash_InstallSignalHandlers(Kovan_CrashFilter filter);
// Gives the faulting signals their default actions back (tests).
void Kovan_Crash_RemoveSignalHandlers();
// Gives the calling thread an alternate signal stack large enough for the crash path,
// once per thread. Guards call it; false when no stack could be had.
bool Kovan_Crash_EnsureAlternateStack();

// Runs body(data) inside a guard. True when it returned, false when a filter chose to
// execute the handler of this guard.
bool Kovan_Crash_RunGuarded(void (*body)(void*), void* data);
template <typename Body>
bool Kovan_Crash_Guarded(Body&& body) {
  return Kovan_Crash_RunGuarded([](void* context) { (*static_cast<Body*>(context))(); }, &body);
}

// Fills the exception record and registers of a fault from what the signal handler got.
void Kovan_Crash_DescribeSignal(int signal, const siginfo_t* info, const ucontext_t* context,
                                Kovan_ExceptionRecord* record, Kovan_CrashContext* registers);

// True when a tracer (debugger) is attached; safe inside a signal handler.
bool Kovan_Crash_IsTracerAttached();
