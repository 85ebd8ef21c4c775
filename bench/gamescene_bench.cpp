// The AI frame with agents walking gamescenes. 64 soldiers stand in the world; 16, 32 or
// 64 of them walk a loop of two nodes (a half-second wait at each) and two timed links of
// one second, the rest stand idle. Each frame updates every agent at 1/60 s; 600 frames a
// run give the mean and the 99th percentile of the frame in milliseconds and the frames
// over the AI's 7.5 ms budget. Baseline: the same 64 soldiers with no scene
// (BM_Gamescene_Frame/0).
//
//   build/release/bench/bench_gamescene_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "bench/support/BH_BenchGameWorld.h"
#include "engine/files/entity/Kovan_EntityChunks.h"
#include "engine/world/types/Kovan_ActorList.h"
#include "game/ai/BH_AIAgent.h"
#include "game/characters/BH_Actor.h"
#include "game/objects/BH_LevelEntityFactory.h"
#include "tools/characters/Kovan_ActorRecordWriter.h"
#include "tools/characters/Kovan_AgentRecordWriter.h"
#include "tools/characters/Kovan_HumanRecordWriter.h"
#include "tools/chunks/Kovan_NavRecordWriter.h"
#include "tools/nav/Kovan_ParamsWriter.h"
#include "zell/params/Zell_ParamsEngineLink.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSoldiers = 64;
// At 1/60 second a frame this is 10 seconds, a little over three rounds of the three-second loop
// (two half-second waits and two one-second links).
constexpr int kFrames = 600;
constexpr float kFrame = 1.0f / 60.0f;
constexpr double kBudgetMs = 7.5;
// Soldiers take the 64 guids from here up, clear of the scene's four ids below.
constexpr uint32_t kFirstSoldier = 101000000;
constexpr uint32_t kNodeA = 102000001, kNodeB = 102000002, kLinkAB = 102000003, kLinkBA = 102000004;

// Puts the guid and type into the header words and creates the entity. The record filter must
// already be installed, so BM_Gamescene_Frame sets it before the first call.
void Make(uint32_t guid, uint16_t type, const Kovan_Bytes& body) {
  Kovan_ChunkHeader header;
  header.m_auWords[4] = guid;
  header.m_auWords[5] = type;
  Kovan_Entity_CreateFromRecord(header, body.data(), body.size());
}

Kovan_Bytes Tree(const Kovan_ToolParams& block) {
  Kovan_ByteWriter out;
  Kovan_ParamsWriter_Tree(out, &block);
  return out.Bytes();
}

void MakeLoop() {
  Kovan_ToolParams wait;
  wait.m_iKind = 2;
  wait.m_iType = 7;
  wait.m_bWait = true;
  wait.m_iExitCondition = 1;
  // Equal minimum and maximum fix the wait at half a second, so no round of the loop varies in
  // length.
  wait.m_fMinimumTime = wait.m_fMaximumTime = 0.5f;
  Kovan_ToolParams travel;
  travel.m_iKind = 3;
  travel.m_iType = 8;
  travel.m_iMode = 2;
  const Kovan_Vector3 at[] = {{0, 0, 0}, {0, 0, 4}};
  const uint32_t nodes[] = {kNodeA, kNodeB}, links[] = {kLinkAB, kLinkBA};
  for (int i = 0; i < 2; ++i) {
    Kovan_GamesceneNodeRecordDesc node;
    node.m_xOriented.m_xNode.m_xPosition = at[i];
    // Records name others that don't exist yet: node A is made before its link, and link AB before
    // node B. Kovan_Entity_PostLoadAll runs only after all of them have been made.
    node.m_xOriented.m_xNode.m_auLinks = {links[i]};
    node.m_afWeights = {1.0f};
    node.m_xParams = Tree(wait);
    Make(nodes[i], 80, Kovan_GamesceneNodeRecord_Bytes(node));
    Kovan_GamesceneLinkRecordDesc link;
    link.m_xPath.m_uStartNode = nodes[i];
    // 1 - i picks the other node, so link 0 runs from A to B and link 1 from B back to A.
    link.m_xPath.m_uEndNode = nodes[1 - i];
    link.m_xPath.m_axPoints = {at[i], at[1 - i]};
    // Duration, speed and the node positions agree: 4 units at 4 units a second take 1 second.
    // Change them together.
    link.m_xTiming.m_fDuration = 1.0f;
    link.m_xTiming.m_fSpeed = 4.0f;
    link.m_xParams = Tree(travel);
    Make(links[i], 81, Kovan_GamesceneLinkRecord_Bytes(link));
  }
}

// The result can be shorter than kSoldiers, since a soldier without a BH_AIAgent is left out.
std::vector<BH_AIAgent*> MakeSoldiers() {
  std::vector<BH_AIAgent*> agents;
  for (int i = 0; i < kSoldiers; ++i) {
    Kovan_ActorRecordDesc record;
    Kovan_PhysicsRecordDesc& physics = record.m_xServer.m_xPhysics;
    // Eight to a row, two units apart: soldier 13 stands at (10, 0, 2).
    physics.m_xPosition = {2.0f * static_cast<float>(i % 8), 0.0f, 2.0f * static_cast<float>(i / 8)};
    physics.m_fHealth = physics.m_fMaxHealth = 100.0f;
    physics.m_uObjectFlags = 0x1 | 0x8;
    physics.m_xAgentBlock = Kovan_AgentRecord_Write({6, 0x4, {}});
    const uint32_t guid = kFirstSoldier + static_cast<uint32_t>(i);
    Make(guid, 0x802C, Kovan_CombatHumanRecord_Write(Kovan_HumanRecord_OnActor(record)));
    BH_Actor* actor = BH_ServerActor_Find(guid);
    // A missing actor and an agent of another type both end as null here, and the next line skips
    // them.
    auto* agent = actor != nullptr ? dynamic_cast<BH_AIAgent*>(actor->GetAgent()) : nullptr;
    if (agent == nullptr) continue;
    if (!agent->IsActive()) agent->Activate();
    agents.push_back(agent);
  }
  return agents;
}

// Sends the agent to node A, so every walker starts the loop at the same place. If no message can
// be allocated the agent simply stays idle.
void EnterScene(BH_AIAgent* agent) {
  Kovan_Message* message = Kovan_Message_Alloc(kKovanMsgGamesceneTeleportToNode, 8, 0, nullptr);
  if (message == nullptr) return;
  std::memset(message->m_pPayload, 0, 8);
  // The payload is eight bytes: the first four stay zero and the node's guid fills the last four.
  // Copying bytes avoids any need for the payload to be aligned.
  std::memcpy(message->m_pPayload + 4, &kNodeA, sizeof(kNodeA));
  agent->PostMessage(message);
  Kovan_Message_Free(message);
}

void BM_Gamescene_Frame(benchmark::State& state) {
  BH_BenchGameWorld world;
  Zell_Params_InstallEngineLink();
  Kovan_Entity_SetRecordFilter(BH_LevelEntityFactory_Create);
  MakeLoop();
  std::vector<BH_AIAgent*> agents = MakeSoldiers();
  // Has to follow MakeLoop and MakeSoldiers, so that every record exists, and comes before any
  // agent is sent into the scene.
  Kovan_Entity_PostLoadAll();
  const int walking = static_cast<int>(state.range(0));
  for (int i = 0; i < walking && i < static_cast<int>(agents.size()); ++i) EnterScene(agents[i]);
  std::vector<double> frames;
  frames.reserve(kFrames);
  for (auto _ : state) {
    // Keeps the counters to the last iteration's 600 frames, though the registration below asks
    // for just one.
    frames.clear();
    for (int frame = 0; frame < kFrames; ++frame) {
      const Clock::time_point start = Clock::now();
      // The clock spans this loop alone, and the end time is read before the result is stored, so
      // the bookkeeping is not counted.
      for (BH_AIAgent* agent : agents) agent->PerFrameUpdate(kFrame);
      frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
  }
  double sum = 0.0;
  for (double ms : frames) sum += ms;
  std::vector<double> sorted = frames;
  std::sort(sorted.begin(), sorted.end());
  state.counters["mean_ms"] = sum / static_cast<double>(sorted.size());
  // With 600 frames the index is 600 * 99 / 100 = 594, which leaves five slower frames above it.
  state.counters["p99_ms"] = sorted[sorted.size() * 99 / 100];
  state.counters["over_budget"] = static_cast<double>(
      std::count_if(sorted.begin(), sorted.end(), [](double ms) { return ms > kBudgetMs; }));
  // This is the number asked for, not the number sent in, which the agent count also limits.
  state.counters["walking"] = walking;
  // The filter and the engine link are removed by hand here, while the world still exists; it is
  // destroyed when the function returns.
  Kovan_Entity_SetRecordFilter(nullptr);
  Zell_Params_RemoveEngineLink();
}
BENCHMARK(BM_Gamescene_Frame)
    ->Arg(0)
    ->Arg(16)
    ->Arg(32)
    ->Arg(64)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
