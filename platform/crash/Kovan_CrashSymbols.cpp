/*
 * Builds one sorted table of the program's functions and answers address lookups from it. Loading
 * runs once, keeps only named function entries and sorts them by address, which the binary search
 * relies on. A lookup tries this table first and asks the dynamic linker only on a miss.
 * Demangling is a separate step that writes into the caller's buffer.
 */
#include "platform/crash/Kovan_CrashSymbols.h"

#include <cxxabi.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/crash/Kovan_CrashImage.h"

namespace {

constexpr uint32_t kSymbolEntrySize = 24;
constexpr uint8_t kSymbolTypeFunction = 2;

struct FunctionSymbol {
  uint64_t m_uAddress = 0;  // in the file's address space
  uint64_t m_uSize = 0;
  const char* m_pszName = nullptr;
};

std::vector<FunctionSymbol> g_axFunctions;
std::once_flag g_xLoadOnce;

void ReadTable(const char* tableName) {
  Kovan_CrashBytes table = Kovan_CrashImage_Section(tableName);
  const Kovan_CrashBytes names = Kovan_CrashImage_SectionAt(Kovan_CrashImage_SectionLink(tableName));
  while (table.Ok() && table.Size() - table.Offset() >= kSymbolEntrySize) {
    // The fields are read in their stored order, 4+1+1+2+8+8 = 24 bytes, so both continues below
    // leave the reader at the next entry.
    const uint32_t nameOffset = table.U32();
    const uint8_t info = table.U8();
    table.Skip(1 + 2);  // other, section index
    const uint64_t address = table.U64();
    const uint64_t size = table.U64();
    if ((info & 0xF) != kSymbolTypeFunction || address == 0) continue;
    Kovan_CrashBytes name = names;
    if (!name.Seek(nameOffset)) continue;
    const char* text = name.CString();
    if (text != nullptr && text[0] != '\0') g_axFunctions.push_back({address, size, text});
  }
}

void Load() {
  if (!Kovan_CrashImage_Load()) return;
  ReadTable(".symtab");
  if (g_axFunctions.empty()) ReadTable(".dynsym");
  std::sort(g_axFunctions.begin(), g_axFunctions.end(),
            [](const FunctionSymbol& a, const FunctionSymbol& b) { return a.m_uAddress < b.m_uAddress; });
}

bool FindInProgram(uint64_t address, Kovan_CrashSymbol* out) {
  const uint64_t fileAddress = address - Kovan_CrashImage_LoadBias();
  auto after = std::upper_bound(
      g_axFunctions.begin(), g_axFunctions.end(), fileAddress,
      [](uint64_t value, const FunctionSymbol& symbol) { return value < symbol.m_uAddress; });
  // upper_bound gives the first function that starts after the address, so the one before it is
  // the candidate; at begin() there is none.
  if (after == g_axFunctions.begin()) return false;
  const FunctionSymbol& symbol = *(after - 1);
  // With a start of 0x1000 and a size of 0x20, 0x101F is inside and 0x1020 is not. A function of
  // size 0 matches at its start alone.
  if (fileAddress - symbol.m_uAddress >= std::max<uint64_t>(symbol.m_uSize, 1)) return false;
  out->m_pszName = symbol.m_pszName;
  out->m_uOffset = fileAddress - symbol.m_uAddress;
  return true;
}

bool FindExported(uint64_t address, Kovan_CrashSymbol* out) {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(address), &info) == 0 || info.dli_sname == nullptr) return false;
  out->m_pszName = info.dli_sname;
  out->m_uOffset = address - reinterpret_cast<uint64_t>(info.dli_saddr);
  return true;
}

// Needs a size of at least 1, since size - 1 would wrap at 0; longer text is cut.
void CopyText(const char* text, char* out, size_t size) {
  const size_t length = std::min(std::strlen(text), size - 1);
  std::memcpy(out, text, length);
  out[length] = '\0';
}

}  // namespace

bool Kovan_CrashSymbols_Load() {
  std::call_once(g_xLoadOnce, Load);
  return !g_axFunctions.empty();
}

bool Kovan_CrashSymbols_Find(uint64_t address, Kovan_CrashSymbol* out) {
  return FindInProgram(address, out) || FindExported(address, out);
}

void Kovan_CrashSymbols_Demangle(const char* name, char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  if (name == nullptr) {
    out[0] = '\0';
    return;
  }
  int status = 0;
  char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  CopyText(status == 0 && readable != nullptr ? readable : name, out, size);
  // The demangler allocates its result; on failure this is null, which free accepts.
  std::free(readable);
}
