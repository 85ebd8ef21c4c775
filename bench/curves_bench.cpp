// Curve evaluation (baked tables and key lists) and box-tree ray queries against the
// brute-force loop over the same 10,000 boxes with the same per-box slab test.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/curves/Kovan_Curve.h"
#include "engine/files/boxtree/Kovan_ClassifiedList.h"

namespace {

constexpr size_t kInputs = 4096;  // a power of two, so that indices wrap with a mask
constexpr uint32_t kBoxCount = 10000;

// The fixed seed gives the same inputs on each run, and drawing them beforehand keeps the random
// generator out of the timed loops.
std::vector<float> Inputs(float low, float high) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> input(low, high);
  std::vector<float> inputs(kInputs);
  for (float& x : inputs) x = input(random);
  return inputs;
}

void BM_CurveSampleTable(benchmark::State& state) {
  // A stored curve: a baked table of 64 samples and no keys.
  Kovan_Curve ramp;
  // The ramp only supplies the samples. It is declared before the curve, so it is destroyed after
  // it and its table stays valid for as long as the curve exists.
  ramp.ConstructRamp(64, 0.0f, 1.0f, 0.0f, 1.0f);
  Kovan_Curve curve;
  curve.SetSamples(ramp.GetSamples(), ramp.GetSampleCount(), 0.0f, 1.0f);
  // The inputs pass the curve's 0 to 1 range by 0.1 at both ends, so about one in six (0.2 of 1.2)
  // times the out-of-range case.
  const std::vector<float> inputs = Inputs(-0.1f, 1.1f);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(curve.Evaluate(inputs[i++ & (kInputs - 1)]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CurveSampleTable);

void BM_CurveKeys(benchmark::State& state) {
  Kovan_Curve curve;
  // Keys sit one unit apart at 0, 1, 2 and so on, with the sine as their value. The inputs run
  // from 0 to the last key, 0 to 3 for four keys, so they stay within the key list.
  for (int k = 0; k < state.range(0); ++k)
    curve.AddKey(std::sin(static_cast<float>(k)), static_cast<float>(k));
  const std::vector<float> inputs = Inputs(0.0f, static_cast<float>(state.range(0) - 1));
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(curve.Evaluate(inputs[i++ & (kInputs - 1)]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CurveKeys)->Arg(4)->Arg(16);

// origins[r] and directions[r] together make ray r. The tree is built from boxes and owned here,
// so both ray benchmarks see the same geometry.
struct RayScene {
  std::vector<Kovan_Bounds> boxes;
  std::vector<Kovan_Vector3> origins;
  std::vector<Kovan_Vector3> directions;
  std::unique_ptr<Kovan_ClassifiedList> tree;
};

// 10,000 boxes of up to 8 units scattered over a 1000 x 100 x 1000 level; rays of 200
// units from random points in random directions.
const RayScene& Scene() {
  // Built once, at the first call, then shared. Both benchmarks call Scene before their loops, so
  // building the tree is not timed.
  static const RayScene scene = [] {
    RayScene s;
    std::mt19937 random(2026);
    std::uniform_real_distribution<float> position(-500.0f, 500.0f);
    std::uniform_real_distribution<float> size(0.5f, 8.0f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (uint32_t i = 0; i < kBoxCount; ++i) {
      // Braces evaluate their values left to right, so the draws go to x, y and z in a fixed order
      // and the seed gives the same scene. Scaling by 0.1 brings the height to -50 to 50.
      const Kovan_Vector3 low{position(random), position(random) * 0.1f, position(random)};
      s.boxes.push_back(
          Kovan_Bounds::FromMinMax(low, low + Kovan_Vector3{size(random), size(random), size(random)}));
    }
    for (size_t i = 0; i < kInputs; ++i) {
      s.origins.push_back({position(random), position(random) * 0.1f, position(random)});
      // Flattening y to a fifth keeps the rays closer to level, along the wide axes of the scene.
      // Normalising makes the ray length count in world units whatever the length of the drawn
      // vector.
      Kovan_Vector3 d{unit(random), unit(random) * 0.2f, unit(random)};
      d.Normalise();
      s.directions.push_back(d);
    }
    // The boxes must be complete by now, as the tree is made from their count and array; the
    // pointer then owns it.
    s.tree.reset(Kovan_ClassifiedList_CreateFromBoxes(kBoxCount, s.boxes.data(), nullptr));
    return s;
  }();
  return scene;
}

constexpr float kRayLength = 200.0f;

void BM_BoxTreeRayQuery(benchmark::State& state) {
  const RayScene& scene = Scene();
  size_t i = 0;
  for (auto _ : state) {
    const size_t r = i++ & (kInputs - 1);
    // Passed by address, so the query can change it; setting it again for each ray starts every
    // query at the full length.
    float distance = kRayLength;
    uint32_t hits = 0;
    // The comma counts the box and then returns true, whatever the count is.
    scene.tree->RayQuery(scene.origins[r], scene.directions[r], &distance,
                         [&](uint32_t) { return ++hits, true; });
    benchmark::DoNotOptimize(hits);
  }
  // One item is one ray, here and in the brute-force loop, so the two rates compare directly.
  state.SetItemsProcessed(state.iterations());
  state.counters["boxes"] = kBoxCount;
}
BENCHMARK(BM_BoxTreeRayQuery);

void BM_BruteForceRayQuery(benchmark::State& state) {
  const RayScene& scene = Scene();
  size_t i = 0;
  for (auto _ : state) {
    // Takes the rays in the same order as the tree benchmark, with the same length, so the
    // difference in time comes from how the boxes are found.
    const size_t r = i++ & (kInputs - 1);
    uint32_t hits = 0;
    float entry = 0.0f;
    for (const Kovan_Bounds& box : scene.boxes) {
      hits +=
          Kovan_ClassifiedList_RayEntersBox(scene.origins[r], scene.directions[r], kRayLength, box, &entry);
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["boxes"] = kBoxCount;
}
BENCHMARK(BM_BruteForceRayQuery);

}  // namespace

BENCHMARK_MAIN();
