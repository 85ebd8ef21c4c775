// The engine's tree map and id hash map against std::map and std::unordered_map, and
// the block pool against new/delete.
//
// Id hash maps are keyed by sequential entity ids from 10,000,000. Tree maps are
// measured with two key sets (second argument): 0, keys spread over the 32 bits in
// random order; 1, name hashes of numbered names inserted in number order ("crate_0"
// ... "crate_N"), whose hashes rise almost in step, so the unbalanced tree grows deep.
#include "engine/core/Kovan_Hash.h"
#include "engine/core/containers/Kovan_BlockPool.h"
#include "engine/core/containers/Kovan_IdHashMap.h"
#include "engine/core/containers/Kovan_TreeMap.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

enum TreeKeys { kSpreadKeys = 0, kNumberedNameKeys = 1 };

constexpr uint32_t kFirstRunTimeId = 10000000;

std::vector<uint32_t> TreeMapKeys(const benchmark::State& state) {
  std::vector<uint32_t> keys;
  std::mt19937 random(2024);
  for (int64_t i = 0; i < state.range(0); ++i) {
    keys.push_back(
        state.range(1) == kSpreadKeys
            ? static_cast<uint32_t>(random())
            : Kovan_Hash_NameNoCase(("Entities/Props/crate_" + std::to_string(i) + ".kvr").c_str()));
  }
  return keys;
}

std::vector<uint32_t> EntityIds(const benchmark::State& state) {
  std::vector<uint32_t> ids;
  for (int64_t i = 0; i < state.range(0); ++i) ids.push_back(kFirstRunTimeId + static_cast<uint32_t>(i));
  return ids;
}

struct Entity {
  uint32_t m_uId;
  uint32_t m_uHealth;
};

using EntityMap = Kovan_IdHashMap<Entity, Kovan_IdHashMap_MemberId<Entity, &Entity::m_uId>>;

// Each adapter gives one map the same four operations: Keys (the key set for the
// benchmark's arguments), Add, Find and Sum (a walk over every value).
class EngineTreeMap {
 public:
  explicit EngineTreeMap(size_t) {}
  static std::vector<uint32_t> Keys(const benchmark::State& state) { return TreeMapKeys(state); }
  void Add(uint32_t key) { m_xMap.Insert(key, key); }
  const void* Find(uint32_t key) const { return m_xMap.Find(key); }
  uint32_t Sum() {
    uint32_t sum = 0;
    m_xMap.ForEach([&sum](uint32_t, uint32_t* value) { return sum += *value, true; });
    return sum;
  }

 private:
  Kovan_TreeMap<uint32_t> m_xMap;
};

class StdTreeMap {
 public:
  explicit StdTreeMap(size_t) {}
  static std::vector<uint32_t> Keys(const benchmark::State& state) { return TreeMapKeys(state); }
  void Add(uint32_t key) { m_xMap.emplace(key, key); }
  const void* Find(uint32_t key) const { return &*m_xMap.find(key); }
  uint32_t Sum() const {
    uint32_t sum = 0;
    for (const auto& entry : m_xMap) sum += entry.second;
    return sum;
  }

 private:
  std::map<uint32_t, uint32_t> m_xMap;
};

// The power of two at or above the entry count gives the id hash map's bucket bits.
uint32_t BucketBits(size_t count) {
  uint32_t bits = 0;
  while ((size_t{1} << bits) < count) ++bits;
  return bits;
}

class EngineIdHashMap {
 public:
  explicit EngineIdHashMap(size_t count) {
    m_xEntities.reserve(count);
    m_xMap.Init(BucketBits(count), false);
  }
  static std::vector<uint32_t> Keys(const benchmark::State& state) { return EntityIds(state); }
  void Add(uint32_t id) {
    m_xEntities.push_back(Entity{id, id});
    m_xMap.Insert(&m_xEntities.back());
  }
  const void* Find(uint32_t id) const { return m_xMap.Find(id, true); }
  uint32_t Sum() {
    uint32_t sum = 0;
    for (EntityMap::Iterator it(m_xMap, true); it.Current() != nullptr; it.Next())
      sum += it.Current()->m_uHealth;
    return sum;
  }

 private:
  std::vector<Entity> m_xEntities;
  EntityMap m_xMap;
};

class StdHashMap {
 public:
  explicit StdHashMap(size_t count) { m_xEntities.reserve(count); }
  static std::vector<uint32_t> Keys(const benchmark::State& state) { return EntityIds(state); }
  void Add(uint32_t id) {
    m_xEntities.push_back(Entity{id, id});
    m_xMap.emplace(id, &m_xEntities.back());
  }
  const void* Find(uint32_t id) const { return &*m_xMap.find(id); }
  uint32_t Sum() const {
    uint32_t sum = 0;
    for (const auto& entry : m_xMap) sum += entry.second->m_uHealth;
    return sum;
  }

 private:
  std::vector<Entity> m_xEntities;
  std::unordered_map<uint32_t, Entity*> m_xMap;
};

void SetItems(benchmark::State& state) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

template <typename Map>
void Fill(Map& map, const std::vector<uint32_t>& keys) {
  for (uint32_t key : keys) map.Add(key);
}

template <typename Map>
void BM_Insert(benchmark::State& state) {
  const auto keys = Map::Keys(state);
  for (auto _ : state) {
    Map map(keys.size());
    Fill(map, keys);
    benchmark::DoNotOptimize(map.Find(keys.back()));
  }
  SetItems(state);
}

// Calls measure(map, keys) once per iteration on a map filled with the keys.
template <typename Map, typename Measure>
void MeasureFilled(benchmark::State& state, Measure measure) {
  const auto keys = Map::Keys(state);
  Map map(keys.size());
  Fill(map, keys);
  for (auto _ : state) measure(map, keys);
  SetItems(state);
}

template <typename Map>
void BM_Find(benchmark::State& state) {
  MeasureFilled<Map>(state, [](const Map& map, const std::vector<uint32_t>& keys) {
    for (uint32_t key : keys) benchmark::DoNotOptimize(map.Find(key));
  });
}

template <typename Map>
void BM_Walk(benchmark::State& state) {
  MeasureFilled<Map>(state,
                     [](Map& map, const std::vector<uint32_t>&) { benchmark::DoNotOptimize(map.Sum()); });
}

void TreeArguments(benchmark::internal::Benchmark* bench) {
  bench->ArgsProduct({{1000, 100000}, {kSpreadKeys, kNumberedNameKeys}});
}

void HashArguments(benchmark::internal::Benchmark* bench) { bench->Arg(1000)->Arg(100000); }

BENCHMARK_TEMPLATE(BM_Insert, EngineTreeMap)->Apply(TreeArguments);
BENCHMARK_TEMPLATE(BM_Insert, StdTreeMap)->Apply(TreeArguments);
BENCHMARK_TEMPLATE(BM_Find, EngineTreeMap)->Apply(TreeArguments);
BENCHMARK_TEMPLATE(BM_Find, StdTreeMap)->Apply(TreeArguments);
BENCHMARK_TEMPLATE(BM_Walk, EngineTreeMap)->Apply(TreeArguments);
BENCHMARK_TEMPLATE(BM_Walk, StdTreeMap)->Apply(TreeArguments);
BENCHMARK_TEMPLATE(BM_Insert, EngineIdHashMap)->Apply(HashArguments);
BENCHMARK_TEMPLATE(BM_Insert, StdHashMap)->Apply(HashArguments);
BENCHMARK_TEMPLATE(BM_Find, EngineIdHashMap)->Apply(HashArguments);
BENCHMARK_TEMPLATE(BM_Find, StdHashMap)->Apply(HashArguments);
BENCHMARK_TEMPLATE(BM_Walk, EngineIdHashMap)->Apply(HashArguments);
BENCHMARK_TEMPLATE(BM_Walk, StdHashMap)->Apply(HashArguments);

// A small record such as a list node or a task copy.
struct PoolRecord {
  void* m_pNext;
  uint32_t m_auWords[4];
};

// Allocates `count` records and frees them again in allocation order.
template <typename Alloc, typename Free>
void AllocFreeRounds(benchmark::State& state, Alloc alloc, Free release) {
  std::vector<void*> records(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    for (void*& record : records) record = alloc();
    benchmark::DoNotOptimize(records.data());
    for (void* record : records) release(record);
  }
  SetItems(state);
}

void BM_BlockPoolAllocFree(benchmark::State& state) {
  Kovan_BlockPool pool(256, sizeof(PoolRecord));
  AllocFreeRounds(
      state, [&pool] { return pool.Alloc(); }, [&pool](void* record) { pool.Free(record); });
}

void BM_NewDeleteAllocFree(benchmark::State& state) {
  AllocFreeRounds(
      state, [] { return static_cast<void*>(new PoolRecord); },
      [](void* record) { delete static_cast<PoolRecord*>(record); });
}

BENCHMARK(BM_BlockPoolAllocFree)->Arg(64)->Arg(1000);
BENCHMARK(BM_NewDeleteAllocFree)->Arg(64)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
