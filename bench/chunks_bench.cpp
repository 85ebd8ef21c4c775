// The chunk walk and the property lookups, the two paths of loading and of game code
// that run most often: chunks per second through the dispatcher for a generated
// 10,000-chunk container with a trivial loader, and lookups per second in a set of
// 5,000 keys, found in the set itself or three parent levels up.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/files/Kovan_File.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "platform/files/Kovan_PlatformPath.h"
#include "tools/chunks/Kovan_ChunkWriter.h"

namespace {

constexpr int32_t kChunkCount = 10000;
constexpr int32_t kKeyCount = 5000;
constexpr int32_t kParentLevels = 3;

// Reads the one word of its body.
bool TrivialLoader(const Kovan_ChunkHeader&, int32_t fileIndex) {
  Kovan_FileInputStream stream(fileIndex);
  uint32_t word = 0;
  stream.ReadUInt32(word);
  benchmark::DoNotOptimize(word);
  return true;
}

// A content root with a container of 10,000 "TEXT" chunks of one word each.
std::string WriteWalkFile() {
  char pattern[] = "/tmp/kovan_chunks_bench_XXXXXX";
  if (mkdtemp(pattern) == nullptr) return std::string();
  Kovan_ChunkWriter chunks;
  for (int32_t i = 0; i < kChunkCount; ++i) {
    Kovan_ByteWriter body;
    body.U32(static_cast<uint32_t>(i));
    chunks.Add("TEXT", 0, {0, 0}, body.Bytes());
  }
  const Kovan_Bytes file = chunks.FinishContainer();
  const std::string root = pattern;
  FILE* out = std::fopen((root + "/walk.kvr").c_str(), "wb");
  if (out == nullptr) return std::string();
  std::fwrite(file.data(), 1, file.size(), out);
  std::fclose(out);
  return root;
}

void BM_ChunkWalk(benchmark::State& state) {
  const std::string root = WriteWalkFile();
  if (root.empty()) {
    state.SkipWithError("cannot write the container");
    return;
  }
  Kovan_Platform_SetCurrentDirectory(root.c_str());
  Kovan_File_Init();
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("TEXT"), TrivialLoader);
  for (auto _ : state) {
    if (!Kovan_Resource_LoadFilePlain("walk.kvr")) state.SkipWithError("load failed");
  }
  state.SetItemsProcessed(state.iterations() * kChunkCount);
  state.counters["chunks"] = kChunkCount;
  Kovan_ChunkTypeTable_Restore();
  Kovan_File_Shutdown();
  Kovan_Platform_SetCurrentDirectory(nullptr);
  std::remove((root + "/walk.kvr").c_str());
  std::remove(root.c_str());
}
BENCHMARK(BM_ChunkWalk)->Unit(benchmark::kMillisecond);

// A chain of sets; the 5,000 keys live in the root, and the leaf is `levels` below it.
struct PropertyScene {
  explicit PropertyScene(int32_t levels) : m_axSets(static_cast<size_t>(levels) + 1) {
    std::mt19937 random(0x5EED2026);
    for (int32_t i = 0; i < kKeyCount; ++i) {
      Kovan_PropertyEntry entry;
      entry.m_uKey = random();
      entry.m_xValue = Kovan_PropertyVariant::FromInt(i);
      m_axSets[0].InsertEntry(entry);
      m_auKeys.push_back(entry.m_uKey);
    }
    for (size_t level = 1; level < m_axSets.size(); ++level) m_axSets[level].SetParent(&m_axSets[level - 1]);
  }
  const Kovan_PropertySet& Leaf() const { return m_axSets.back(); }
  std::vector<Kovan_PropertySet> m_axSets;
  std::vector<uint32_t> m_auKeys;
};

void BM_PropertyLookup(benchmark::State& state) {
  const PropertyScene scene(static_cast<int32_t>(state.range(0)));
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(scene.Leaf().GetInt(scene.m_auKeys[next], -1));
    next = next + 1 < scene.m_auKeys.size() ? next + 1 : 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["keys"] = kKeyCount;
}
BENCHMARK(BM_PropertyLookup)->Arg(0)->Arg(kParentLevels);

}  // namespace

BENCHMARK_MAIN();
