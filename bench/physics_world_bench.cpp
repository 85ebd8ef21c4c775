// Physics world figures.
//
// Box pile (physics_step_N, N = 100, 1000, 5000): a static ground box of half extents
// (G, 0.5, G) with its top face at height 0, G = grid half width + 10. N dynamic unit
// boxes (half extents 0.5, inverse mass 1, friction 0.5, restitution 0) stand in a loose
// grid of S x S columns and 4 layers, S = ceil(sqrt(N / 4)) (5x5x4, 16x16x4, 36x36x4, the
// top layer partial), pitch 1.25 in all three axes, layer 0 centres 0.6 above the
// ground. Each box is offset by up to +-0.05 in x and z and tilted by up to 5 degrees
// about a random axis, from xoshiro256** seeded through SplitMix64 with kBoxPileSeed,
// drawn per box in the order x offset, z offset, axis x, y, z, angle. This engine's up
// is -y and its gravity is 10 along +y, so heights are negated. The boxes fall, hit the
// ground and each other and settle into columns within the warm-up. One fixed step of
// 0.02 s per frame; 200 warm-up steps, then 500 steps each timed alone. The scene keeps
// every box awake: before each step (outside the timed window) every body is woken, so
// its sleep timer never reaches the second that sleep needs and all N bodies stay in the
// solver. The groups' iterations run on the job workers, as in the game; the awake pile
// solved all on the stepping thread (physics_step_one_thread_N) is the reference that
// the threaded solve matches bit for bit. The sleeping pile (physics_step_sleeping_N),
// where settled boxes fall asleep as the game lets them, is the last figure. Figures: the median of the per-step
// times pooled over R fresh rebuilds (R = 5, 3, 1), in ms per step and per body, and
// the contact points of all body pairs after the last step; extras: the body pairs in
// contact and the bodies awake then, and the frames in which a fixed pool ran out.
//
// Character sweeps (physics_character_sweeps): one box character (half extents 0.3,
// 0.9, 0.3) walking at 5 units per second on a level floor inside four walls, its walk
// direction turning by 0.05 radians per sweep; sweeps per second.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "engine/app/console/Kovan_Console.h"
#include "engine/app/jobs/Kovan_JobQueue.h"
#include "engine/physics/character/Kovan_Physics_CharacterSweep.h"
#include "engine/physics/collision/Kovan_Physics_Environment.h"
#include "engine/physics/collision/Kovan_Physics_LoadLog.h"
#include "engine/physics/dynamics/Kovan_Physics_Contact.h"
#include "engine/physics/dynamics/Kovan_Physics_RigidBody.h"
#include "engine/physics/mpr/Kovan_Physics_Clipping.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/physics/world/Kovan_Physics_PoolLog.h"
#include "engine/physics/world/Kovan_Physics_World.h"
#include "engine/world/volume/Kovan_BoxVolume.h"
#include "tools/physics/Kovan_PhysicsLevelLoader.h"
#include "tools/physics/Kovan_Xoshiro256.h"

namespace {

constexpr uint64_t kBoxPileSeed = 0xB0C5B11Eull;
constexpr int kWarmUpSteps = 200;
constexpr int kTimedSteps = 500;
constexpr float kPitch = 1.25f;
constexpr float kFirstLayerHeight = 0.6f;
constexpr float kMostOffset = 0.05f;
constexpr float kMostTiltDegrees = 5.0f;
constexpr int kLayers = 4;

struct PileResult {
  std::vector<double> stepMilliseconds;
  int contactPoints = 0;
  int bodyPairs = 0;
  int awakeBodies = 0;
};

int CountAwakeBodies() {
  int awake = 0;
  for (const Kovan_Physics_RigidBody* body = Kovan_Physics_GetBodyLists().dynamic; body != nullptr;
       body = body->m_pNext) {
    awake += body->IsAsleep() ? 0 : 1;
  }
  return awake;
}

Kovan_Matrix33 TiltMatrix(Kovan_Xoshiro256& random) {
  Kovan_Vector3 axis = {random.InRange(-1.0f, 1.0f), random.InRange(-1.0f, 1.0f),
                        random.InRange(-1.0f, 1.0f)};
  const float angle = random.InRange(-kMostTiltDegrees, kMostTiltDegrees) * 3.14159265f / 180.0f;
  if (axis.Normalise() == 0.0f) axis = {0.0f, 1.0f, 0.0f};
  const float s = std::sin(angle * 0.5f);
  const Kovan_Quaternion q = {axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f)};
  return q.ToMatrix33();
}

// The contact points of a body pair as a persistent manifold would hold them: the pair's
// feature points along the face axis of either box that lies closest to the line
// between their centres, turned to point from B toward A.
int PairContactPoints(const Kovan_Physics_RigidBody& a, const Kovan_Physics_RigidBody& b) {
  const Kovan_Vector4 between = a.m_xCentre - b.m_xCentre;
  Kovan_Vector4 normal = {0.0f, 1.0f, 0.0f, 0.0f};
  float best = -1.0f;
  for (const Kovan_Physics_RigidBody* body : {&a, &b}) {
    for (const Kovan_Vector4& axis : body->m_axOrientation) {
      const float along = Kovan_Dot3(axis, between);
      if (std::fabs(along) > best) {
        best = std::fabs(along);
        normal = along >= 0.0f ? axis : -axis;
      }
    }
  }
  Kovan_Vector4 onA[kKovanClipMostPoints], onB[kKovanClipMostPoints];
  return Kovan_Physics_BodyBodyContactPoints(onA, onB, a, b, normal);
}

int CountContactPoints() {
  int points = 0;
  for (Kovan_Physics_Contact* contact = Kovan_Physics_FirstContact(); contact != nullptr;
       contact = contact->m_pNext) {
    points += PairContactPoints(*contact->m_pBodyA, *contact->m_pBodyB);
  }
  return points;
}

// One step of the pile; with `keepAwake` every body is woken first.
void StepPile(bool keepAwake) {
  if (keepAwake) Kovan_Physics_WakeAllObjects(false);
  Kovan_Physics_UpdateWithFrameTime(kKovanPhysicsStep);
}

// Builds the pile in a fresh world, warms it up and times the steps.
PileResult RunBoxPile(int count, bool keepAwake, bool threaded) {
  Kovan_Console_Init();
  Kovan_JobQueue_Init();
  Kovan_Physics_Init();
  Kovan_Physics_SetThreadedSolve(threaded);
  std::deque<Kovan_BoxVolume> volumes;
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count) / kLayers)));
  const float halfWidth = 0.5f * kPitch * static_cast<float>(side);
  const float groundHalf = halfWidth + 10.0f;
  volumes.emplace_back(-groundHalf, groundHalf, -0.5f, 0.5f, -groundHalf, groundHalf);
  Kovan_Physics_Object* ground = Kovan_Physics_CreateObject(kKovanMotionStatic);
  ground->SetShape(&volumes.back());
  ground->Teleport({0.0f, 0.5f, 0.0f});
  ground->SetFriction(0.5f);
  ground->SetRestitution(0.0f);
  volumes.emplace_back(-0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f);
  const Kovan_BoxVolume& unitBox = volumes.back();
  Kovan_Xoshiro256 random(kBoxPileSeed);
  for (int n = 0; n < count; ++n) {
    const int layer = n / (side * side), column = n % (side * side);
    const float x = (static_cast<float>(column % side) - 0.5f * static_cast<float>(side - 1)) * kPitch;
    const float z = (static_cast<float>(column / side) - 0.5f * static_cast<float>(side - 1)) * kPitch;
    const float dx = random.InRange(-kMostOffset, kMostOffset),
                dz = random.InRange(-kMostOffset, kMostOffset);
    const Kovan_Matrix33 tilt = TiltMatrix(random);
    Kovan_Physics_Object* box = Kovan_Physics_CreateObject(kKovanMotionDynamic);
    box->SetShape(&unitBox);
    box->SetFriction(0.5f);
    box->SetRestitution(0.0f);
    box->SetOrientation(tilt, false);
    box->Teleport({x + dx, -(kFirstLayerHeight + kPitch * static_cast<float>(layer)), z + dz});
    box->Wake();
  }
  for (int i = 0; i < kWarmUpSteps; ++i) StepPile(keepAwake);
  PileResult result;
  for (int i = 0; i < kTimedSteps; ++i) {
    if (keepAwake) Kovan_Physics_WakeAllObjects(false);
    const auto start = std::chrono::steady_clock::now();
    Kovan_Physics_UpdateWithFrameTime(kKovanPhysicsStep);
    const auto end = std::chrono::steady_clock::now();
    result.stepMilliseconds.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  result.contactPoints = CountContactPoints();
  result.bodyPairs = Kovan_Physics_GetLiveContactCount();
  result.awakeBodies = CountAwakeBodies();
  Kovan_Physics_Shutdown();
  Kovan_Console_Shutdown();
  return result;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void BM_BoxPileStep(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const int rebuilds = static_cast<int>(state.range(1));
  const bool keepAwake = state.range(2) != 0;
  const bool threaded = state.range(3) != 0;
  const char* figure = !threaded   ? "physics_step_one_thread"
                       : keepAwake ? "physics_step"
                                   : "physics_step_sleeping";
  std::vector<double> pooled;
  int contactPoints = 0, bodyPairs = 0, awakeBodies = 0;
  for (auto _ : state) {
    for (int run = 0; run < rebuilds; ++run) {
      PileResult result = RunBoxPile(count, keepAwake, threaded);
      pooled.insert(pooled.end(), result.stepMilliseconds.begin(), result.stepMilliseconds.end());
      contactPoints = result.contactPoints;
      bodyPairs = result.bodyPairs;
      awakeBodies = result.awakeBodies;
    }
  }
  const double median = Median(pooled);
  state.counters["ms_per_step"] = median;
  state.counters["ms_per_body"] = median / count;
  state.counters["contacts"] = contactPoints;
  std::printf("%s_%d %.4f ms\n%s_per_body_%d %.6f ms\n%s_contacts_%d %d\n", figure, count, median, figure,
              count, median / count, figure, count, contactPoints);
  // Extras: the body pairs in contact after the last step, the frames in which a pool
  // ran out, and the pools.
  std::printf("%s_pairs_%d %d\n%s_awake_%d %d\n", figure, count, bodyPairs, figure, count, awakeBodies);
  std::printf("%s_pool_loss_frames_%d %zu\n", figure, count, Kovan_Physics_PoolLog_Lines().size());
  for (int kind = 0; kind < kKovanPoolKindCount; ++kind) {
    const std::string line = std::string("Physics: pool \"") +
                             Kovan_Physics_PoolLog_Name(static_cast<Kovan_Physics_PoolKind>(kind)) +
                             "\" is full; records are dropped";
    const auto lines = Kovan_Physics_PoolLog_Lines();
    const long frames = std::count(lines.begin(), lines.end(), line);
    if (frames > 0)
      std::printf("  %s: %ld frames\n", Kovan_Physics_PoolLog_Name(static_cast<Kovan_Physics_PoolKind>(kind)),
                  frames);
  }
  Kovan_Physics_PoolLog_Clear();
}

BENCHMARK(BM_BoxPileStep)
    ->ArgNames({"boxes", "rebuilds", "awake", "threaded"})
    ->Args({100, 5, 1, 1})
    ->Args({1000, 3, 1, 1})
    ->Args({5000, 1, 1, 1})
    ->Args({1000, 3, 1, 0})
    ->Args({5000, 1, 1, 0})
    ->Args({100, 5, 0, 1})
    ->Args({1000, 3, 0, 1})
    ->Args({5000, 1, 0, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

Kovan_ToolPhenMesh Quad(const Kovan_Vector3& c0, const Kovan_Vector3& c1, const Kovan_Vector3& c2,
                        const Kovan_Vector3& c3) {
  Kovan_ToolPhenMesh mesh;
  mesh.m_axVertices = {c0, c1, c2, c3};
  mesh.m_axFaces = {Kovan_ToolFace{0, 1, 2, 3}};
  mesh.m_auFaceFlags = {0};
  mesh.m_auSurfaceHashes = {0};
  mesh.m_aiMaterialIndices = {0};
  return mesh;
}

// A floor (facing up, -y) inside four walls facing inward, 20 units apart.
bool LoadWalledFloor() {
  Kovan_ToolPhen level;
  level.m_axMeshes.push_back(Quad({-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}));
  level.m_axMeshes.push_back(Quad({10, 0, -10}, {10, -4, -10}, {10, -4, 10}, {10, 0, 10}));
  level.m_axMeshes.push_back(Quad({-10, 0, 10}, {-10, -4, 10}, {-10, -4, -10}, {-10, 0, -10}));
  level.m_axMeshes.push_back(Quad({10, 0, 10}, {10, -4, 10}, {-10, -4, 10}, {-10, 0, 10}));
  level.m_axMeshes.push_back(Quad({-10, 0, -10}, {-10, -4, -10}, {10, -4, -10}, {10, 0, -10}));
  return Kovan_PhysicsLevelLoader_Load(level);
}

void BM_CharacterSweeps(benchmark::State& state) {
  Kovan_Console_Init();
  Kovan_Physics_Init();
  Kovan_Physics_SetLoadLogQuiet(true);
  if (!LoadWalledFloor()) {
    state.SkipWithError("the level did not load");
    return;
  }
  Kovan_BoxVolume shape(-0.3f, 0.3f, -0.9f, 0.9f, -0.3f, 0.3f);
  Kovan_Physics_Object* character = Kovan_Physics_CreateObject(kKovanMotionCharacter);
  character->SetShape(&shape);
  character->Teleport({0.0f, -0.9f, 0.0f});
  Kovan_Physics_RigidBody& body = *character->GetBody();
  float heading = 0.0f;
  for (auto _ : state) {
    heading += 0.05f;
    character->SetVelocity({5.0f * std::cos(heading), 0.0f, 5.0f * std::sin(heading)});
    body.m_xExternalVelocity.y += kKovanPhysicsGravity * kKovanPhysicsStep;
    Kovan_Physics_MoveCharacter(body);
  }
  state.SetItemsProcessed(state.iterations());
  Kovan_Physics_GetEnvironment().Free();
  Kovan_Physics_Shutdown();
  Kovan_Console_Shutdown();
}

BENCHMARK(BM_CharacterSweeps);

}  // namespace

BENCHMARK_MAIN();
