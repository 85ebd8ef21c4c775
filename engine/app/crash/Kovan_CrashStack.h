#pragma once
// Call stacks on demand: capture the return addresses of the calling thread, turn them
// into text with function names and source lines, and describe single addresses. The
// names and lines come from the program's own symbol and line tables.

#include <cstdint>

inline constexpr uint32_t kKovanCrashStackMaxFrames = 32;

// The process whose symbols are read: a process id. Only the running process can be
// described.
using Kovan_SymbolProcess = int32_t;

// A captured stack, from the process heap (Kovan_CrashHandler_FreeStack releases it).
struct Kovan_CrashHandler_Stack {
  uint32_t m_uCount = 0;
  uint64_t m_auAddresses[kKovanCrashStackMaxFrames] = {};
};

// The running process unless another was set.
Kovan_SymbolProcess Kovan_CrashHandler_GetSymbolProcess();
void Kovan_CrashHandler_SetSymbolProcess(Kovan_SymbolProcess process);

// The return addresses of the caller's stack, the caller's own first; the first `skip`
// frames above it are passed over; at most 32. Null when no memory is left.
Kovan_CrashHandler_Stack* Kovan_CrashHandler_CaptureStack(uint32_t framesToSkip);
// False for null.
bool Kovan_CrashHandler_FreeStack(Kovan_CrashHandler_Stack* stack);
// One line "0x<address>: <description>\n" per frame into text (size characters, always
// terminated; lines that do not fit are cut), "<unknown>" for an address that cannot be
// described. Empty text for a null or empty stack.
void Kovan_CrashHandler_FormatStack(const Kovan_CrashHandler_Stack* stack, char* text, int32_t size);
// "function (file @ line)" in a static buffer of 1024 characters (each call replaces
// it); null when the symbol or the line is unknown or the process is not this one.
const char* Kovan_CrashHandler_DescribeAddress(Kovan_SymbolProcess process, uint64_t address);
// Loads the symbol and line tables once; false when the program has no symbols.
bool Kovan_CrashHandler_InitSymbols();
