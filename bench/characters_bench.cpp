// The characters' lookups, each beside a baseline doing the same work.
//
// BM_StanceSearch: the stance graph's path search from stance 3 to each of the 36 stances
// of a graph of 52 edges (a chain of 35 with 17 shortcuts), against
// BM_StanceSearch_PriorityQueue, a std::priority_queue Dijkstra over the same edges.
// BM_AnimSetTwoWordPrefix: a base animation set read for "Crouch:Rifle" (every role and
// list through the prefix fallbacks; only ":Posture" and one list exist, under the
// shorter prefixes), against BM_AnimSet_DirectLookups, as many property lookups of keys
// that exist.
#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <queue>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "game/characters/BH_CharacterAnimSet.h"
#include "game/characters/BH_StanceGraph.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"

namespace {

constexpr uint32_t kStances = 36;

struct Edge {
  uint32_t m_uFrom, m_uTo;
  float m_fCost;
};

std::vector<Edge> MakeEdges() {
  std::vector<Edge> edges;
  for (uint32_t i = 0; i + 1 < kStances; ++i) edges.push_back({i, i + 1, 1.0f});
  for (uint32_t i = 0; edges.size() < 52; i += 2) edges.push_back({i, (i + 5) % kStances, 2.5f});
  return edges;
}

class BenchGraph : public BH_StanceGraph, public BH_StanceOwner {
 public:
  BenchGraph() : BH_StanceGraph(this) {
    for (const Edge& edge : MakeEdges()) m_xEdges[{edge.m_uFrom, edge.m_uTo}] = BH_StanceEdge{edge.m_fCost, 0.2f};
    for (uint32_t from = 0; from < kStances; ++from) {
      for (uint32_t to = 0; to < kStances; ++to) {
        auto found = m_xEdges.find({from, to});
        m_apxTable[from][to] = found != m_xEdges.end() ? &found->second : nullptr;
      }
    }
  }
  const BH_StanceEdge* GetEdge(uint32_t from, uint32_t to) const override {
    return from < kStances && to < kStances ? m_apxTable[from][to] : nullptr;
  }
  const BH_StanceAnimation* GetStanceAnimation(uint32_t) const override { return nullptr; }
  uint32_t GetStanceCount() const override { return kStances; }
  void SetPostureBlend(float, bool) override {}
  void SetTurnToAim(bool) override {}
  Kovan_Vector3 GetLocalFacing() const override { return {0, 0, 1}; }
  bool StartClientMove(const uint8_t*, uint32_t) override { return false; }
  uint32_t GetGuid() const override { return 1; }

 private:
  std::map<std::pair<uint32_t, uint32_t>, BH_StanceEdge> m_xEdges;
  const BH_StanceEdge* m_apxTable[kStances][kStances] = {};
};

void BM_StanceSearch(benchmark::State& state) {
  BenchGraph graph;
  uint32_t path[kBHMostPathSteps];
  for (auto _ : state) {
    for (uint32_t to = 0; to < kStances; ++to) {
      uint32_t length = 0;
      benchmark::DoNotOptimize(graph.FindPath(kBHStanceIdle, to, path, &length));
      benchmark::DoNotOptimize(length);
    }
  }
}
BENCHMARK(BM_StanceSearch);

void BM_StanceSearch_PriorityQueue(benchmark::State& state) {
  std::vector<std::vector<std::pair<uint32_t, float>>> out(kStances);
  for (const Edge& edge : MakeEdges()) out[edge.m_uFrom].push_back({edge.m_uTo, edge.m_fCost});
  for (auto _ : state) {
    for (uint32_t to = 0; to < kStances; ++to) {
      std::vector<float> cost(kStances, 1e30f);
      std::vector<int32_t> parent(kStances, -1);
      using Item = std::pair<float, uint32_t>;
      std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
      cost[kBHStanceIdle] = 0.0f;
      open.push({0.0f, kBHStanceIdle});
      while (!open.empty()) {
        const auto [at, node] = open.top();
        open.pop();
        if (at > cost[node] || node == to) continue;
        for (const auto& [next, step] : out[node]) {
          if (at + step < cost[next]) {
            cost[next] = at + step;
            parent[next] = static_cast<int32_t>(node);
            open.push({cost[next], next});
          }
        }
      }
      benchmark::DoNotOptimize(parent.data());
    }
  }
}
BENCHMARK(BM_StanceSearch_PriorityQueue);

constexpr uint32_t kCategory = 0x766161d2, kSet = 0x42;

const Kovan_PropertySet& LoadAnimKeys() {
  Kovan_PropertySetDesc set;
  set.m_uSetHash = kSet;
  for (const char* key : {":Posture", "Crouch:HitReactionAnim", "Crouch:HitReactionAnim01", "Crouch:DeathAnim"}) {
    set.m_axEntries.push_back(Kovan_PropertyEntry_Make(Kovan_Hash_NameNoCase(key), Kovan_PropertyVariant::FromHash(7)));
  }
  Kovan_PropertyCategoryDesc category;
  category.m_uHash = kCategory;
  category.m_axSets.push_back(set);
  const Kovan_Bytes body = Kovan_PropertyChunk_WriteBody(1, {category});
  Kovan_BufferStream in(body.data(), body.size());
  Kovan_PropertyDatabase_Read(in, static_cast<int64_t>(body.size()));
  return *Kovan_PropertySet_Find(kCategory, kSet);
}

void BM_AnimSetTwoWordPrefix(benchmark::State& state) {
  const Kovan_PropertySet& set = LoadAnimKeys();
  for (auto _ : state) {
    BH_CharacterAnimSet animations(set, "Crouch:Rifle");
    benchmark::DoNotOptimize(animations.Get(kBHAnimPosture));
  }
  Kovan_PropertyDatabase_Clear();
}
BENCHMARK(BM_AnimSetTwoWordPrefix);

// As many lookups as the set makes: three prefixes for each role, and for each list its
// unnumbered key and first number under the three.
void BM_AnimSet_DirectLookups(benchmark::State& state) {
  const Kovan_PropertySet& set = LoadAnimKeys();
  const uint32_t key = Kovan_Hash_NameNoCase(":Posture");
  constexpr int kLookups = 3 * kBHAnimRoleCount + 6 * kBHAnimListRoleCount;
  for (auto _ : state) {
    uint32_t sum = 0;
    for (int i = 0; i < kLookups; ++i) sum += set.GetHash(key, 0);
    benchmark::DoNotOptimize(sum);
  }
  Kovan_PropertyDatabase_Clear();
}
BENCHMARK(BM_AnimSet_DirectLookups);

}  // namespace

BENCHMARK_MAIN();
