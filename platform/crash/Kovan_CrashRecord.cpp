#include "platform/crash/Kovan_CrashRecord.h"

const char* const kKovanCrashRegisterNames[kKovanRegisterCount] = {
    "RAX", "RBX", "RCX", "RDX", "RSI", "RDI", "RIP", "RSP", "RBP",
    "R8",  "R9",  "R10", "R11", "R12", "R13", "R14", "R15", "EFLAGS"};
