#pragma once
// Function names for addresses: the program's own symbol table (.symtab, else
// .dynsym, of its file), read once at start-up into a table sorted by address, so that
// a lookup in the crash path is a binary search. Addresses in shared libraries fall
// back to the dynamic linker's exported names.

#include <cstddef>
#include <cstdint>

struct Kovan_CrashSymbol {
  const char* m_pszName = nullptr;  // as stored: mangled for C++ functions
  uint64_t m_uOffset = 0;           // from the start of the function
};

// Reads the symbol table; later calls do nothing. Not for a signal handler.
bool Kovan_CrashSymbols_Load();
// The function holding a run-time address. False when none is known.
bool Kovan_CrashSymbols_Find(uint64_t address, Kovan_CrashSymbol* out);
// The readable form of a symbol name ("Outer::Inner(int)") into out (size bytes,
// always terminated); a name that is not mangled is copied as it is.
void Kovan_CrashSymbols_Demangle(const char* name, char* out, size_t size);
