#include "platform/crash/Kovan_CrashStackWalk.h"

#include <execinfo.h>

#include <algorithm>
#include <iterator>

namespace {

// Walks the calling thread's stack into frames; the count.
uint32_t Walk(void* (&frames)[kKovanCrashMaxFrames * 2]) {
  const int count = backtrace(frames, static_cast<int>(std::size(frames)));
  return count > 0 ? static_cast<uint32_t>(count) : 0;
}

uint32_t CopyFrames(void* const* frames, uint32_t first, uint32_t count, uint64_t* addresses,
                    uint32_t capacity) {
  uint32_t stored = 0;
  for (uint32_t i = first; i < count && stored < capacity; ++i) {
    addresses[stored++] = reinterpret_cast<uint64_t>(frames[i]);
  }
  return stored;
}

}  // namespace

void Kovan_Crash_PrepareStackWalk() {
  void* frames[kKovanCrashMaxFrames * 2];
  Walk(frames);
}

__attribute__((noinline)) uint32_t Kovan_Crash_CaptureAddresses(uint32_t skip, uint64_t* addresses,
                                                                uint32_t capacity) {
  void* frames[kKovanCrashMaxFrames * 2];
  const uint32_t count = Walk(frames);
  // The walk may begin with frames of its own machinery (a sanitizer's wrapper of
  // backtrace): the caller's frame is the one holding this function's return address.
  const void* intoCaller = __builtin_return_address(0);
  uint32_t callerFrame = 0;
  while (callerFrame < count && frames[callerFrame] != intoCaller) ++callerFrame;
  if (callerFrame == count) callerFrame = 1;  // an unwinder that skipped nothing
  const uint32_t first = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{callerFrame} + skip, count));
  return CopyFrames(frames, first, count, addresses, std::min(capacity, kKovanCrashMaxFrames));
}

uint32_t Kovan_Crash_WalkFaultStack(const Kovan_CrashContext* context, uint64_t* addresses,
                                    uint32_t capacity) {
  capacity = std::min(capacity, kKovanCrashMaxFrames);
  if (capacity == 0) return 0;
  const uint64_t faulting = context->m_auRegisters[kKovanReg_Rip];
  void* frames[kKovanCrashMaxFrames * 2];
  const uint32_t count = Walk(frames);
  // The unwinder passes through the signal frame, where it reports the faulting
  // instruction itself: everything before it belongs to the handler.
  for (uint32_t i = 0; i < count; ++i) {
    if (reinterpret_cast<uint64_t>(frames[i]) == faulting)
      return CopyFrames(frames, i, count, addresses, capacity);
  }
  // A fault where the unwinder cannot go on (a jump to a bad address): the faulting
  // instruction alone.
  addresses[0] = faulting;
  return 1;
}
