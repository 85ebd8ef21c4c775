// Pose evaluation, track sampling and packed-animation loading.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/anim/Kovan_AnimationChunkLoaders.h"
#include "engine/anim/Kovan_AnimationLoadLog.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/core/Kovan_Hash.h"
#include "tools/anim/Kovan_AnimChunkWriter.h"

namespace {

// Builds chain skeletons and looping motions in code, writes them through the tool chunk writers
// and feeds the chunk bodies to the engine's loaders, so the pose benchmark plays motions from the
// shared registry. Names tie the steps together: LoadScene registers a rig and its motions under
// names that BM_PoseEvaluation builds again to find them. Rigs stay registered from one run to the
// next, while the loading benchmark removes its motion after each load. The plain slerp loop and
// the body copy are baselines that count items or bytes as their partners do, so the rates can be
// divided directly.
constexpr int kKeys = 30;

Kovan_Quaternion Turn(float angle, const Kovan_Vector3& axis) {
  Kovan_Quaternion q;
  q.SetAxisAngle(angle, axis);
  return q;
}

// A chain of `bones` bones and three looping motions over it.
Kovan_Animation_Template Motion(const std::string& name, int32_t bones, float phase) {
  Kovan_Animation_Template motion;
  motion.m_xName.Assign(name.c_str());
  motion.m_iTrackCount = bones;
  motion.m_fLength = 1.5f;
  motion.m_axTracks.resize(static_cast<size_t>(bones));
  for (int32_t b = 0; b < bones; ++b) {
    Kovan_Animation_Track& track = motion.m_axTracks[static_cast<size_t>(b)];
    for (int k = 0; k < kKeys; ++k) {
      // Key times are fractions of the motion, not seconds: dividing by kKeys - 1 puts the first
      // key at 0 and the last at exactly 1, with 1/29 between neighbours.
      const float t = static_cast<float>(k) / (kKeys - 1);
      // The sine runs one full period over the keys, so the last rotation meets the first when the
      // motion loops. The axis has unit length (0.36 + 0.64 = 1), and 0.1 * b gives each bone its
      // own curve.
      track.m_axKeys.push_back({Turn(std::sin(6.2831853f * t + phase + 0.1f * b), {0.6f, 0.8f, 0.0f}), t});
      track.m_axPositions.push_back({0.0f, 0.3f + 0.01f * t, 0.0f});
    }
  }
  return motion;
}

// Splits the first chunk into header and body. The leading word selects the header length, so its
// type must be in the chunk type table. The header has to be filled before Size() is asked for the
// end, which is counted from the start of the chunk, header included.
Kovan_Bytes FirstChunkBody(const Kovan_ChunkWriter& chunks, Kovan_ChunkHeader* header) {
  const Kovan_Bytes bytes = chunks.Finish();
  uint32_t type = 0;
  std::memcpy(&type, bytes.data(), 4);
  const uint32_t headerLength = Kovan_ChunkTypeTable_Find(type)->m_uHeaderLength;
  std::memcpy(header->m_auWords, bytes.data(), headerLength);
  return Kovan_Bytes(bytes.begin() + headerLength, bytes.begin() + header->Size());
}

void Feed(const Kovan_ChunkWriter& chunks) {
  Kovan_ChunkHeader header;
  const Kovan_Bytes body = FirstChunkBody(chunks, &header);
  Kovan_Animation_LoadChunkBody(header, body.data(), body.size());
}

std::string RigName(int32_t bones) { return "Chain" + std::to_string(bones); }

void LoadScene(int32_t bones) {
  Kovan_Animation_Registry& registry = Kovan_Animation_GetRegistry();
  // The benchmark library calls a benchmark function repeatedly, so a rig that is already
  // registered is left alone. The test looks at the bone count only, which works because all three
  // motions are loaded whatever number of layers the caller plays.
  if (registry.FindHierarchyByName(RigName(bones).c_str()) != nullptr) return;
  Kovan_ToolSkeleton skeleton;
  skeleton.m_sName = RigName(bones);
  for (int32_t b = 0; b < bones; ++b) {
    // Bone 0 gets parent -1 and is the root; every other bone hangs from the one before it, so a
    // 60-bone rig is 60 levels deep.
    skeleton.m_aiParents.push_back(b - 1);
    skeleton.m_axBindPose.push_back({{0, 0.3f, 0}, {}});
  }
  Kovan_ChunkWriter rig;
  Kovan_AnimWriter_AddHskn(rig, skeleton);
  Feed(rig);
  for (int layer = 0; layer < 3; ++layer) {
    Kovan_Animation_Template motion = Motion(RigName(bones) + "_" + std::to_string(layer), bones, layer * 0.7f);
    motion.PackTracks();
    Kovan_ChunkWriter chunk;
    Kovan_AnimWriter_AddHcan(chunk, motion);
    Feed(chunk);
  }
}

// Instances x bones x layers: every frame each instance advances and evaluates.
void BM_PoseEvaluation(benchmark::State& state) {
  const int32_t instances = static_cast<int32_t>(state.range(0));
  const int32_t bones = static_cast<int32_t>(state.range(1));
  const int32_t layers = static_cast<int32_t>(state.range(2));
  LoadScene(bones);
  std::vector<std::unique_ptr<Kovan_Animation_HierarchyInstance>> scene;
  for (int32_t i = 0; i < instances; ++i) {
    auto instance = std::make_unique<Kovan_Animation_HierarchyInstance>(RigName(bones).c_str());
    for (int32_t layer = 0; layer < layers; ++layer) {
      // Must spell the name as LoadScene does, for example Chain60_2 for the third layer of 60
      // bones.
      const uint32_t hash = Kovan_Hash_NameNoCase((RigName(bones) + "_" + std::to_string(layer)).c_str());
      if (layer == 0) {
        instance->Play().Play(hash, kKovanPlayLoop, 0.0f, -0.01f * i);
      } else {
        instance->Play().PlayWeighted(hash, 0.4f, 0.0f, 1.0f, kKovanPlayLoop);
      }
    }
    scene.push_back(std::move(instance));
  }
  for (auto _ : state) {
    for (auto& instance : scene) {
      instance->Advance(1.0f / 60.0f, true);
      instance->EvaluatePose(0, bones - 1);
    }
    benchmark::DoNotOptimize(scene.front()->GetPose().Bone(bones - 1));
  }
  // One item is one bone of one layer of one instance: 64 instances of 60 bones with 3 layers make
  // 11,520 items a frame.
  state.SetItemsProcessed(state.iterations() * instances * bones * layers);
}
BENCHMARK(BM_PoseEvaluation)->ArgsProduct({{16, 64, 256}, {30, 60, 120}, {1, 3}})->Unit(benchmark::kMicrosecond);

// The same bones, keys and layers slerped in a plain loop: two keys per bone, no tree.
void BM_PlainSlerpLoop(benchmark::State& state) {
  const int32_t instances = static_cast<int32_t>(state.range(0));
  const int32_t bones = static_cast<int32_t>(state.range(1));
  const int32_t layers = static_cast<int32_t>(state.range(2));
  std::vector<Kovan_Quaternion> keys(static_cast<size_t>(bones) * 2);
  for (size_t i = 0; i < keys.size(); ++i) keys[i] = Turn(0.01f * static_cast<float>(i), {0.6f, 0.8f, 0});
  std::vector<Kovan_Transform> out(static_cast<size_t>(bones));
  float t = 0.0f;
  for (auto _ : state) {
    t = t >= 1.0f ? 0.0f : t + 0.01f;
    // Instances and layers only repeat the pass over the same keys and output, so the memory
    // touched grows with the bone count alone.
    for (int32_t i = 0; i < instances * layers; ++i) {
      for (int32_t b = 0; b < bones; ++b) {
        out[static_cast<size_t>(b)].rotation =
            Kovan_Quaternion::Slerp(keys[2 * static_cast<size_t>(b)], keys[2 * static_cast<size_t>(b) + 1], t);
      }
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * instances * bones * layers);
}
BENCHMARK(BM_PlainSlerpLoop)->ArgsProduct({{16, 64, 256}, {30, 60, 120}, {1, 3}})->Unit(benchmark::kMicrosecond);

// One track sampled at frame-rate times, with the cache and with a full search.
void BM_SampleTrack(benchmark::State& state) {
  const bool cached = state.range(0) != 0;
  // The motion is sampled straight from its keys, without being packed or registered.
  Kovan_Animation_Template motion = Motion("Sampled", 1, 0.0f);
  Kovan_Animation_SampleCache cache;
  float t = 0.0f;
  Kovan_Quaternion rotation;
  Kovan_Vector3 position;
  for (auto _ : state) {
    // A step of 1/90 is one 60 Hz frame of a motion of length 1.5. Keys lie 1/29 apart, so about
    // three samples in a row fall between the same two keys.
    t = t >= 1.0f ? 0.0f : t + 1.0f / 90.0f;
    motion.SampleTrack(0, t, &position, &rotation, cached ? &cache : nullptr);
    benchmark::DoNotOptimize(rotation);
  }
  state.SetLabel(cached ? "sample cache" : "full search");
}
BENCHMARK(BM_SampleTrack)->Arg(1)->Arg(0);

// A packed animation of 60 bones read from its chunk body, beside copying the body.
Kovan_Bytes PackedBody(Kovan_ChunkHeader* header) {
  Kovan_Animation_Template motion = Motion("Loaded", 60, 0.0f);
  motion.PackTracks();
  Kovan_ChunkWriter chunk;
  Kovan_AnimWriter_AddHcan(chunk, motion);
  return FirstChunkBody(chunk, header);
}

void BM_LoadPacked(benchmark::State& state) {
  Kovan_ChunkHeader header;
  const Kovan_Bytes body = PackedBody(&header);
  const uint32_t hash = Kovan_Hash_NameNoCase("Loaded");
  for (auto _ : state) {
    Kovan_Animation_LoadChunkBody(header, body.data(), body.size());
    state.PauseTiming();
    // Takes the motion out again so that each load starts without it in the registry; the pause
    // keeps the removal out of the measured time.
    Kovan_Animation_GetRegistry().RemoveTemplate(hash);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(body.size()));
}
BENCHMARK(BM_LoadPacked);

void BM_CopyPacked(benchmark::State& state) {
  Kovan_ChunkHeader header;
  const Kovan_Bytes body = PackedBody(&header);
  // Allocated once before the loop, so only the copying is timed.
  std::vector<uint8_t> copy(body.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), body.data(), body.size());
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(body.size()));
}
BENCHMARK(BM_CopyPacked);

}  // namespace

BENCHMARK_MAIN();
