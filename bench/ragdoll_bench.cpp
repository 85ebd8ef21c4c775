// Ragdolls beside free boxes: four ragdolls of 11 parts (a chain of balls of radius 0.2
// a unit apart, joined by limited joints) dropped from 2 above a static floor box,
// tilted so that they land one end first, beside the same 44 parts as free dynamic
// cubes of half extent 0.2 at the same places. Each run builds a fresh world and times
// its first 150 fixed steps of 0.02 s (the fall, the landing and the settling); the
// figures are the median step of 5 runs for each scene and their ratio, the cost of the
// joints and the four sub-steps over the plain rigid-body step.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "bench/support/Kovan_BenchAnimation.h"
#include "engine/anim/Kovan_AnimationChunkLoaders.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/app/console/Kovan_Console.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/physics/ragdoll/Kovan_Physics_Ragdoll.h"
#include "engine/physics/ragdoll/Kovan_Physics_RagdollTemplate.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/physics/world/Kovan_Physics_World.h"
#include "engine/world/volume/Kovan_BoxVolume.h"
#include "tools/anim/Kovan_AnimChunkWriter.h"
#include "tools/physics/Kovan_RagdWriter.h"

namespace {

constexpr int kRagdolls = 4;
constexpr int kParts = 11;
constexpr int kSteps = 150;
constexpr int kRuns = 5;
constexpr float kRadius = 0.2f;
constexpr float kRowPitch = 1.5f;
constexpr float kTilt = 0.3f;

Kovan_Quaternion Turn(float angle, const Kovan_Vector3& axis) {
  Kovan_Quaternion q;
  q.SetAxisAngle(angle, axis);
  return q;
}

void LoadChainSkeleton() {
  Kovan_ToolSkeleton chain;
  chain.m_sName = "Chain";
  for (int b = 0; b < kParts; ++b) {
    chain.m_aiParents.push_back(b - 1);
    chain.m_axBindPose.push_back(Kovan_Transform{{b == 0 ? 0.0f : 1.0f, 0, 0}, {}});
  }
  Kovan_Bench_LoadSkeleton(chain);
}

std::unique_ptr<Kovan_Physics_RagdollTemplate> ChainTemplate() {
  Kovan_ToolRagdoll written = Kovan_RagdWriter_Chain(kParts);
  for (Kovan_ToolRagdollPart& part : written.m_axParts) part.m_xHalfExtents = {kRadius, kRadius, kRadius};
  return Kovan_Bench_ReadRagdollTemplate(written);
}

Kovan_Vector3 RowStart(int row) { return {-5.0f, -2.0f, kRowPitch * static_cast<float>(row)}; }

// One scene in a fresh world; the time of each of its steps.
std::vector<double> RunScene(bool ragdolls, const Kovan_Physics_RagdollTemplate& chain) {
  Kovan_Console_Init();
  Kovan_Physics_Init();
  std::deque<Kovan_BoxVolume> volumes;
  volumes.emplace_back(-20.0f, 20.0f, -0.5f, 0.5f, -20.0f, 20.0f);
  Kovan_Physics_Object* floor = Kovan_Physics_CreateObject(kKovanMotionStatic);
  floor->SetShape(&volumes.back());
  floor->Teleport({0.0f, 0.5f, 0.0f});
  volumes.emplace_back(-kRadius, kRadius, -kRadius, kRadius, -kRadius, kRadius);
  const Kovan_Matrix33 tilt = Turn(kTilt, {0, 0, 1}).ToMatrix33();
  std::deque<Kovan_Animation_HierarchyInstance> instances;
  for (int row = 0; row < kRagdolls; ++row) {
    if (ragdolls) {
      instances.emplace_back("Chain");
      Kovan_Physics_CreateRagdoll(&chain, &instances.back(), RowStart(row), tilt);
      continue;
    }
    for (int part = 0; part < kParts; ++part) {
      Kovan_Physics_Object* box = Kovan_Physics_CreateObject(kKovanMotionDynamic);
      box->SetShape(&volumes.back());
      box->SetOrientation(tilt, false);
      box->Teleport(RowStart(row) + tilt.MultiplyVector({static_cast<float>(part) + 0.5f, 0.0f, 0.0f}));
      box->Wake();
    }
  }
  std::vector<double> times;
  for (int step = 0; step < kSteps; ++step) {
    const auto start = std::chrono::steady_clock::now();
    Kovan_Physics_UpdateWithFrameTime(kKovanPhysicsStep);
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  Kovan_Physics_Shutdown();
  Kovan_Console_Shutdown();
  return times;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void BM_RagdollsBesideFreeBoxes(benchmark::State& state) {
  Kovan_Animation_GetRegistry().Clear();
  LoadChainSkeleton();
  const std::unique_ptr<Kovan_Physics_RagdollTemplate> chain = ChainTemplate();
  std::vector<double> ragdollSteps, boxSteps;
  for (auto _ : state) {
    for (int run = 0; run < kRuns; ++run) {
      const std::vector<double> r = RunScene(true, *chain);
      const std::vector<double> b = RunScene(false, *chain);
      ragdollSteps.insert(ragdollSteps.end(), r.begin(), r.end());
      boxSteps.insert(boxSteps.end(), b.begin(), b.end());
    }
  }
  const double ragdollMs = Median(ragdollSteps), boxMs = Median(boxSteps);
  state.counters["ragdoll_ms_per_step"] = ragdollMs;
  state.counters["box_ms_per_step"] = boxMs;
  state.counters["ratio"] = boxMs > 0.0 ? ragdollMs / boxMs : 0.0;
  std::printf("ragdolls_4x11 %.4f ms\nfree_boxes_44 %.4f ms\nragdoll_to_box_ratio %.2f\n", ragdollMs, boxMs,
              boxMs > 0.0 ? ragdollMs / boxMs : 0.0);
  Kovan_Animation_GetRegistry().Clear();
}

}  // namespace

BENCHMARK(BM_RagdollsBesideFreeBoxes)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
