// The light tree's rebuild against its refit at 500 lights, the nearest-light query
// against a brute-force walk over the same lights, and the probe search against a
// brute-force 6-nearest average, each over the same seeded placements.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/render/Kovan_Render.h"
#include "engine/render/lighting/Kovan_Light.h"
#include "engine/render/lighting/Kovan_LightingProbes.h"

namespace {

constexpr int32_t kLights = 500;

std::vector<Kovan_Light*> PlaceLights() {
  Kovan_Light_SystemInit();
  std::mt19937 random(5);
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
    benchmark::DoNotOptimize(tree.NodeCount());
  }
  Kovan_Light_SystemShutdown();
}
BENCHMARK(BM_LightTreeRebuild);

void BM_LightTreeRefit(benchmark::State& state) {
  std::vector<Kovan_Light*> lights = PlaceLights();
  Kovan_LightTree tree;
  tree.Build(lights.data(), kLights);
  for (auto _ : state) {
    tree.Refit();
    benchmark::DoNotOptimize(tree.GetNode(0).m_xBox.minX);
  }
  Kovan_Light_SystemShutdown();
}
BENCHMARK(BM_LightTreeRefit);

Kovan_Bounds Around(const Kovan_Vector3& p) {
  const Kovan_Vector3 reach{10.0f, 10.0f, 10.0f};
  return Kovan_Bounds::FromMinMax(p - reach, p + reach);
}

void BM_GatherNearest(benchmark::State& state) {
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
    weights.clear();
    for (const Kovan_Light* light : lights) {
      if (!light->SphereBox().Overlaps(box)) continue;
      const float f = std::max(0.0f, 1.0f - (p - light->m_xPosition).Length() / light->m_fRadius);
      weights.push_back((light->m_xColour.x + light->m_xColour.y + light->m_xColour.z) * f);
    }
    const size_t kept = std::min<size_t>(32, weights.size());
    std::partial_sort(weights.begin(), weights.begin() + static_cast<std::ptrdiff_t>(kept), weights.end(),
                      std::greater<float>());
    benchmark::DoNotOptimize(weights.data());
  }
  Kovan_Light_SystemShutdown();
}
BENCHMARK(BM_GatherNearestBruteForce);

}  // namespace

BENCHMARK_MAIN();
