// The sources a fuzz target would otherwise read from the machine, fixed before its first
// input, so that the same inputs reach the same code on every run: the performance
// counter is a fake clock that moves one millisecond at every read (waits return at
// once), the processor count is 1 (job queues and task pools start no workers and run
// their work inline), and the system's entropy source gives a fixed sequence (the
// network challenges draw from it). A target's stdout goes to a file of its own. Every
// target links this unit.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/kernel/Kovan_Thread.h"
#include "platform/kernel/Kovan_Timer.h"

namespace {

int64_t g_iTicks = 0;

bool ReadFakeCounter(int64_t* ticks) {
  g_iTicks += kKovanTimerTicksPerSecond / 1000;
  *ticks = g_iTicks;
  return true;
}

bool WaitNot(int64_t) { return true; }

const Kovan_Timer_Source kFakeClock = {ReadFakeCounter, WaitNot};

// A target's own log lines (the game's, written to stdout in blocks) go to a file of their
// own beside its work folder: in the stream libFuzzer writes to, a block cut mid-line ran
// into its summary line and hid the coverage.
void LogToOwnFile() {
  const char* work = std::getenv("KOVAN_FUZZ_WORK");
  if (work == nullptr || *work == '\0') return;
  const std::string path = std::string(work) + ".stdout";
  if (std::freopen(path.c_str(), "w", stdout) == nullptr)
    std::fprintf(stderr, "fuzz: the target's log \"%s\" cannot be written; it stays on stdout\n", path.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  LogToOwnFile();
  Kovan_Timer_SetSource(&kFakeClock);
  Kovan_Platform_SetProcessorCountOverride(1);
  return 0;
}

// The system's entropy source, replaced for the whole process by a fixed sequence.
extern "C" ssize_t getrandom(void* buffer, size_t length, unsigned int) {
  static uint32_t state = 0x2545F491u;
  auto* bytes = static_cast<uint8_t*>(buffer);
  for (size_t i = 0; i < length; ++i) {
    state = state * 1664525u + 1013904223u;
    bytes[i] = static_cast<uint8_t>(state >> 24);
  }
  return static_cast<ssize_t>(length);
}
