/*
 * Captures return addresses into a heap block and later renders them as text, resolving names only
 * at the rendering step. Capture and formatting both load the symbol tables first; formatting then
 * asks for the symbol process and describes one address at a time, while describing an address
 * does not load the tables itself. The process id is shared atomic state: with any value other
 * than the running process, descriptions come back null.
 */
#include "engine/app/crash/Kovan_CrashStack.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/text/Kovan_Format.h"
#include "platform/crash/Kovan_CrashLines.h"
#include "platform/crash/Kovan_CrashProcess.h"
#include "platform/crash/Kovan_CrashStackWalk.h"
#include "platform/crash/Kovan_CrashSymbols.h"

namespace {

constexpr int32_t kDescriptionSize = 1024;
constexpr int32_t kNoProcess = 0;

std::atomic<Kovan_SymbolProcess> g_iSymbolProcess{kNoProcess};

}  // namespace

Kovan_SymbolProcess Kovan_CrashHandler_GetSymbolProcess() {
  Kovan_SymbolProcess expected = kNoProcess;
  // The exchange succeeds only while no process is set, so an id stored earlier is kept; storing 0
  // brings back the running process at the next call.
  g_iSymbolProcess.compare_exchange_strong(expected,
                                           static_cast<Kovan_SymbolProcess>(Kovan_Crash_GetProcessId()));
  return g_iSymbolProcess.load();
}

void Kovan_CrashHandler_SetSymbolProcess(Kovan_SymbolProcess process) { g_iSymbolProcess.store(process); }

bool Kovan_CrashHandler_InitSymbols() {
  Kovan_Crash_PrepareStackWalk();
  Kovan_CrashLines_Load();
  return Kovan_CrashSymbols_Load();
}

// Must stay out of line: the walk skips one extra frame for this function, and if it were inlined
// that skip would drop a frame of the caller's.
__attribute__((noinline)) Kovan_CrashHandler_Stack* Kovan_CrashHandler_CaptureStack(uint32_t framesToSkip) {
  Kovan_CrashHandler_InitSymbols();
  void* memory = std::malloc(sizeof(Kovan_CrashHandler_Stack));
  if (memory == nullptr) return nullptr;
  Kovan_CrashHandler_Stack* stack = new (memory) Kovan_CrashHandler_Stack();
  // Frame 0 of the walk is this function.
  stack->m_uCount =
      Kovan_Crash_CaptureAddresses(framesToSkip + 1, stack->m_auAddresses, kKovanCrashStackMaxFrames);
  return stack;
}

bool Kovan_CrashHandler_FreeStack(Kovan_CrashHandler_Stack* stack) {
  if (stack == nullptr) return false;
  std::free(stack);
  return true;
}

void Kovan_CrashHandler_FormatStack(const Kovan_CrashHandler_Stack* stack, char* text, int32_t size) {
  if (text == nullptr || size <= 0) return;
  text[0] = '\0';
  if (stack == nullptr || stack->m_uCount == 0) return;
  Kovan_CrashHandler_InitSymbols();
  const Kovan_SymbolProcess process = Kovan_CrashHandler_GetSymbolProcess();
  int32_t used = 0;
  for (uint32_t i = 0; i < stack->m_uCount && i < kKovanCrashStackMaxFrames && used < size - 1; ++i) {
    // When a call is the last instruction of a function, its return address can already belong to
    // the next one, so the lookup uses address - 1 while the printed number stays the captured
    // address.
    const uint64_t address = stack->m_auAddresses[i];
    // A return address points after its call: the call itself is the byte before.
    const char* description = Kovan_CrashHandler_DescribeAddress(process, address - 1);
    used += Kovan_String_Format(text + used, "0x%08p: %s\n", size - used, 1, reinterpret_cast<void*>(address),
                                description != nullptr ? description : "<unknown>");
  }
}

const char* Kovan_CrashHandler_DescribeAddress(Kovan_SymbolProcess process, uint64_t address) {
  static char s_acDescription[kDescriptionSize];
  if (process != static_cast<Kovan_SymbolProcess>(Kovan_Crash_GetProcessId())) return nullptr;
  Kovan_CrashSymbol symbol;
  char file[kDescriptionSize];
  int32_t line = 0;
  // Both lookups must succeed, so a known function without line information also gives null.
  if (!Kovan_CrashSymbols_Find(address, &symbol) ||
      !Kovan_CrashLines_Find(address, file, sizeof(file), &line)) {
    return nullptr;
  }
  char name[kDescriptionSize];
  Kovan_CrashSymbols_Demangle(symbol.m_pszName, name, sizeof(name));
  Kovan_String_Format(s_acDescription, "%s (%s @ %i)", kDescriptionSize, 1, name, file, line);
  return s_acDescription;
}
