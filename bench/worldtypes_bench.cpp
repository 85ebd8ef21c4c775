// World objects: entity ray casts and shape-list queries.
//
// Ray casts: N placed entities (1,000 and 5,000), boxes of half size 0.5 to 1.5 at
// seeded places in a 200-unit cube, each moved by a small seeded step every frame; 1,000
// seeded rays of length 300 from points in the cube per frame. Three frame kinds: a
// refit frame (the members moved, the hierarchy refitted once, then the rays), a
// rebuild frame (one member leaves and joins the ray-test list, so the hierarchy is
// rebuilt, then the rays) and the fallback (the linear cast every member is tested by
// when no hierarchy exists). `rays_per_s` counts rays; `vs_linear` is the linear cast's
// time for the same rays over this frame kind's time (above 1: faster than linear).
//
// Shape lists: N shapes (10 and 500; boxes, spheres and cylinders of size 0.5 to 2 at
// seeded places and turns in a 40-unit cube), 4,096 seeded points, with and without the
// list's tree (the shapes then in spatial order, as a level tool writes them);
// `points_per_s` counts containment queries.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "bench/support/Kovan_BenchWorld.h"
#include "engine/app/console/Kovan_Console.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/world/entity/Kovan_EntityListPools.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/entity/Kovan_PlacedClientEntity.h"
#include "engine/world/events/Kovan_EventSystem.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world_types/Kovan_RayTestHierarchy.h"
#include "engine/world_types/Kovan_VolumeShapeList.h"
#include "engine/world/volume/Kovan_Collision_Primitives.h"
#include "tools/worldtypes/Kovan_WorldObjectWriter.h"

namespace {

constexpr int kRaysPerFrame = 1000;
constexpr float kCube = 100.0f;

class Mover : public Kovan_PlacedClientEntity {
 public:
  Mover(uint32_t guid, const Kovan_Vector3& centre, float half) : Kovan_Entity(guid), m_xCentre(centre), m_fHalf(half) {
    SetType(50);
    JoinRayTestList();
  }
  void GetBounds(Kovan_Bounds* bounds) override {
    const Kovan_Vector3 h{m_fHalf, m_fHalf, m_fHalf};
    *bounds = Kovan_Bounds::FromMinMax(m_xCentre - h, m_xCentre + h);
  }
  bool TestRay(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) override {
    Kovan_Bounds box;
    GetBounds(&box);
    float distance = 0.0f;
    if (!Kovan_Collision_RayBox(ray.m_xStart, ray.m_xDirection, box, &distance, nullptr, nullptr, nullptr) ||
        distance >= result.m_fDistance || distance > ray.m_fMaxLength) {
      return false;
    }
    result.m_fDistance = distance;
    result.m_uEntityId = GetGuid();
    return true;
  }
  Kovan_Vector3 m_xCentre;
  Kovan_Vector3 m_xStep;
  float m_fHalf;
};

class World {
 public:
  World() {
    Kovan_Console_Init();
    Kovan_EntityListPools_Init();
    Kovan_EntityMessages_Init();
    Kovan_Bench_StartSinglePlayerSession();
    Kovan_RayTestHierarchy_Reset();
  }
  ~World() {
    m_axMovers.clear();
    Kovan_RayTestHierarchy_Reset();
    Kovan_Entity_DestroyAll();
    Kovan_EventSystem_Global().ClearAll();
    Kovan_Net_SessionEnd();
    Kovan_EntityMessages_Shutdown();
    Kovan_EntityListPools_Shutdown();
    Kovan_Console_Shutdown();
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  void Populate(int64_t count) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> place(-kCube, kCube);
    std::uniform_real_distribution<float> size(0.5f, 1.5f);
    std::uniform_real_distribution<float> step(-0.2f, 0.2f);
    for (int64_t i = 0; i < count; ++i) {
      const Kovan_Vector3 centre{place(random), place(random), place(random)};
      m_axMovers.push_back(std::make_unique<Mover>(1000000 + static_cast<uint32_t>(i), centre, size(random)));
      m_axMovers.back()->m_xStep = {step(random), step(random), step(random)};
    }
    for (int i = 0; i < kRaysPerFrame; ++i) {
      Kovan_Vector3 direction{place(random), place(random), place(random)};
      direction.Normalise();
      m_axRays.emplace_back(Kovan_Vector3{place(random), place(random), place(random)}, direction,
                            kKovanRayIgnoreNone, 3.0f * kCube);
    }
  }
  void Move() {
    for (auto& mover : m_axMovers) mover->m_xCentre = mover->m_xCentre + mover->m_xStep;
  }
  uint32_t CastAll(bool linear) const {
    const Kovan_RayTestHierarchy& tree = Kovan_RayTestHierarchy_Peek();
    uint32_t hits = 0;
    for (const Kovan_Collision_Ray& ray : m_axRays) {
      Kovan_Collision_RayResult result;
      if (linear) {
        tree.CastLinear(ray, result);
      } else {
        tree.Cast(ray, result);
      }
      hits += result.m_uEntityId != 0 ? 1 : 0;
    }
    return hits;
  }
  double LinearSeconds() const {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(CastAll(true));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  std::vector<std::unique_ptr<Mover>> m_axMovers;
  std::vector<Kovan_Collision_Ray> m_axRays;
};

enum FrameKind { kRefit = 0, kRebuild = 1, kFallback = 2 };

void BM_EntityRayCasts(benchmark::State& state) {
  World world;
  world.Populate(state.range(1));
  const auto kind = static_cast<FrameKind>(state.range(0));
  uint32_t frame = 1;
  Kovan_RayTestHierarchy_Refresh(frame);
  const double linear = world.LinearSeconds();
  double spent = 0.0;
  int64_t frames = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    world.Move();
    if (kind == kRebuild) {
      world.m_axMovers.front()->LeaveRayTestList();
      world.m_axMovers.front()->JoinRayTestList();
    }
    Kovan_RayTestHierarchy_Refresh(++frame);
    benchmark::DoNotOptimize(world.CastAll(kind == kFallback));
    spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++frames;
  }
  state.counters["rays_per_s"] =
      benchmark::Counter(static_cast<double>(frames * kRaysPerFrame), benchmark::Counter::kIsRate);
  state.counters["vs_linear"] = frames > 0 ? linear / (spent / static_cast<double>(frames)) : 0.0;
}
BENCHMARK(BM_EntityRayCasts)
    ->ArgNames({"frame", "entities"})
    ->ArgsProduct({{kRefit, kRebuild, kFallback}, {1000, 5000}})
    ->Unit(benchmark::kMillisecond);

Kovan_Bytes ShapeListRecord(int64_t count, bool withTree) {
  std::mt19937 random(5);
  std::uniform_real_distribution<float> place(-20.0f, 20.0f);
  std::uniform_real_distribution<float> size(0.5f, 2.0f);
  std::uniform_real_distribution<float> angle(0.0f, 1.5f);
  std::vector<Kovan_ShapeDesc> shapes;
  for (int64_t i = 0; i < count; ++i) {
    Kovan_ShapeDesc shape;
    shape.m_uKind = 1 + static_cast<uint32_t>(i % 3);
    const Kovan_Vector3 at{place(random), place(random), place(random)};
    const float s = size(random);
    shape.m_xPosition = at;
    shape.m_xBox = {at.x - s, at.x + s, at.y - s, at.y + s, at.z - s, at.z + s};
    shape.m_fRadius = s;
    shape.m_fHeight = 2.0f * s;
    const float half = angle(random);
    shape.m_xOrientation = {0.0f, std::sin(half), 0.0f, std::cos(half)};
    shapes.push_back(shape);
  }
  return Kovan_ShapeList_Write(withTree ? Kovan_ShapeList_SpatialOrder(shapes) : shapes, 1, withTree);
}

void BM_ShapeListPoints(benchmark::State& state) {
  Kovan_Console_Init();
  const bool withTree = state.range(0) != 0;
  const Kovan_Bytes record = ShapeListRecord(state.range(1), withTree);
  const uint8_t* cursor = record.data();
  Kovan_MemoryReadStream stream(&cursor, record.size());
  Kovan_VolumeShapeList list;
  list.Read(stream, static_cast<int64_t>(record.size()), 0);
  std::mt19937 random(9);
  std::uniform_real_distribution<float> place(-22.0f, 22.0f);
  std::vector<Kovan_Vector3> points;
  for (int i = 0; i < 4096; ++i) points.push_back({place(random), place(random), place(random)});
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(list.ContainsPoint(points[next]));
    next = (next + 1) & 4095;
  }
  state.counters["points_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  Kovan_Console_Shutdown();
}
BENCHMARK(BM_ShapeListPoints)->ArgNames({"tree", "shapes"})->ArgsProduct({{0, 1}, {10, 500}});

}  // namespace

BENCHMARK_MAIN();
