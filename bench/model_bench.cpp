// Skinned submission of an animated model (views, evaluation, palette, the renderer's
// hand-off) beside a plain loop of the palette's 4x4 products, and the per-bone ray test
// beside one plain loop over the same bones' boxes (and the sphere-only test).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/support/Kovan_BenchAllocations.h"
#include "engine/anim/Kovan_AnimationChunkLoaders.h"
#include "engine/anim/Kovan_AnimationLoadLog.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/model/Kovan_ModelLifecycle.h"
#include "engine/model/Kovan_ModelSkinning.h"
#include "engine/render/Kovan_Render.h"
#include "engine/world/volume/Kovan_Collision_Primitives.h"
#include "engine/world/volume/Kovan_Collision_Ray.h"
#include "tools/anim/Kovan_AnimChunkWriter.h"

namespace {

// LoadScene describes a rig and its motion and writes them as chunks, which Feed walks header by
// header into the animation loader. The registry then holds them by name, and Scene creates an
// instance that plays the motion at a fixed moment. The benchmarks time submission, palette
// building and ray casts on such an instance, with two hand-written loops as yardsticks. Scene
// starts and shuts down global model state, so only one should be alive at a time, and the pose
// must be evaluated before palette or ray work is timed alone.
void Feed(const Kovan_ChunkWriter& chunks) {
  const Kovan_Bytes bytes = chunks.Finish();
  size_t offset = 0;
  // Type and size take 8 bytes, so a shorter tail ends the walk.
  while (offset + 8 <= bytes.size()) {
    uint32_t type = 0, size = 0;
    std::memcpy(&type, &bytes[offset], 4);
    std::memcpy(&size, &bytes[offset + 4], 4);
    if (type == 0) break;
    const uint32_t headerLength = Kovan_ChunkTypeTable_Find(type)->m_uHeaderLength;
    Kovan_ChunkHeader header;
    std::memcpy(header.m_auWords, &bytes[offset], headerLength);
    // A chunk's size counts its own header: the body is size less headerLength, and the next chunk
    // starts size bytes on.
    Kovan_Animation_LoadChunkBody(header, bytes.data() + offset + headerLength, size - headerLength);
    offset += size;
  }
}

// The name carries the bone count, so 60 and 120 bones are separate registry entries, Model60 and
// Model120.
std::string RigName(int32_t bones) { return "Model" + std::to_string(bones); }

// A chain of `bones` bones 0.3 apart, each with a box, and one motion turning them all.
void LoadScene(int32_t bones) {
  Kovan_Animation_SetLoadLogQuiet(true);
  // The benchmark library may call a function several times while it settles the iteration count;
  // a rig found by name is not loaded again.
  if (Kovan_Animation_GetRegistry().FindHierarchyByName(RigName(bones).c_str()) != nullptr) return;
  Kovan_ToolSkeleton skeleton;
  skeleton.m_sName = RigName(bones);
  std::vector<Kovan_Animation_BoneBox> boxes;
  for (int32_t b = 0; b < bones; ++b) {
    // Bone 0 gets parent -1 and becomes the root. Parents come before their children, which the
    // plain ray loop needs.
    skeleton.m_aiParents.push_back(b - 1);
    skeleton.m_axBindPose.push_back({{0, 0.3f, 0}, {}});
    // The box reaches from the bone to 0.3 along y, where the next bone sits.
    boxes.push_back({{-0.1f, 0.1f, 0.0f, 0.3f, -0.1f, 0.1f}, kKovanBoneBoxValid});
  }
  Kovan_Animation_Template motion;
  motion.m_xName.Assign((RigName(bones) + "_motion").c_str());
  motion.m_iTrackCount = bones;
  motion.m_fLength = 1.0f;
  motion.m_axTracks.resize(static_cast<size_t>(bones));
  for (int32_t b = 0; b < bones; ++b) {
    for (float t : {0.0f, 0.5f, 1.0f}) {
      Kovan_Quaternion q;
      // The angle grows with time and with b % 7: bone 6 has 0, 0.06 and 0.12 at its three keys,
      // while bones 0, 7 and 14 stay unturned.
      q.SetAxisAngle(0.02f * t * static_cast<float>(b % 7), {1, 0, 0});
      motion.m_axTracks[static_cast<size_t>(b)].m_axKeys.push_back({q, t});
      motion.m_axTracks[static_cast<size_t>(b)].m_axPositions.push_back({0, 0.3f, 0});
    }
  }
  Kovan_ChunkWriter chunks;
  Kovan_AnimWriter_AddHskn(chunks, skeleton);
  Kovan_AnimWriter_AddHsbb(chunks, RigName(bones), boxes);
  Kovan_AnimWriter_AddHanm(chunks, motion);
  Feed(chunks);
}

struct Scene {
  explicit Scene(int32_t bones) {
    LoadScene(bones);
    Kovan_Model_Init();
    Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchObjects] = true;
    instance = std::make_unique<Kovan_Animation_HierarchyInstance>(RigName(bones).c_str());
    instance->Play().Play(Kovan_Hash_NameNoCase((RigName(bones) + "_motion").c_str()), kKovanPlayLoop, 0.0f,
                          0.0f);
    instance->Advance(0.25f, true);
  }
  ~Scene() { Kovan_Model_Shutdown(); }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  std::unique_ptr<Kovan_Animation_HierarchyInstance> instance;
};

constexpr uint32_t kEveryView = kKovanDrawSphereTest | kKovanDrawStrictVisibility;

// Heap allocations per iteration since `before` (the steady state allocates none).
void CountAllocations(benchmark::State& state, uint64_t before) {
  state.counters["allocations"] = benchmark::Counter(static_cast<double>(Kovan_Bench_Allocations() - before),
                                                     benchmark::Counter::kAvgIterations);
}

// One submission per iteration, its pose evaluated afresh each time.
void BM_Submission(benchmark::State& state) {
  const int32_t bones = static_cast<int32_t>(state.range(0));
  Scene scene(bones);
  const uint64_t before = Kovan_Bench_Allocations();
  for (auto _ : state) {
    scene.instance->InvalidatePose();
    Kovan_Animation_SubmitInstance(*scene.instance, {0, 0, 5}, Kovan_Matrix33{}, kEveryView);
    // The last bone ends the parent chain, so its entry rests on all the others.
    benchmark::DoNotOptimize(Kovan_Animation_GetSkinningState().m_aafPalette[bones - 1][3][1]);
  }
  CountAllocations(state, before);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Submission)->Arg(60)->Arg(120)->Unit(benchmark::kMicrosecond);

// The palette alone over the pose the submission left.
void BM_Palette(benchmark::State& state) {
  const int32_t bones = static_cast<int32_t>(state.range(0));
  Scene scene(bones);
  Kovan_Animation_SubmitInstance(*scene.instance, {0, 0, 5}, Kovan_Matrix33{},
                                 kEveryView | kKovanDrawPrepareOnly);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Kovan_Animation_BuildPalette());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Palette)->Arg(60)->Arg(120)->Unit(benchmark::kMicrosecond);

// The same 4x4 products (each bone's matrix times its parent's entry) in a plain loop.
void BM_PlainProducts(benchmark::State& state) {
  const int32_t bones = static_cast<int32_t>(state.range(0));
  std::vector<Kovan_Animation_Matrix44> local(static_cast<size_t>(bones));
  for (int32_t b = 0; b < bones; ++b) {
    Kovan_Quaternion q;
    q.SetAxisAngle(0.01f * static_cast<float>(b), {1, 0, 0});
    local[static_cast<size_t>(b)] = Kovan_Animation_Matrix44::FromTransform({{0, 0.3f, 0}, q});
  }
  std::vector<Kovan_Animation_Matrix44> palette(static_cast<size_t>(bones));
  for (auto _ : state) {
    palette[0] = Kovan_Animation_Matrix44{};
    // Each entry needs the one before it, so the order is fixed. The root is set, not multiplied,
    // which makes 59 products for 60 bones.
    for (size_t b = 1; b < palette.size(); ++b) palette[b] = local[b].Multiply(palette[b - 1]);
    benchmark::DoNotOptimize(palette.back().m[3][1]);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainProducts)->Arg(60)->Arg(120)->Unit(benchmark::kMicrosecond);

// A ray through the chain's middle: every bone's box tested, or the sphere alone.
void RayCast(benchmark::State& state, uint32_t flags) {
  const int32_t bones = static_cast<int32_t>(state.range(0));
  Scene scene(bones);
  // Evaluated once up front, so the loop times the ray test and not the pose.
  scene.instance->Update({}, Kovan_Matrix33{}, 0.0f, kKovanUpdateEvaluate | kKovanUpdateEvaluateOnly);
  // Half the chain's 0.3 spacing per bone: the ray runs at y = 9 for 60 bones and y = 18 for 120.
  Kovan_Collision_Ray ray({0, 0.15f * static_cast<float>(bones), -10}, {0, 0, 1}, kKovanRayIgnoreNone,
                          100.0f);
  ray.m_uFlags = flags;
  Kovan_Collision_RayResult result;
  const uint64_t before = Kovan_Bench_Allocations();
  for (auto _ : state) {
    // Reset each time, so an iteration starts from the full 100 and not from the last hit.
    result.Init(100.0f);
    benchmark::DoNotOptimize(scene.instance->RayCast({}, Kovan_Matrix33{}, ray, result));
  }
  CountAllocations(state, before);
  state.SetItemsProcessed(state.iterations());
}

void BM_RayCastPerBone(benchmark::State& state) { RayCast(state, 0); }
void BM_RayCastSphereOnly(benchmark::State& state) { RayCast(state, kKovanRaySphereOnly); }
BENCHMARK(BM_RayCastPerBone)->Arg(60)->Arg(120)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RayCastSphereOnly)->Arg(60)->Arg(120)->Unit(benchmark::kMicrosecond);

// The per-bone test's baseline: the same ray against the same boxes by one plain loop,
// each bone placed from the evaluated pose and the ray turned into its frame.
void BM_PlainRayBoxLoop(benchmark::State& state) {
  const int32_t bones = static_cast<int32_t>(state.range(0));
  Scene scene(bones);
  scene.instance->Update({}, Kovan_Matrix33{}, 0.0f, kKovanUpdateEvaluate | kKovanUpdateEvaluateOnly);
  const Kovan_Animation_Hierarchy& skeleton = *scene.instance->GetHierarchy();
  const Kovan_Animation_Pose& pose = scene.instance->GetPose();
  const Kovan_Vector3 start = {0, 0.15f * static_cast<float>(bones), -10}, direction = {0, 0, 1};
  std::vector<Kovan_Transform> model(static_cast<size_t>(bones));
  for (auto _ : state) {
    // Starts at the ray length used in RayCast, so a hit at 100 or beyond is ignored.
    float nearest = 100.0f;
    int32_t part = -1;
    for (int32_t b = 0; b < bones; ++b) {
      Kovan_Transform& t = model[static_cast<size_t>(b)];
      // Starts as the transform relative to the parent, which the block below turns into model
      // space. The parent's entry is already finished because its index is lower.
      t = pose.Bone(b);
      const int32_t parent = skeleton.GetParent(b);
      if (parent >= 0) {
        const Kovan_Transform& up = model[static_cast<size_t>(parent)];
        t.position = up.position + up.rotation.RotateVector(t.position);
        t.rotation = up.rotation.Multiply(t.rotation);
      }
      // For a rotation matrix the transpose is the inverse, which needs the quaternion to be of
      // unit length.
      const Kovan_Matrix33 inverse = t.rotation.ToMatrix33().Transposed();
      float distance = 0.0f;
      bool inside = false;
      Kovan_Vector3 normal;
      // The start is shifted and turned, the direction only turned. Rotation keeps lengths, so the
      // distances found in different bone frames can be compared directly.
      if (Kovan_Collision_RayBox(inverse.MultiplyVector(start - t.position), inverse.MultiplyVector(direction),
                                 skeleton.m_axBoneBoxes[static_cast<size_t>(b)].m_xBounds, &distance, nullptr,
                                 &inside, &normal) &&
          distance < nearest) {
        nearest = distance;
        part = b;
      }
    }
    benchmark::DoNotOptimize(nearest);
    benchmark::DoNotOptimize(part);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainRayBoxLoop)->Arg(60)->Arg(120)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
