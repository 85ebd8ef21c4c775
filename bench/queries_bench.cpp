// World queries on the height field of the "Ray casts" scene (224 x 224 quads, 1 m
// apart, heights 2 sin(0.15x) cos(0.11z) + 0.5 sin(0.7x + 0.3z) + U(-0.2, 0.2)): point
// bounces and single-move box sweeps of 1 m boxes from uniform random places 4 m above
// the ground, and segment queries of 10 m against a capsule set of 4,096 capsules laid
// over the same area.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/files/chunks/Kovan_ChunkTypeTable.h"
#include "engine/physics/collision/Kovan_Physics_Environment.h"
#include "engine/physics/queries/Kovan_CapsuleSet.h"
#include "engine/physics/queries/Kovan_Physics_ShapeSweep.h"
#include "engine/physics/queries/Kovan_Physics_VolumeQueries.h"
#include "tools/physics/Kovan_AtrtWriter.h"
#include "tools/physics/Kovan_PhysicsLevelGenerator.h"
#include "tools/physics/Kovan_PhysicsLevelLoader.h"
#include "tools/physics/Kovan_Xoshiro256.h"

namespace {

constexpr uint64_t kSceneSeed = 0x52415953;  // "RAYS", the scene's height field
constexpr uint64_t kQuerySeed = 0x51524953;
constexpr int kQueryCount = 4096;
constexpr int kCapsuleRows = 64;
constexpr float kSide = 224.0f;

struct Scene {
  std::vector<Kovan_Vector4> m_axStarts;
  std::vector<Kovan_Vector4> m_axMotions;
  Kovan_CapsuleSet m_xCapsules;
};

void LoadHeightField() {
  Kovan_HeightFieldDesc desc;
  desc.m_uSeed = kSceneSeed;
  Kovan_PhysicsLevelLoader_Load(Kovan_PhysicsLevelGenerator_HeightField(desc));
}

// Capsules 3 m long and 0.5 m thick on a 64 x 64 grid, at mantle height.
Kovan_ToolAtrt CapsuleGrid() {
  Kovan_ToolAtrt atrt;
  const float spacing = kSide / kCapsuleRows;
  for (int row = 0; row < kCapsuleRows; ++row) {
    for (int column = 0; column < kCapsuleRows; ++column) {
      Kovan_ToolCapsule capsule;
      capsule.m_fRadius = 0.5f;
      capsule.m_xEndA = {column * spacing, -2.0f, row * spacing};
      capsule.m_xEndB = {column * spacing + 3.0f, -2.0f, row * spacing};
      capsule.m_uId = static_cast<uint32_t>(row * kCapsuleRows + column);
      atrt.m_axStatic.push_back(capsule);
    }
  }
  return atrt;
}

void BuildScene(Scene& scene) {
  LoadHeightField();
  Kovan_Xoshiro256 random(kQuerySeed);
  for (int i = 0; i < kQueryCount; ++i) {
    scene.m_axStarts.push_back({random.InRange(2, kSide - 2), -4.0f, random.InRange(2, kSide - 2), 0});
    scene.m_axMotions.push_back({random.InRange(-3, 3), random.InRange(0, 8), random.InRange(-3, 3), 0});
  }
  const Kovan_Bytes body = Kovan_AtrtWriter_Body(CapsuleGrid());
  Kovan_BufferStream stream(body.data(), body.size());
  scene.m_xCapsules.Read(stream, kKovanAtrtCurrentVersion, static_cast<int64_t>(body.size()));
}

Scene& GetScene() {
  static Scene scene;
  static const bool built = (BuildScene(scene), true);
  (void)built;
  return scene;
}

void BM_BouncePoint(benchmark::State& state) {
  const Scene& scene = GetScene();
  size_t i = 0;
  for (auto _ : state) {
    Kovan_Vector4 position = scene.m_axStarts[i % kQueryCount];
    Kovan_Vector4 velocity = scene.m_axMotions[i % kQueryCount];
    benchmark::DoNotOptimize(Kovan_Physics_BouncePointOverTime(position, velocity, 0.5f, 0, 1.0f));
    ++i;
  }
}
BENCHMARK(BM_BouncePoint);

void BM_BoxSweep(benchmark::State& state) {
  const Scene& scene = GetScene();
  Kovan_OrientedBox cube;
  cube.Set({0.5f, 0.5f, 0.5f, 0}, {}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0});
  Kovan_Physics_SweepOptions options;
  options.singleMove = state.range(0) != 0;
  options.environment = true;
  size_t i = 0;
  double moved = 0.0;
  for (auto _ : state) {
    Kovan_Physics_SweepRequest request;
    request.Init(scene.m_axStarts[i % kQueryCount], scene.m_axMotions[i % kQueryCount], cube,
                 kKovanSweepShapeBox, 0, options, 1, 1);
    Kovan_Physics_SweepResult result;
    moved += result.Perform(request).m_xMoved.Length3();
    ++i;
  }
  // How far the sweeps got on average shows the slides at work beside the single moves.
  state.counters["mean_moved_m"] = moved / static_cast<double>(i);
}
BENCHMARK(BM_BoxSweep)->Arg(1)->Arg(0);

void BM_CapsuleSegment(benchmark::State& state) {
  Scene& scene = GetScene();
  size_t i = 0;
  int reached = 0;
  for (auto _ : state) {
    const Kovan_Vector4& start = scene.m_axStarts[i % kQueryCount];
    scene.m_xCapsules.QuerySegment(
        {start.x, -2.0f, start.z}, {0.6f, 0.0f, 0.8f}, 0, 10,
        [](void* user, const Kovan_Capsule*) { ++*static_cast<int*>(user); }, &reached, false);
    ++i;
  }
  benchmark::DoNotOptimize(reached);
}
BENCHMARK(BM_CapsuleSegment);

}  // namespace

BENCHMARK_MAIN();
