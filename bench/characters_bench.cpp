// The characters' lookups, each beside a baseline doing the same work.
//
// BM_StanceSearch: the stance graph's path search from stance 3 to each of the 36 stances
// of a graph of 52 edges (a chain of 35 with 17 shortcuts), against
// BM_StanceSearch_PriorityQueue, a std::priority_queue Dijkstra over the same edges.
// BM_AnimSetTwoWordPrefix: a base animation set read for "Crouch:Rifle" (every role and
// list through the prefix fallbacks; only ":Posture" and one list exist, under the
// shorter prefixes), against BM_AnimSet_DirectLookups, as many property lookups of keys
// that exist.
// BM_CharacterSkinFrame: the skin's share of 64 client characters' frame (each skin's
// sequence update over a playing two-entry sequence, then its instance's advance and pose:
// base and action layers with the idle loop and the sequence's animation), in ms, against
// BM_CharacterSkinFrame_BareInstances, 64 instances of the same rig playing the same two
// loops with the engine's plain play interface.
#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <memory>
#include <map>
#include <queue>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Kovan_AnimationChunkLoaders.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "game/characters/BH_CharacterAnimSet.h"
#include "game/characters/BH_CharacterSkin.h"
#include "game/characters/BH_StanceGraph.h"
#include "tools/anim/Kovan_AnimChunkWriter.h"
#include "tools/characters/Kovan_CharacterPropertyWriter.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"
#include "zell/anim/Zell_AnimTemplates.h"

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

constexpr int32_t kCharacters = 64;
constexpr int32_t kRigBones = 24;
constexpr int32_t kSkinSequence = 3;
constexpr float kFrame = 1.0f / 60.0f;

void FeedChunk(const Kovan_ChunkWriter& chunks) {
  const Kovan_Bytes bytes = chunks.Finish();
  uint32_t type = 0;
  std::memcpy(&type, bytes.data(), 4);
  Kovan_ChunkHeader header;
  const uint32_t headerLength = Kovan_ChunkTypeTable_Find(type)->m_uHeaderLength;
  std::memcpy(header.m_auWords, bytes.data(), headerLength);
  Kovan_Animation_LoadChunkBody(header, bytes.data() + headerLength, header.Size() - headerLength);
}

// A chain rig, an idle and a walk loop over it, the skin's resource naming both, and a
// sequence of two walk entries.
const Kovan_PropertySet& LoadSkinScene() {
  Kovan_ToolSkeleton skeleton;
  skeleton.m_sName = "BenchRig";
  for (int32_t b = 0; b < kRigBones; ++b) {
    skeleton.m_aiParents.push_back(b - 1);
    skeleton.m_axBindPose.push_back({{0, 0.2f, 0}, {}});
  }
  Kovan_ChunkWriter rig;
  Kovan_AnimWriter_AddHskn(rig, skeleton);
  FeedChunk(rig);
  for (const char* name : {"BenchIdle", "BenchWalk"}) {
    Kovan_Animation_Template motion;
    motion.m_xName.Assign(name);
    motion.m_iTrackCount = kRigBones;
    motion.m_fLength = 1.0f;
    motion.m_axTracks.resize(kRigBones);
    for (Kovan_Animation_Track& track : motion.m_axTracks) {
      for (int k = 0; k < 8; ++k) {
        Kovan_Quaternion turn;
        turn.SetAxisAngle(0.1f * static_cast<float>(k), {0, 0, 1});
        track.m_axKeys.push_back({turn, static_cast<float>(k) / 7.0f});
      }
      track.m_bSinglePosition = true;
      track.m_axPositions.push_back({0, 0.2f, 0});
    }
    motion.PackTracks();
    Kovan_ChunkWriter chunk;
    Kovan_AnimWriter_AddHcan(chunk, motion);
    FeedChunk(chunk);
  }
  auto sequence = std::make_unique<Zell_AnimTemplateSequence>();
  sequence->m_iId = kSkinSequence;
  for (int i = 0; i < 2; ++i) {
    Zell_AnimTemplateEntry entry;
    entry.m_uFlags = kZellEntryNameIsHash | kZellEntryCounted;
    entry.m_uName = Kovan_Hash_NameNoCase("BenchWalk");
    entry.m_fCount = 1000.0f;
    sequence->m_axEntries.push_back(entry);
  }
  Zell_AnimTemplates_Add(std::move(sequence));
  Kovan_CharacterSkinDesc skin;
  skin.m_auModels[0] = Kovan_Hash_NameNoCase("BenchRig");
  skin.m_auIdles[0] = Kovan_Hash_NameNoCase("BenchIdle");
  const Kovan_Bytes body = Kovan_PropertyChunk_WriteBody(1, {Kovan_CharacterProperties_Skin(kSet, skin)});
  Kovan_BufferStream in(body.data(), body.size());
  Kovan_PropertyDatabase_Read(in, static_cast<int64_t>(body.size()));
  return *Kovan_PropertySet_Find(kCategory, kSet);
}

// One frame of an instance: its players advance (every call, as each call is a frame) and
// its pose is evaluated.
void Step(Kovan_Animation_HierarchyInstance& instance) {
  instance.Advance(kFrame, true);
  instance.EvaluatePose(0, kRigBones - 1);
}

void ClearSkinScene() {
  Zell_AnimTemplates_Clear();
  Kovan_PropertyDatabase_Clear();
  Kovan_Animation_GetRegistry().Clear();
}

void BM_CharacterSkinFrame(benchmark::State& state) {
  const Kovan_PropertySet& resource = LoadSkinScene();
  std::vector<std::unique_ptr<BH_CharacterSkin>> skins;
  for (int32_t i = 0; i < kCharacters; ++i) {
    skins.push_back(std::make_unique<BH_CharacterSkin>(static_cast<uint32_t>(1000 + i)));
    skins.back()->Build(resource);
    BH_SequenceRef sequence;
    sequence.m_fStartTime = -0.01f * static_cast<float>(i);
    sequence.m_iId = kSkinSequence;
    skins.back()->QueueSequence(sequence, 0.0f);
  }
  float now = 0.0f;
  for (auto _ : state) {
    now += kFrame;
    for (auto& skin : skins) {
      skin->UpdateSequence(now);
      Step(*skin->GetInstance());
    }
    benchmark::DoNotOptimize(skins.front()->GetInstance()->GetPose().Bone(kRigBones - 1));
  }
  skins.clear();
  ClearSkinScene();
}
BENCHMARK(BM_CharacterSkinFrame)->Unit(benchmark::kMillisecond);

void BM_CharacterSkinFrame_BareInstances(benchmark::State& state) {
  LoadSkinScene();
  std::vector<std::unique_ptr<Kovan_Animation_HierarchyInstance>> instances;
  for (int32_t i = 0; i < kCharacters; ++i) {
    instances.push_back(std::make_unique<Kovan_Animation_HierarchyInstance>("BenchRig"));
    instances.back()->Play().Play(Kovan_Hash_NameNoCase("BenchIdle"), kKovanPlayLoop, 0.0f, 0.0f);
    instances.back()->Play().PlayWeighted(Kovan_Hash_NameNoCase("BenchWalk"), 1.0f, 0.0f, 1.0f, kKovanPlayLoop);
  }
  for (auto _ : state) {
    for (auto& instance : instances) Step(*instance);
    benchmark::DoNotOptimize(instances.front()->GetPose().Bone(kRigBones - 1));
  }
  instances.clear();
  ClearSkinScene();
}
BENCHMARK(BM_CharacterSkinFrame_BareInstances)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
