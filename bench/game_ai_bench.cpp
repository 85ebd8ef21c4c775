// The AI character's nearby table and node scoring. BM_Nearby_Scan runs the table's
// full scan of 64 actors (eight kept, the owner, the excluded one and the dead skipped)
// for each of 32 agents; its baseline BM_Nearby_PlainLoop measures the same distances in
// a plain loop that keeps the first eight within the radius. BM_Score_Flood scores 500
// route nodes for 20 characters with a row of six terms; its baseline BM_Score_NodeWalk
// walks the same nodes measuring each one's distance to each character.
//
//   build/release/bench/bench_game_ai_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "game/ai/BH_AINearby.h"
#include "game/ai/BH_AIScore.h"
#include "tools/chunks/Kovan_AIScorePropertyWriter.h"
#include "tools/nav/Kovan_Nav1Writer.h"
#include "zell/nav/Kovan_RouteGraph.h"
#include "zell/nav/Kovan_RouteGraphReader.h"

namespace {

// The agents are the first kAgents actors, so kAgents must not exceed kActors. kNodes is the 25 x
// 20 of the grid and has to fit the 16-bit node number of a query.
constexpr int32_t kActors = 64, kAgents = 32, kNodes = 500, kCharacters = 20;
// 64 actors over an 80 x 80 field put about 4.5 inside a circle of this radius, before the edges
// and the skipped actors are counted, so many agents find fewer than eight.
constexpr float kRadius = 12.0f;

// The fixed seed gives the scan and its baseline the same field.
std::vector<BH_AINearbyActor> Actors() {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> place(-40.0f, 40.0f);
  std::vector<BH_AINearbyActor> actors;
  for (int32_t i = 0; i < kActors; ++i) {
    // Ids run from 1000 to 1063. Every ninth actor from the first has no health, which makes eight
    // dead: 0, 9, 18 and so on to 63.
    actors.push_back({0x8033,
                      static_cast<uint32_t>(1000 + i),
                      {place(random), 0, place(random)},
                      i % 9 == 0 ? 0.0f : 100.0f,
                      true,
                      0.5f});
  }
  return actors;
}

void BM_Nearby_Scan(benchmark::State& state) {
  const std::vector<BH_AINearbyActor> actors = Actors();
  // The tables outlive the iterations, so from the second iteration on Update works on tables that
  // have already been filled.
  std::vector<BH_AINearbyTable> tables(kAgents);
  // Id 1001 is the second actor, and the plain loop skips the same id by hand. Keep the two in
  // step.
  for (BH_AINearbyTable& table : tables) table.SetExcludedId(1001);
  for (auto _ : state) {
    for (int32_t a = 0; a < kAgents; ++a) {
      tables[a].Update(1.0f, actors[a].m_uId, actors[a].m_xPosition, kRadius, actors, nullptr);
      benchmark::DoNotOptimize(tables[a].GetCount());
    }
  }
}
BENCHMARK(BM_Nearby_Scan);

void BM_Nearby_PlainLoop(benchmark::State& state) {
  const std::vector<BH_AINearbyActor> actors = Actors();
  for (auto _ : state) {
    for (int32_t a = 0; a < kAgents; ++a) {
      int32_t kept = 0;
      for (const BH_AINearbyActor& other : actors) {
        // Tested before any distance is measured, so a full count ends the walk. What is kept
        // depends on list order, not on which actors are nearest.
        if (kept == kBHAINearbySlots) break;
        if (other.m_uId == actors[a].m_uId || other.m_uId == 1001 || other.m_fHealth <= 0.0f) continue;
        if ((actors[a].m_xPosition - other.m_xPosition).Length() < kRadius) ++kept;
      }
      benchmark::DoNotOptimize(kept);
    }
  }
}
BENCHMARK(BM_Nearby_PlainLoop);

// A character's guid is its index here. Both lookups and BM_Score_NodeWalk depend on that, and
// SetUpScoring keeps it so.
std::vector<BH_AIScoreCharacter> g_xCharacters;

// A guid past the end returns false and leaves the output untouched.
bool FindCharacter(uint32_t guid, BH_AIScoreCharacter* out) {
  if (guid >= g_xCharacters.size()) return false;
  *out = g_xCharacters[guid];
  return true;
}

bool FindPosition(uint32_t guid, Kovan_Vector3* out) {
  if (guid >= g_xCharacters.size()) return false;
  *out = g_xCharacters[guid].m_xPosition;
  return true;
}

// A 25 x 20 grid of nodes, a row of six terms, and twenty characters each targeting the next.
void SetUpScoring() {
  Kovan_RouteGraph_InitLate();
  Kovan_ToolNav1 nav1;
  for (int32_t i = 0; i < kNodes; ++i) {
    Kovan_ToolRouteNode node;
    // The remainder gives the column and the integer quotient the row, two units apart: node 137
    // is column 12, row 5, at (24, 0, 10).
    node.m_xPosition = {2.0f * static_cast<float>(i % 25), 0.0f, 2.0f * static_cast<float>(i / 25)};
    nav1.m_axNodes.push_back(node);
  }
  const Kovan_Bytes body = Kovan_Nav1Writer_Body(nav1);
  Kovan_RouteGraphData data;
  Kovan_Nav1_ReadBody({kKovanNav1LatestVersion, 0, kNodes, 0}, body.data(), body.size(), &data);
  Kovan_RouteGraph_Publish(std::move(data));
  Kovan_AIScoreRowDesc row{kBHAIScoreRowAttack, {{1, 5}, {5, 3}, {6, 7}, {7, 2}, {12, 8}, {13, 4}}, {}};
  const Kovan_Bytes properties = Kovan_PropertyChunk_WriteBody(1, {Kovan_AIScore_Properties({row})});
  Kovan_BufferStream in(properties.data(), properties.size());
  Kovan_PropertyDatabase_Read(in, static_cast<int64_t>(properties.size()));
  BH_AIScore_LoadRows();
  // The benchmark library may call a benchmark function several times while it settles the
  // iteration count. Without the clear, characters would pile up from run to run.
  g_xCharacters.clear();
  for (int32_t c = 0; c < kCharacters; ++c) {
    BH_AIScoreCharacter character;
    character.m_uGuid = static_cast<uint32_t>(c);
    character.m_bUsable = character.m_bSquadHuman = true;
    character.m_xPosition = {2.5f * static_cast<float>(c), 0.0f, 10.0f};
    character.m_xForward = {0, 0, 1};
    // The remainder closes the ring: character 19 targets character 0.
    character.m_uTarget = static_cast<uint32_t>((c + 1) % kCharacters);
    g_xCharacters.push_back(character);
  }
  // Static because SetWorld is given its address, which must stay valid after this function
  // returns.
  static const BH_AIScoreWorld world{FindCharacter, FindPosition};
  BH_AIScore_SetWorld(&world);
}

// Unhooks the world first, then undoes the rest in the reverse order of SetUpScoring.
void TearDownScoring() {
  BH_AIScore_SetWorld(nullptr);
  BH_AIScore_FreeRows();
  Kovan_PropertyDatabase_Clear();
  Kovan_RouteGraph_Shutdown();
}

void BM_Score_Flood(benchmark::State& state) {
  SetUpScoring();
  for (auto _ : state) {
    int64_t total = 0;
    for (int32_t c = 0; c < kCharacters; ++c) {
      BH_AIScoreQuery query{static_cast<uint32_t>(c), 0, 30.0f, 40.0f};
      for (int32_t n = 0; n < kNodes; ++n) {
        // One query serves all 500 nodes of a character; only the node number changes, replacing
        // the 0 it was built with. An iteration makes 20 x 500 = 10,000 evaluations.
        query.m_uNode = static_cast<uint16_t>(n);
        total += BH_AIScore_Evaluate(query, kBHAIScoreRowAttack);
      }
    }
    benchmark::DoNotOptimize(total);
  }
  TearDownScoring();
}
BENCHMARK(BM_Score_Flood)->Unit(benchmark::kMicrosecond);

void BM_Score_NodeWalk(benchmark::State& state) {
  SetUpScoring();
  for (auto _ : state) {
    float total = 0.0f;
    for (int32_t c = 0; c < kCharacters; ++c) {
      for (int32_t n = 0; n < kNodes; ++n) {
        // The node lookup is inside the timed work. The result is used without a null test, which
        // holds because n stays below the kNodes nodes published.
        total += (Kovan_RouteGraph_GetNode(n)->m_xPosition - g_xCharacters[c].m_xPosition).Length();
      }
    }
    benchmark::DoNotOptimize(total);
  }
  TearDownScoring();
}
BENCHMARK(BM_Score_NodeWalk)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
