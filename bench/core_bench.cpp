// Name hashing and the aligned allocator against the C library.
#include "engine/core/Kovan_Hash.h"
#include "engine/core/Kovan_Memory.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Builds names by formula, so each run hashes the same bytes. As 13 % 12 is 1, a name walks the 12
// characters in order from (i * 7) % 12: name 1 starts at index 7 and reads "/._09a" and so on.
// The start repeats every 12 names, so names 0 and 12 are equal.
std::vector<std::string> MakeNames(size_t length) {
  std::vector<std::string> names;
  for (int i = 0; i < 256; ++i) {
    std::string name;
    for (size_t c = 0; c < length; ++c) name += static_cast<char>("abcXYZ\\/._09"[(i * 7 + c * 13) % 12]);
    names.push_back(name);
  }
  return names;
}

void BM_NameHash(benchmark::State& state) {
  const auto names = MakeNames(static_cast<size_t>(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    // The mask wraps the index at the 256 names, so it must change together with the count in
    // MakeNames.
    benchmark::DoNotOptimize(Kovan_Hash_NameNoCase(names[i++ & 255].c_str()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_NameHash)->Arg(8)->Arg(16)->Arg(32)->Arg(64);

// Holds 64 blocks at once before releasing them in the order they were made, so an allocator
// cannot simply hand the same block back each time. One item is one allocation with its release.
template <typename Alloc, typename Free>
void AllocFreeLoop(benchmark::State& state, Alloc alloc, Free release) {
  const size_t size = static_cast<size_t>(state.range(0));
  std::vector<void*> blocks(64);
  for (auto _ : state) {
    for (auto& block : blocks) block = alloc(size);
    benchmark::DoNotOptimize(blocks.data());
    for (auto* block : blocks) release(block);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 64);
}

void BM_AlignedAlloc16(benchmark::State& state) {
  AllocFreeLoop(state, Kovan_AlignedAlloc16, Kovan_AlignedFree16);
}
void BM_Malloc(benchmark::State& state) { AllocFreeLoop(state, std::malloc, std::free); }
void BM_AlignedAlloc(benchmark::State& state) {
  // aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up to the
  // next 16: 16 stays 16, 17 becomes 32.
  AllocFreeLoop(
      state, [](size_t size) { return std::aligned_alloc(16, (size + 15) & ~size_t{15}); }, std::free);
}
BENCHMARK(BM_AlignedAlloc16)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK(BM_Malloc)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK(BM_AlignedAlloc)->Arg(16)->Arg(256)->Arg(4096);

}  // namespace

BENCHMARK_MAIN();
