// Level ray casts and environment-cache refreshes on the "Ray casts" scene: a height
// field of 224 x 224 quads (100,352 triangles), 1 m apart, heights
// 2 sin(0.15x) cos(0.11z) + 0.5 sin(0.7x + 0.3z) + U(-0.2, 0.2). The ray set is 50,000
// vertical rays from y = 20 down to y = -20 at uniform random (x, z), then 50,000 rays
// of 50 m from uniform random origins in [0,224] x [0,8] x [0,224] in uniform random
// directions; rays see both sides of a face, as the yardstick's do. The scene is y-up
// and this engine's up is -y, so the whole scene (field and rays) is turned half a turn
// about the x axis: the vertical rays then run along +y, this engine's down, through its
// straight-down path. Each figure sits beside a loop over every face so that the trees'
// gain shows as a ratio.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/physics/collision/Kovan_Collision_RayCast.h"
#include "engine/physics/collision/Kovan_Physics_Environment.h"
#include "engine/physics/collision/Kovan_Physics_EnvironmentCache.h"
#include "tests/physics/collision/Kovan_BruteForceRay.h"
#include "tools/physics/Kovan_PhysicsLevelGenerator.h"
#include "tools/physics/Kovan_PhysicsLevelLoader.h"
#include "tools/physics/Kovan_Xoshiro256.h"

namespace {

constexpr uint64_t kSceneSeed = 0x52415953;  // "RAYS"
constexpr int kHalfSet = 50000;
constexpr int kBruteForceRays = 200;  // the loop over all faces is slow: a sample
constexpr float kCacheMargin = 0.25f;

struct Scene {
  std::vector<Kovan_Collision_Ray> m_axDown;
  std::vector<Kovan_Collision_Ray> m_axRandom;
  uint32_t m_uTriangles = 0;
};

Kovan_Collision_Ray SceneRay(const Kovan_Vector3& start, const Kovan_Vector3& direction, float length) {
  Kovan_Collision_Ray ray;
  ray.InitWithMasks(start, direction, kKovanRayIgnoreNone, length, 0, 0, kKovanRayRequireNothing);
  ray.m_uFlags = kKovanRayTwoSided;
  return ray;
}

// Half a turn about the x axis: the scene's up becomes this engine's up (-y).
Kovan_Vector3 Turned(const Kovan_Vector3& scenePoint) { return {scenePoint.x, -scenePoint.y, -scenePoint.z}; }

Kovan_ToolPhen TurnedHeightField(const Kovan_HeightFieldDesc& desc) {
  Kovan_ToolPhen level = Kovan_PhysicsLevelGenerator_HeightField(desc);
  for (Kovan_ToolPhenMesh& mesh : level.m_axMeshes) {
    for (Kovan_Vector3& vertex : mesh.m_axVertices) vertex = Turned(vertex);
  }
  return level;
}

Kovan_Vector3 UniformDirection(Kovan_Xoshiro256& random) {
  const float z = random.InRange(-1.0f, 1.0f);
  const float angle = random.InRange(0.0f, 6.2831853f);
  const float r = std::sqrt(1.0f - z * z);
  return {r * std::cos(angle), r * std::sin(angle), z};
}

const Scene& GetScene() {
  static const Scene scene = [] {
    Scene built;
    Kovan_HeightFieldDesc desc;
    desc.m_uSeed = kSceneSeed;
    Kovan_PhysicsLevelLoader_Load(TurnedHeightField(desc));
    const Kovan_Physics_Environment& env = Kovan_Physics_GetEnvironment();
    for (uint32_t m = 0; m < env.GetMeshCount(); ++m) built.m_uTriangles += 2 * env.GetMesh(m).GetFaceCount();
    Kovan_Xoshiro256 random(kSceneSeed + 1);
    for (int i = 0; i < kHalfSet; ++i) {
      const Kovan_Vector3 start{random.InRange(0, 224), 20.0f, random.InRange(0, 224)};
      built.m_axDown.push_back(SceneRay(Turned(start), Turned({0, -1, 0}), 40.0f));
    }
    for (int i = 0; i < kHalfSet; ++i) {
      const Kovan_Vector3 start{random.InRange(0, 224), random.InRange(0, 8), random.InRange(0, 224)};
      built.m_axRandom.push_back(SceneRay(Turned(start), Turned(UniformDirection(random)), 50.0f));
    }
    return built;
  }();
  return scene;
}

int CastAll(const std::vector<Kovan_Collision_Ray>& rays) {
  int hits = 0;
  for (const Kovan_Collision_Ray& ray : rays)
    hits += Kovan_Collision_RayCastEnvironment(ray)->m_bHitEnvironment;
  return hits;
}

void ReportScene(benchmark::State& state, int hits, int rays) {
  state.counters["rays_per_s"] = benchmark::Counter(rays, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["hit_percent"] = 100.0 * hits / rays;
  state.counters["mesh_triangles"] = GetScene().m_uTriangles;
}

void BM_RaysSingleHit(benchmark::State& state) {
  const Scene& scene = GetScene();
  int hits = 0;
  for (auto _ : state) hits = CastAll(scene.m_axDown) + CastAll(scene.m_axRandom);
  ReportScene(state, hits, 2 * kHalfSet);
}
BENCHMARK(BM_RaysSingleHit)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_RaysDown(benchmark::State& state) {
  int hits = 0;
  for (auto _ : state) hits = CastAll(GetScene().m_axDown);
  ReportScene(state, hits, kHalfSet);
}
BENCHMARK(BM_RaysDown)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_RaysRandom(benchmark::State& state) {
  int hits = 0;
  for (auto _ : state) hits = CastAll(GetScene().m_axRandom);
  ReportScene(state, hits, kHalfSet);
}
BENCHMARK(BM_RaysRandom)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Multi-hit casts through every surface up to the end of the ray (weights 0).
void BM_RaysMultiHit(benchmark::State& state) {
  const Scene& scene = GetScene();
  Kovan_Collision_MultiHitFilter filter;
  int64_t kept = 0;
  for (auto _ : state) {
    kept = 0;
    for (const auto* set : {&scene.m_axDown, &scene.m_axRandom}) {
      for (const Kovan_Collision_Ray& ray : *set)
        kept += Kovan_Collision_RayCastEnvironmentMulti(&ray, filter);
    }
  }
  state.counters["rays_per_s"] =
      benchmark::Counter(2 * kHalfSet, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["hits_per_ray"] = static_cast<double>(kept) / (2 * kHalfSet);
}
BENCHMARK(BM_RaysMultiHit)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same rays against a loop over every face: a sample of each half.
void BM_RaysBruteForce(benchmark::State& state) {
  const Scene& scene = GetScene();
  const Kovan_Physics_Environment& env = Kovan_Physics_GetEnvironment();
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (int i = 0; i < kBruteForceRays / 2; ++i) {
      for (const Kovan_Collision_Ray* ray : {&scene.m_axDown[i], &scene.m_axRandom[i]}) {
        Kovan_Collision_RayResult result;
        result.Init(ray->m_fMaxLength);
        hits += Kovan_Test_BruteForceRay(env, *ray, result) ? 1 : 0;
      }
    }
  }
  ReportScene(state, hits, kBruteForceRays);
}
BENCHMARK(BM_RaysBruteForce)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Boxes the size of a body at random places on the field: every update leaves the
// cached box, so each is one refresh.
std::vector<Kovan_Bounds> CacheBoxes() {
  Kovan_Xoshiro256 random(kSceneSeed + 2);
  std::vector<Kovan_Bounds> boxes;
  for (int i = 0; i < 4096; ++i) {
    const float x = random.InRange(2, 222);
    const float z = random.InRange(2, 222);
    boxes.push_back({x - 0.5f, x + 0.5f, -3.0f, 3.0f, z - 0.5f, z + 0.5f});
  }
  return boxes;
}

void BM_CacheRefresh(benchmark::State& state) {
  GetScene();
  const std::vector<Kovan_Bounds> boxes = CacheBoxes();
  Kovan_Physics_EnvironmentCache cache;
  cache.Reset();
  size_t i = 0;
  for (auto _ : state) cache.Update(boxes[i++ % boxes.size()], kCacheMargin);
  cache.Reset();
  state.counters["refreshes_per_s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CacheRefresh)->Repetitions(5)->ReportAggregatesOnly(true);

// The triangles of the same boxes found by testing every level triangle.
void BM_CacheBruteForce(benchmark::State& state) {
  GetScene();
  const std::vector<Kovan_Bounds> boxes = CacheBoxes();
  const Kovan_Physics_Environment& env = Kovan_Physics_GetEnvironment();
  Kovan_Physics_EnvironmentCache cache;
  cache.Reset();
  size_t i = 0;
  for (auto _ : state) {
    cache.Clear();
    cache.Update(boxes[i++ % boxes.size()], kCacheMargin, Kovan_Physics_Environment());  // sets the box only
    int found = 0;
    for (uint32_t m = 0; m < env.GetMeshCount(); ++m) {
      for (uint32_t f = 0; f < env.GetMesh(m).GetFaceCount(); ++f) {
        const uint32_t id = Kovan_Physics_MakeTriangleId(m, f, 0);
        found += env.TriangleOverlapsBox(id, cache) ? 1 : 0;
        found += env.TriangleOverlapsBox(id + 1, cache) ? 1 : 0;
      }
    }
    benchmark::DoNotOptimize(found);
  }
  cache.Reset();
  state.counters["refreshes_per_s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CacheBruteForce)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
