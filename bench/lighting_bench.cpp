// The light tree's rebuild against its refit at 500 lights, the nearest-light query
// against a brute-force walk over the same lights, the probe search over 100,000 loaded
// samples against a brute-force 6-nearest average over the same samples, each over the
// same seeded placements, and the "LITE" load of 2,048 definitions in bytes per second
// beside a plain read of the same file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/files/Kovan_File.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/lighting/Kovan_Light.h"
#include "engine/render/lighting/Kovan_LightingProbes.h"
#include "platform/files/Kovan_PlatformPath.h"
#include "tools/render/Kovan_LightingChunkWriter.h"

namespace {

constexpr int32_t kLights = 500;

// Starts the light system and fills it with seeded lights. The returned pointers belong to the
// system, so each caller must end with Kovan_Light_SystemShutdown and not use them afterwards.
std::vector<Kovan_Light*> PlaceLights() {
  Kovan_Light_SystemInit();
  std::mt19937 random(5);
  // The radius starts at 1, not 0, because the brute-force query divides by it.
  std::uniform_real_distribution<float> position(-100.0f, 100.0f), radius(1.0f, 30.0f);
  std::vector<Kovan_Light*> lights;
  for (int32_t i = 0; i < kLights; ++i) {
    Kovan_Light* light = Kovan_Light_Create();
    light->m_xPosition = {position(random), position(random), position(random)};
    light->m_fRadius = radius(random);
    light->m_xColour = {1.0f, 0.5f, 0.25f};
    lights.push_back(light);
  }
  return lights;
}

std::vector<Kovan_Vector3> QueryPoints() {
  // A seed of its own keeps the query points from repeating the light positions, while the range
  // covers the same cube.
  std::mt19937 random(9);
  std::uniform_real_distribution<float> position(-100.0f, 100.0f);
  std::vector<Kovan_Vector3> points(1000);
  for (Kovan_Vector3& p : points) p = {position(random), position(random), position(random)};
  return points;
}

void BM_LightTreeRebuild(benchmark::State& state) {
  std::vector<Kovan_Light*> lights = PlaceLights();
  Kovan_LightTree tree;
  for (auto _ : state) {
    tree.Build(lights.data(), kLights);
    // Reading a result of the build keeps the compiler from dropping the work.
    benchmark::DoNotOptimize(tree.NodeCount());
  }
  Kovan_Light_SystemShutdown();
}
BENCHMARK(BM_LightTreeRebuild);

void BM_LightTreeRefit(benchmark::State& state) {
  std::vector<Kovan_Light*> lights = PlaceLights();
  Kovan_LightTree tree;
  // The tree needs one build before it can be refitted. The lights do not move afterwards, so
  // every refit handles the same input.
  tree.Build(lights.data(), kLights);
  for (auto _ : state) {
    tree.Refit();
    benchmark::DoNotOptimize(tree.GetNode(0).m_xBox.minX);
  }
  Kovan_Light_SystemShutdown();
}
BENCHMARK(BM_LightTreeRefit);

// A cube 20 units wide centred on the point, used by both nearest-light benchmarks so that they
// search the same volume.
Kovan_Bounds Around(const Kovan_Vector3& p) {
  const Kovan_Vector3 reach{10.0f, 10.0f, 10.0f};
  return Kovan_Bounds::FromMinMax(p - reach, p + reach);
}

void BM_GatherNearest(benchmark::State& state) {
  // The returned list is not needed, as the query finds the lights through the light system
  // itself.
  PlaceLights();
  const std::vector<Kovan_Vector3> points = QueryPoints();
  size_t next = 0;
  for (auto _ : state) {
    const Kovan_Vector3& p = points[next++ % points.size()];
    benchmark::DoNotOptimize(Kovan_Light_GatherNearest(Around(p), p, false, true, 32).m_iCount);
  }
  Kovan_Light_SystemShutdown();
}
BENCHMARK(BM_GatherNearest);

// The baseline: every light weighed, the 32 strongest kept by a partial sort.
void BM_GatherNearestBruteForce(benchmark::State& state) {
  const std::vector<Kovan_Light*> lights = PlaceLights();
  const std::vector<Kovan_Vector3> points = QueryPoints();
  std::vector<float> weights;
  size_t next = 0;
  for (auto _ : state) {
    const Kovan_Vector3& p = points[next++ % points.size()];
    const Kovan_Bounds box = Around(p);
    // Clearing keeps the capacity, so after the first queries the vector seldom has to allocate.
    weights.clear();
    for (const Kovan_Light* light : lights) {
      // The cheap box test comes first, so the square root in Length is paid only for lights that
      // can reach the query box.
      if (!light->SphereBox().Overlaps(box)) continue;
      // Falls from 1 at the light's centre to 0 at its radius, and the clamp stops it going
      // negative beyond. With the colour sum of 1.75, a light of radius 30 at distance 15 weighs
      // 1.75 * 0.5 = 0.875.
      const float f = std::max(0.0f, 1.0f - (p - light->m_xPosition).Length() / light->m_fRadius);
      weights.push_back((light->m_xColour.x + light->m_xColour.y + light->m_xColour.z) * f);
    }
    // The sort's middle must not pass the end: with 5 overlapping lights it keeps 5, and with none
    // it sorts an empty range.
    const size_t kept = std::min<size_t>(32, weights.size());
    std::partial_sort(weights.begin(), weights.begin() + static_cast<std::ptrdiff_t>(kept), weights.end(),
                      std::greater<float>());
    benchmark::DoNotOptimize(weights.data());
  }
  Kovan_Light_SystemShutdown();
}
BENCHMARK(BM_GatherNearestBruteForce);

// A content root holding one container with the chunks; its path ("" when it cannot be
// written), the file layer reading from it.
std::string WriteLevel(const Kovan_ChunkWriter& chunks, const char* name) {
  // A writable array, because mkdtemp replaces the trailing X characters in place with the name it
  // made.
  char pattern[] = "/tmp/kovan_lighting_bench_XXXXXX";
  if (mkdtemp(pattern) == nullptr) return std::string();
  const Kovan_Bytes file = chunks.FinishContainer();
  const std::string root = pattern;
  FILE* out = std::fopen((root + "/" + name).c_str(), "wb");
  if (out == nullptr) return std::string();
  std::fwrite(file.data(), 1, file.size(), out);
  std::fclose(out);
  // The directory is switched before the file layer starts, so that the bare file names used by
  // the benchmarks resolve inside the new root. Both early returns above leave these globals
  // unchanged.
  Kovan_Platform_SetCurrentDirectory(root.c_str());
  Kovan_File_Init();
  Kovan_Resource_ResetDispatcher();
  return root;
}

void ForgetLevel() {
  // Undoes WriteLevel's setup in reverse: the file layer stops before the directory it read from
  // is reset.
  Kovan_File_Shutdown();
  Kovan_Platform_SetCurrentDirectory(nullptr);
}

constexpr int32_t kProbeSamples = 100000;

// 100,000 samples over a 200-unit cube, each colour's constant and linear terms random.
bool LoadProbes() {
  // Seeded, so the tree search and its baseline load identical samples.
  std::mt19937 random(13);
  std::uniform_real_distribution<float> position(-100.0f, 100.0f), term(-1.0f, 1.0f);
  std::vector<Kovan_ProbeSampleDesc> samples(kProbeSamples);
  for (Kovan_ProbeSampleDesc& sample : samples) {
    for (float& p : sample.m_afPosition) p = position(random);
    for (float& c : sample.m_afCoefficients) c = term(random);
  }
  Kovan_ChunkWriter chunks;
  Kovan_LightingChunk_AddProbes(chunks, 3, samples);
  if (WriteLevel(chunks, "probes.kvr").empty()) return false;
  // The probe tree must be ready before the load that fills it.
  Kovan_Lighting_ProbeTree::Init();
  // The tree counts one entry more than the file's samples: entry 0 is extra and the loaded ones
  // sit at 1 to 100,000. The count also catches a load that reported success but brought in too
  // few.
  return Kovan_Resource_LoadFilePlain("probes.kvr") &&
         Kovan_Lighting_ProbeTree::GetCount() == kProbeSamples + 1;
}

void DropProbes() {
  // The probes are released before the file layer that loaded them is closed.
  Kovan_Lighting_ProbeTree::Shutdown();
  ForgetLevel();
}

void BM_ProbeSampleSet(benchmark::State& state) {
  if (!LoadProbes()) {
    state.SkipWithError("the probe samples were not loaded");
    return;
  }
  const std::vector<Kovan_Vector3> points = QueryPoints();
  Kovan_Lighting_CoefficientSet set;
  size_t next = 0;
  for (auto _ : state) {
    Kovan_Lighting_ProbeTree::SampleSet(&set, points[next++ % points.size()]);
    benchmark::DoNotOptimize(set.m_af[0]);
  }
  DropProbes();
}
BENCHMARK(BM_ProbeSampleSet);

// The baseline: every loaded sample's squared distance, the 6 nearest kept by a partial
// sort and averaged with the same weights.
void BM_ProbeSampleSetBruteForce(benchmark::State& state) {
  if (!LoadProbes()) {
    state.SkipWithError("the probe samples were not loaded");
    return;
  }
  const std::vector<Kovan_Vector3> points = QueryPoints();
  // Points into the tree's own storage, so it is valid only until DropProbes.
  const Kovan_Lighting_Probe* samples = Kovan_Lighting_ProbeTree::GetSamples();
  // Sized once outside the loop and overwritten for each query. Pairs sort by distance first and
  // then by index, so equal distances resolve to the lower index.
  std::vector<std::pair<float, int32_t>> distances(kProbeSamples);
  size_t next = 0;
  for (auto _ : state) {
    const Kovan_Vector3& p = points[next++ % points.size()];
    // Shifted by one to pass over entry 0, which is not one of the file's samples.
    for (int32_t i = 0; i < kProbeSamples; ++i)
      distances[i] = {(samples[i + 1].m_xPosition - p).LengthSquared(), i + 1};
    std::partial_sort(distances.begin(), distances.begin() + kKovanProbeNearestCount, distances.end());
    // Made anew for each query, since the sums below add onto whatever the set already holds.
    Kovan_Lighting_CoefficientSet set;
    float total = 0.0f;
    for (int32_t k = 0; k < kKovanProbeNearestCount; ++k) {
      // Inverse squared distance. The 0.001 avoids a division by zero when the point lies on a
      // sample and caps the weight at 1000; a squared distance of 4 gives about 0.25.
      const float weight = 1.0f / (distances[k].first + 0.001f);
      total += weight;
      for (int32_t term = 0; term < 12; ++term)
        set.m_af[term] += samples[distances[k].second].m_xSet.m_af[term] * weight;
    }
    // Dividing by the summed weights turns the totals into an average, so the result does not grow
    // when the samples are close.
    for (float& term : set.m_af) term /= total;
    benchmark::DoNotOptimize(set.m_af[0]);
  }
  DropProbes();
}
BENCHMARK(BM_ProbeSampleSetBruteForce)->Unit(benchmark::kMillisecond);

constexpr int32_t kLiteDefinitions = 2048;

// A "LITE" chunk of 2,048 lit definitions over a 200-unit cube, in `root`; the file's size.
size_t WriteLights(std::string* root) {
  std::mt19937 random(17);
  std::uniform_real_distribution<float> position(-100.0f, 100.0f), radius(1.0f, 30.0f);
  Kovan_LightSetDesc set;
  set.m_afAmbient[0] = set.m_afAmbient[1] = set.m_afAmbient[2] = 0.5f;
  set.m_axDefinitions.resize(kLiteDefinitions);
  for (Kovan_LightDefinitionDesc& d : set.m_axDefinitions) {
    for (float& p : d.m_afPosition) p = position(random);
    d.m_fRadius = radius(random);
    d.m_uFlags = 0x4;
  }
  Kovan_ChunkWriter chunks;
  Kovan_LightingChunk_AddLights(chunks, set);
  *root = WriteLevel(chunks, "lights.kvr");
  // Zero tells the caller that nothing was written; otherwise this is the size of the whole
  // container, not of the chunk alone.
  return root->empty() ? 0 : chunks.FinishContainer().size();
}

void BM_LiteLoad(benchmark::State& state) {
  std::string root;
  const size_t bytes = WriteLights(&root);
  // The light system must be running before the loop, which resets and loads into it.
  Kovan_Light_SystemInit();
  for (auto _ : state) {
    // A level's lights load once: the reset lets the next load in.
    Kovan_Light_LevelReset();
    benchmark::DoNotOptimize(Kovan_Resource_LoadFilePlain("lights.kvr"));
  }
  // Checked after timing, to keep it out of the measurement. It sees the state left by the last
  // load, where exactly 2,048 definitions must be present.
  if (Kovan_Light_CountDefinitions() != kLiteDefinitions)
    state.SkipWithError("the definitions were not loaded");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  Kovan_Light_SystemShutdown();
  ForgetLevel();
}
BENCHMARK(BM_LiteLoad)->Unit(benchmark::kMicrosecond);

// The baseline: the same file's bytes read whole into memory.
void BM_LiteFilePlainRead(benchmark::State& state) {
  std::string root;
  // Writes the same seeded content as BM_LiteLoad, so both byte rates refer to equal files.
  const size_t bytes = WriteLights(&root);
  const std::string path = root + "/lights.kvr";
  // Allocated once, so the loop times opening, reading and closing but no allocation.
  std::vector<uint8_t> buffer(bytes);
  for (auto _ : state) {
    FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) {
      state.SkipWithError("the file cannot be read");
      // SkipWithError does not leave the loop by itself, and going on would hand fread a null
      // file.
      break;
    }
    benchmark::DoNotOptimize(std::fread(buffer.data(), 1, bytes, in));
    std::fclose(in);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  ForgetLevel();
}
BENCHMARK(BM_LiteFilePlainRead)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
