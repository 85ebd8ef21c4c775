#pragma once
// Stack walks with backtrace(), for the crash path and for captured call stacks.

#include <cstdint>

#include "platform/crash/Kovan_CrashRecord.h"

// The deepest walk kept.
inline constexpr uint32_t kKovanCrashMaxFrames = 64;

// backtrace() loads the unwinder on its first call, which must not first happen inside
// a signal handler: this makes that first call.
void Kovan_Crash_PrepareStackWalk();

// The return addresses of the calling thread, innermost first: frame 0 is the return
// address into the caller of this function, and the first `skip` frames are passed
// over. At most `capacity` (and
// kKovanCrashMaxFrames) are stored; the count stored.
uint32_t Kovan_Crash_CaptureAddresses(uint32_t skip, uint64_t* addresses, uint32_t capacity);

// The stack of a fault, called from its signal handler: the faulting instruction first,
// then the return addresses of its callers. The handler's own frames are left out.
uint32_t Kovan_Crash_WalkFaultStack(const Kovan_CrashContext* context, uint64_t* addresses,
                                    uint32_t capacity);
