// The game's impact and foliage effects.
//
// Impacts: 64 surface impact records (four materials, sixteen impact kinds, half of them
// in the effect table) through BH_ImpactEffects_OnSurfaceImpact into a sink that only
// counts, against the bare lookup of the same material and kind pairs in the table:
// `impacts_per_second` counts the records, the baseline the lookups.
//
// Foliage: a point disturbance of radius 3 over 1,000 patches of 100 instances laid out on
// a 40 x 25 grid, against the same instance test over every instance without the patches'
// boxes; `instances_per_second` counts the instances each visits or tests.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "game/objects/BH_GameChunks.h"
#include "game/options/BH_ImpactEffects.h"
#include "game/options/BH_SurfaceEffects.h"
#include "tools/chunks/Kovan_EffectRecordWriter.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"

namespace {

constexpr int32_t kMaterials = 4;
constexpr int32_t kKinds = 16;
constexpr int32_t kPatches = 1000;
constexpr int32_t kPerPatch = 100;
// Patch numbers run along x first, so 1,000 patches at 40 to a row give 25 rows along z: a field
// of 400 by 250 units with its centre at x = 200, z = 125.
constexpr int32_t kGridWidth = 40;

// The three overrides share one counter and do nothing else, so next to no time is spent in the
// sink itself.
class CountingSink final : public BH_SurfaceEffectSink {
 public:
  void PlaySound(uint32_t, const Kovan_Vector3&, float, int32_t*) override { ++calls; }
  void PlaceDecal(int32_t, const Kovan_Vector3&, const Kovan_Vector3&) override { ++calls; }
  void SpawnParticles(uint32_t, const Kovan_Vector3&, const Kovan_Vector3&) override { ++calls; }
  int64_t calls = 0;
};

// Patches of 10 x 10 instances a unit apart, each patch a 10 x 10 square of the grid.
class GridFoliage final : public BH_FoliageSource {
 public:
  int32_t GetPatchCount() override { return kPatches; }
  bool GetPatch(int32_t patch, BH_Box* box, int32_t* instances, float* radius) override {
    // Patch 541 is in column 541 % 40 = 21 and row 541 / 40 = 13, so its corner is (210, 0, 130)
    // and its box ends at (220, 1, 140).
    const Kovan_Vector3 corner = Corner(patch);
    *box = {corner, {corner.x + 10.0f, 1.0f, corner.z + 10.0f}};
    *instances = kPerPatch;
    *radius = 0.5f;
    return true;
  }
  // Instance 37 stands 7 units along x and 3 along z from its patch's corner. The position is
  // worked out on each call, so the plain instance test pays for this arithmetic too.
  Kovan_Vector3 GetInstancePosition(int32_t patch, int32_t instance) override {
    const Kovan_Vector3 corner = Corner(patch);
    return {corner.x + static_cast<float>(instance % 10), 0.5f, corner.z + static_cast<float>(instance / 10)};
  }
  // Accepts the disturbance and stores nothing, so each iteration meets the same field.
  bool Disturb(int32_t, int32_t, const uint8_t*, uint32_t) override { return true; }
  static Kovan_Vector3 Corner(int32_t patch) {
    return {10.0f * static_cast<float>(patch % kGridWidth), 0.0f,
            10.0f * static_cast<float>(patch / kGridWidth)};
  }
};

// Material hashes go into the impact records and surface hashes into the effect table's keys: m =
// 2 gives 0x4D000002 and 0x5A000002. What ties the two together is the m_uSurfaceSet that
// ImpactWorld stores in each material.
uint32_t Material(int32_t m) { return 0x4D000000u + static_cast<uint32_t>(m); }
uint32_t Surface(int32_t m) { return 0x5A000000u + static_cast<uint32_t>(m); }

// Fills state that the whole program shares and empties it again in the destructor. Only one may
// live at a time, since the end of a second would clear the tables under the first.
struct ImpactWorld {
  ImpactWorld() {
    Kovan_PropertyCategoryDesc category;
    category.m_uHash = kBHSurfaceEffectCategory;
    Kovan_PropertySetDesc effect;
    effect.m_uSetHash = Kovan_Hash_NameNoCase("Hit");
    for (const char* key : {"Sound", "Decal", "PrimaryPFX", "SecondaryPFX"})
      effect.m_axEntries.push_back(
          Kovan_PropertyEntry_Make(Kovan_Hash_NameNoCase(key), Kovan_PropertyVariant::FromHash(7)));
    // This copies the set, so its four entries must be in place by now.
    category.m_axSets = {effect};
    const Kovan_Bytes body = Kovan_PropertyChunk_WriteBody(1, {category});
    Kovan_BufferStream in(body.data(), body.size());
    Kovan_PropertyDatabase_Read(in, static_cast<int64_t>(body.size()));
    for (int32_t m = 0; m < kMaterials; ++m) {
      if (Kovan_RenderMaterial* material = Kovan_RenderMaterial_Create(Material(m)))
        material->m_uSurfaceSet = Surface(m);
      // Only even kinds get an entry: 8 of 16 for each material, 32 of the 64 pairs. Kind 3 has
      // none, so both impact benchmarks ask for present and absent pairs in equal number.
      for (int32_t kind = 0; kind < kKinds; kind += 2)
        BH_GameChunks_State().m_xImpactEffects[{Surface(m), static_cast<uint32_t>(kind)}] = effect.m_uSetHash;
      for (int32_t kind = 0; kind < kKinds; ++kind) {
        Kovan_SurfaceImpactDesc impact;
        impact.m_uMaterial = Material(m);
        impact.m_uImpactKind = static_cast<uint32_t>(kind);
        records.push_back(Kovan_SurfaceImpactRecord_Write(impact));
      }
    }
    BH_SurfaceEffects_SetSink(&sink);
  }
  ~ImpactWorld() {
    // The sink was registered by address and is a member of this object, so it is taken off here,
    // before the members are destroyed.
    BH_SurfaceEffects_SetSink(nullptr);
    BH_GameChunks_Reset();
    Kovan_PropertyDatabase_Clear();
    Kovan_RenderMaterial_Reset();
  }
  std::vector<Kovan_Bytes> records;
  CountingSink sink;
};

void BM_ImpactsThroughTheHandler(benchmark::State& state) {
  ImpactWorld world;
  for (auto _ : state) {
    for (const Kovan_Bytes& record : world.records)
      benchmark::DoNotOptimize(
          BH_ImpactEffects_OnSurfaceImpact(record.data(), static_cast<uint32_t>(record.size())));
  }
  state.counters["impacts_per_second"] = benchmark::Counter(
      static_cast<double>(state.iterations() * world.records.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ImpactsThroughTheHandler);

void BM_ImpactsBareLookup(benchmark::State& state) {
  ImpactWorld world;
  for (auto _ : state) {
    // Starts from the surface hash itself, so the loop needs neither a record nor a material.
    for (int32_t m = 0; m < kMaterials; ++m)
      for (int32_t kind = 0; kind < kKinds; ++kind)
        benchmark::DoNotOptimize(BH_SurfaceEffects_Find(Surface(m), static_cast<uint32_t>(kind)));
  }
  state.counters["impacts_per_second"] = benchmark::Counter(
      static_cast<double>(state.iterations() * kMaterials * kKinds), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ImpactsBareLookup);

void BM_FoliageDisturbanceOverPatches(benchmark::State& state) {
  GridFoliage foliage;
  BH_ImpactEffects_SetFoliage(&foliage);
  // The sphere sits at the field's centre, on the border between columns 19 and 20 and halfway
  // through row 12. Its reach, x 197 to 203 and z 122 to 128, touches just patches 499 and 500.
  const Kovan_Bytes record = Kovan_FoliageSphereRecord_Write({200.0f, 0.5f, 125.0f}, 3.0f);
  for (auto _ : state) benchmark::DoNotOptimize(BH_FoliageDisturb_Sphere(record.data(), 48));
  // The registered source is a local, so it must be withdrawn before the function returns.
  BH_ImpactEffects_SetFoliage(nullptr);
  // Counts all 100,000 instances for each iteration, however few patches the sphere touches, so
  // the rate compares directly with the plain test's.
  state.counters["instances_per_second"] = benchmark::Counter(
      static_cast<double>(state.iterations() * kPatches * kPerPatch), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FoliageDisturbanceOverPatches);

void BM_FoliageInstanceTestAlone(benchmark::State& state) {
  GridFoliage foliage;
  // The box around the other benchmark's sphere: its centre plus and minus 3 on each axis.
  const BH_Box query{{197.0f, -2.5f, 122.0f}, {203.0f, 3.5f, 128.0f}};
  for (auto _ : state) {
    int32_t met = 0;
    for (int32_t patch = 0; patch < kPatches; ++patch) {
      for (int32_t instance = 0; instance < kPerPatch; ++instance) {
        const Kovan_Vector3 p = foliage.GetInstancePosition(patch, instance);
        // Each instance is widened by the same 0.5 that GetPatch reports as the radius.
        // Whole-number positions 197 to 203 in x and 122 to 128 in z overlap the query, so met
        // ends at 7 x 7 = 49.
        met += BH_Box{{p.x - 0.5f, p.y - 0.5f, p.z - 0.5f}, {p.x + 0.5f, p.y + 0.5f, p.z + 0.5f}}.Meets(query)
                   ? 1
                   : 0;
      }
    }
    benchmark::DoNotOptimize(met);
  }
  state.counters["instances_per_second"] = benchmark::Counter(
      static_cast<double>(state.iterations() * kPatches * kPerPatch), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FoliageInstanceTestAlone);

}  // namespace

BENCHMARK_MAIN();
