// Console lookups at 2,000 registered variables: by wide name (narrowing and hashing
// the name each time) and by a name hash computed once, as modules do on hot paths.

#include "engine/app/console/Kovan_Console.h"
#include "engine/app/console/Kovan_ConsoleName.h"
#include "engine/app/console/Kovan_ConsoleVar.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Both benchmarks share one console, filled on the first call to Registry and kept for the rest of
// the run, and step through its entries by name or by stored hash.
constexpr int kEntries = 2000;

struct RegisteredNames {
  std::vector<std::u16string> names;
  std::vector<uint32_t> hashes;
  // Sized up front because the console is given the address of each element, which a growing
  // vector would move.
  std::vector<int32_t> storage = std::vector<int32_t>(kEntries);
};

std::u16string NameOf(int index) {
  // Index 45 gives Bench.Module5.Setting45; the trailing index keeps names unique.
  const std::string narrow = "Bench.Module" + std::to_string(index % 40) + ".Setting" + std::to_string(index);
  return std::u16string(narrow.begin(), narrow.end());
}

RegisteredNames& Registry() {
  // The static initializer runs once, so repeated benchmark runs don't register the names again.
  static RegisteredNames registered = [] {
    RegisteredNames r;
    Kovan_Console_Init();
    for (int i = 0; i < kEntries; ++i) {
      r.names.push_back(NameOf(i));
      r.hashes.push_back(Kovan_Console_HashName(r.names.back().c_str()));
      Kovan_Console_RegisterIntVar(r.names.back().c_str(), &r.storage[i], 0, 100, 0, 0);
    }
    return r;
  }();
  return registered;
}

void BM_FindVarByName(benchmark::State& state) {
  RegisteredNames& registry = Registry();
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Kovan_Console_FindVar(registry.names[next].c_str()));
    // 7 shares no factor with 2000, so every entry is visited before one repeats.
    next = (next + 7) % kEntries;
  }
}
BENCHMARK(BM_FindVarByName);

void BM_FindVarByHash(benchmark::State& state) {
  RegisteredNames& registry = Registry();
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Kovan_Console_FindVarByHash(registry.hashes[next]));
    next = (next + 7) % kEntries;
  }
}
BENCHMARK(BM_FindVarByHash);

}  // namespace

BENCHMARK_MAIN();
