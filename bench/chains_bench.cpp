// Two ground chains and one marker chain on 64 instances after the pose evaluation they
// post-process, through the chain system beside the same chains solved by a plain loop;
// the evaluation alone gives the chains' share of an animated crowd's frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/anim/Kovan_AnimationChunkLoaders.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/anim/chains/Kovan_Animation_ChainSystem.h"
#include "engine/anim/chains/Kovan_Animation_ChainWorldLink.h"
#include "engine/anim/chains/Kovan_Animation_TargetChains.h"
#include "engine/core/Kovan_Hash.h"
#include "tools/anim/Kovan_AnimChunkWriter.h"

namespace {

// Each benchmark builds a Crowd, whose constructor installs the world link and loads the figure
// before it makes instances and chain systems. Every iteration then raises g_uFrame, evaluates all
// the poses and, in two of the three benchmarks, solves chains on top of them. The chain code
// learns the frame and finds the floor through kLink, which reads the same g_uFrame.
constexpr int kInstances = 64;
constexpr float kFloorY = 1.9f;
uint32_t g_uFrame = 1;

Kovan_Quaternion Turn(float angle, const Kovan_Vector3& axis) {
  Kovan_Quaternion q;
  q.SetAxisAngle(angle, axis);
  return q;
}

// A flat floor below every instance.
bool Floor(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult* result) {
  // Positive y points down here, so a level or rising ray misses; the test also keeps the division
  // below from dividing by zero.
  if (!(ray.m_xDirection.y > 0.0f)) return false;
  const float t = (kFloorY - ray.m_xStart.y) / ray.m_xDirection.y;
  // The caller must set m_fDistance beforehand, as a hit farther than it is refused. A ray from y
  // 0 straight down with unit direction gives t = 1.9.
  if (t < 0.0f || t > ray.m_fMaxLength || t > result->m_fDistance) return false;
  result->m_fDistance = t;
  result->m_xNormal = {0, -1, 0};
  result->m_bHitEnvironment = 1;
  return true;
}

// It has static lifetime because Crowd registers its address, which must stay valid until the
// destructor unregisters it.
const Kovan_Anim_ChainWorldLink kLink = [] {
  Kovan_Anim_ChainWorldLink link;
  link.GetFrame = [](float* frameTime, uint32_t* counter, float* scale) {
    *frameTime = 1.0f / 60.0f;
    *counter = g_uFrame;
    *scale = 1.0f;
  };
  link.CastEnvironmentRay = Floor;
  return link;
}();

// Pelvis, two legs of hip, knee and foot, and a hand marker on the pelvis.
void LoadFigure() {
  Kovan_ToolSkeleton figure;
  figure.m_sName = "Figure";
  // Each entry is the parent's index, -1 for the root: bones 1 to 3 form one leg and 4 to 6 the
  // other.
  figure.m_aiParents = {-1, 0, 1, 2, 0, 4, 5};
  // With the knee bent by 0.6 the foot rests at y = 1 + cos 0.6, about 1.83, just above the floor
  // at 1.9, while a straight leg would reach 2.0.
  const Kovan_Quaternion knee = Turn(0.6f, {1, 0, 0});
  figure.m_axBindPose = {Kovan_Transform{},          Kovan_Transform{{0.2f, 0, 0}, {}},
                         Kovan_Transform{{0, 1, 0}, knee}, Kovan_Transform{{0, 1, 0}, {}},
                         Kovan_Transform{{-0.2f, 0, 0}, {}}, Kovan_Transform{{0, 1, 0}, knee},
                         Kovan_Transform{{0, 1, 0}, {}}};
  Kovan_ToolMarker hand;
  hand.m_sName = "Reach";
  hand.m_iBone = 0;
  hand.m_xPosition = {0.3f, 1.5f, 0.6f};
  // The skeleton goes first because the marker chunk refers to it by name.
  for (int pass = 0; pass < 2; ++pass) {
    Kovan_ChunkWriter chunks;
    if (pass == 0) Kovan_AnimWriter_AddHskn(chunks, figure);
    if (pass == 1) Kovan_AnimWriter_AddHmpt(chunks, "Figure", {hand});
    const Kovan_Bytes bytes = chunks.Finish();
    uint32_t type = 0;
    std::memcpy(&type, bytes.data(), 4);
    // The chunk's first word is its type, which decides how many bytes are header; the body starts
    // right after them.
    const uint32_t headerLength = Kovan_ChunkTypeTable_Find(type)->m_uHeaderLength;
    Kovan_ChunkHeader header;
    std::memcpy(header.m_auWords, bytes.data(), headerLength);
    Kovan_Animation_LoadChunkBody(header, bytes.data() + headerLength, bytes.size() - headerLength);
  }
}

struct Crowd {
  Crowd() {
    Kovan_Animation_SetChainWorldLink(&kLink);
    LoadFigure();
    // The chains get a bare pointer without a length, so -1 ends the list.
    const int32_t left[] = {1, 2, 3, -1};
    const int32_t right[] = {4, 5, 6, -1};
    for (int i = 0; i < kInstances; ++i) {
      auto instance = std::make_unique<Kovan_Animation_HierarchyInstance>("Figure");
      // Rows of eight, 3 units apart: instance 10 stands at x = 6, z = 3.
      instance->m_xPosition = {3.0f * (i % 8), 0, 3.0f * (i / 8)};
      instance->m_bAdvanceBeforePlace = true;
      auto system = std::make_unique<Kovan_Animation_ChainSystem>();
      for (const int32_t* bones : {left, right}) {
        auto* leg = new Kovan_Animation_GroundChain(bones, nullptr, {0, 1, 0});
        leg->SetFlag(kKovanChainOwned, true);
        leg->ComputeBendAxes(*instance);
        system->AddChain(leg);
      }
      // This chain runs over the left leg's bones, so bones 1 to 3 belong to two chains of the
      // same system.
      auto* arm = new Kovan_Animation_MarkerChain(left, nullptr, Kovan_Hash_NameNoCase("Reach"), instance.get(), true);
      arm->SetFlag(kKovanChainOwned, true);
      arm->ComputeBendAxes(*instance);
      system->AddChain(arm);
      // Moving the unique_ptr leaves the instance where it is, so the pointer given to the marker
      // chain stays valid.
      instances.push_back(std::move(instance));
      systems.push_back(std::move(system));
    }
  }
  ~Crowd() {
    // Systems go before instances because marker chains were given raw instance pointers. The
    // registry is emptied last, so the next Crowd loads its figure afresh.
    systems.clear();
    instances.clear();
    Kovan_Animation_SetChainWorldLink(nullptr);
    Kovan_Animation_GetRegistry().Clear();
  }
  void Evaluate() {
    for (auto& instance : instances) {
      instance->Update(instance->m_xPosition, Kovan_Matrix33{}, 0.0f, kKovanUpdateEvaluate | kKovanUpdateEvaluateOnly);
    }
  }
  std::vector<std::unique_ptr<Kovan_Animation_HierarchyInstance>> instances;
  std::vector<std::unique_ptr<Kovan_Animation_ChainSystem>> systems;
};

void BM_PoseEvaluation64(benchmark::State& state) {
  Crowd crowd;
  for (auto _ : state) {
    ++g_uFrame;
    crowd.Evaluate();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PoseEvaluation64);

void BM_PoseEvaluationAndChains64(benchmark::State& state) {
  Crowd crowd;
  for (auto _ : state) {
    ++g_uFrame;
    crowd.Evaluate();
    // Both vectors are filled in step, so index i pairs a system with its own instance.
    for (int i = 0; i < kInstances; ++i) crowd.systems[static_cast<size_t>(i)]->Update(*crowd.instances[static_cast<size_t>(i)]);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PoseEvaluationAndChains64);

// The same chains solved straight after the same evaluation, without the system's
// bookkeeping (fading by distance, the root drop): the baseline of the figure above.
void BM_PoseEvaluationAndPlainChainSolves64(benchmark::State& state) {
  Crowd crowd;
  for (auto _ : state) {
    ++g_uFrame;
    crowd.Evaluate();
    for (int i = 0; i < kInstances; ++i) {
      Kovan_Animation_HierarchyInstance& instance = *crowd.instances[static_cast<size_t>(i)];
      // The system only supplies its linked list of chains here; its own Update is not called.
      for (Kovan_Animation_DynamicChain* chain = crowd.systems[static_cast<size_t>(i)]->GetFirstChain();
           chain != nullptr; chain = chain->m_pxNextChain) {
        chain->Capture(instance);
        // A chain that reports no target or is idle has nothing written back. IsIdle is asked only
        // after the update succeeds.
        if (!chain->UpdateTargetAndFade(nullptr, nullptr, false) || chain->IsIdle()) continue;
        chain->Solve();
        chain->Apply(instance, 1.0f);
      }
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PoseEvaluationAndPlainChainSolves64);

}  // namespace

BENCHMARK_MAIN();
