// The local player's camera frame on the height field of the "Ray casts" scene (224 x 224
// quads, 1 m apart): a character walks a circle of 40 m radius over it while its chase
// camera follows (two environment rays a step, the 0.5 s blend to and from the eyes' view
// running half of the time), or its cover view does (a swept box and a ray a step), and
// eight endless global shakes turn two viewports. Beside them, the plain matrix work the
// shakes stand for: 16 products of 3 x 3 matrices a frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "game/player/BH_CameraShake.h"
#include "game/player/BH_CharacterCamera.h"
#include "tools/physics/Kovan_PhysicsLevelGenerator.h"
#include "tools/physics/Kovan_PhysicsLevelLoader.h"
#include "tools/sample/Kovan_SampleCamera.h"

namespace {

constexpr uint64_t kSceneSeed = 0x52415953;  // "RAYS", the scene's height field
constexpr int kPathSteps = 3600;
constexpr float kDt = 1.0f / 60.0f;
// A mode change every 60 frames: the 30-frame blend runs half of the time.
constexpr int kModeFrames = 60;
constexpr int kShakes = 8;
constexpr int kViewports = 2;

struct Scene {
  std::vector<BH_CameraSubject> m_axPath;
};

// The character at the field's mean height, facing along the circle: the chase's rays
// meet the rises of the field now and then.
BH_CameraSubject OnPath(int step) {
  const float angle = 6.2831853f * static_cast<float>(step) / kPathSteps;
  BH_CameraSubject subject;
  subject.m_xPosition = {112.0f + 40.0f * std::cos(angle), 0.0f, 112.0f + 40.0f * std::sin(angle)};
  const float heading[3] = {0.0f, -angle, 0.0f};
  subject.m_xOrientation = Kovan_Matrix33::FromEuler(heading);
  subject.m_xEye = subject.m_xPosition + Kovan_Vector3{0.0f, -1.5f, 0.0f};
  subject.m_xEyeOrientation = subject.m_xOrientation;
  subject.m_xAimOrigin = subject.m_xEye;
  subject.m_xAimDirection = subject.m_xOrientation.GetColumn(2);
  return subject;
}

void LoadShakes() {
  Kovan_PropertyCategoryDesc players;
  players.m_uHash = Kovan_Hash_NameNoCase("Players");
  Kovan_CameraShakeDesc shake;
  shake.m_uNameHash = Kovan_Hash_NameNoCase("Bench.Shake");
  shake.m_afAmplitude[0] = shake.m_afAmplitude[1] = shake.m_afAmplitude[2] = 0.02f;
  shake.m_afFrequency[0] = 20.0f;
  shake.m_afFrequency[1] = 15.0f;
  shake.m_afFrequency[2] = 10.0f;
  players.m_axSets = {Kovan_SampleCamera_ShakeSet(shake)};
  const Kovan_Bytes body = Kovan_PropertyChunk_WriteBody(1, {players});
  Kovan_BufferStream in(body.data(), body.size());
  Kovan_PropertyDatabase_Read(in, static_cast<int64_t>(body.size()));
}

void BuildScene(Scene& scene) {
  Kovan_HeightFieldDesc desc;
  desc.m_uSeed = kSceneSeed;
  Kovan_PhysicsLevelLoader_Load(Kovan_PhysicsLevelGenerator_HeightField(desc));
  for (int step = 0; step < kPathSteps; ++step) scene.m_axPath.push_back(OnPath(step));
  LoadShakes();
  Kovan_RenderCamera_SetViewCount(kViewports);
}

const Scene& GetScene() {
  static Scene scene;
  static const bool built = (BuildScene(scene), true);
  (void)built;
  return scene;
}

void StartShakes() {
  BH_CameraShake_StopAll();
  for (int i = 0; i < kShakes; ++i) BH_CameraShake_Start(Kovan_Hash_NameNoCase("Bench.Shake"), kBHCameraShakeNoOwner);
}

// The environment ray, counted.
int64_t g_iRays = 0;
int64_t g_iHits = 0;
BH_CameraRayHit CountedRay(const Kovan_Vector3& start, const Kovan_Vector3& direction, float length, uint32_t ignore) {
  const BH_CameraRayHit hit = BH_CharacterCamera_EnvironmentRay(start, direction, length, ignore);
  ++g_iRays;
  if (hit.m_fDistance < length) ++g_iHits;
  return hit;
}

BH_CharacterCamera MakeCamera(const Scene& scene) {
  BH_CharacterCamera camera(101000, BH_CharacterCameraTuning{}, BH_HumanRoom_LevelRay, BH_CoverCamera_LevelBoxSweep,
                            CountedRay);
  camera.LoadTuning(0);
  camera.Reset(scene.m_axPath[0]);
  return camera;
}

// One camera step: the mode (every kModeFrames), the chase and its rays, the blend, the
// render camera written.
void StepCamera(BH_CharacterCamera& camera, const Scene& scene, int frame) {
  if (frame % kModeFrames == 0)
    camera.SetMode((frame / kModeFrames) % 2 == 0 ? kBHCharacterCameraChase : kBHCharacterCameraView);
  const BH_CameraSubject& subject = scene.m_axPath[frame % kPathSteps];
  camera.Update(subject, kDt);
  camera.Apply(subject, kDt);
}

void BM_CameraStep(benchmark::State& state) {
  const Scene& scene = GetScene();
  BH_CharacterCamera camera = MakeCamera(scene);
  g_iRays = g_iHits = 0;
  int frame = 0;
  for (auto _ : state) StepCamera(camera, scene, frame++);
  benchmark::DoNotOptimize(camera.GetPosition());
  state.counters["rays_per_step"] = static_cast<double>(g_iRays) / static_cast<double>(frame);
  state.counters["ray_hit_share"] = g_iRays > 0 ? static_cast<double>(g_iHits) / static_cast<double>(g_iRays) : 0.0;
}
BENCHMARK(BM_CameraStep);

// The cover view along the same path, for the chase step beside it: one box swept toward
// the camera's place and one ray a step (the character at low cover, looking away).
void BM_CoverViewStep(benchmark::State& state) {
  const Scene& scene = GetScene();
  BH_CharacterCamera camera = MakeCamera(scene);
  camera.Apply(scene.m_axPath[0], kDt);
  camera.SetMode(kBHCharacterCameraCover);
  int frame = 0;
  for (auto _ : state) {
    const BH_CameraSubject& subject = scene.m_axPath[frame++ % kPathSteps];
    camera.Update(subject, kDt);
    camera.Apply(subject, kDt);
  }
  benchmark::DoNotOptimize(camera.GetPosition());
}
BENCHMARK(BM_CoverViewStep);

void BM_ShakesOverTwoViewports(benchmark::State& state) {
  GetScene();
  StartShakes();
  for (auto _ : state) {
    BH_CameraShake_UpdateAll(kDt);
    BH_CameraShake_ApplyAll();
  }
  state.counters["live_shakes"] = BH_CameraShake_CountActive();
  BH_CameraShake_StopAll();
}
BENCHMARK(BM_ShakesOverTwoViewports);

// The whole camera frame as the world update runs it.
void BM_CameraFrame(benchmark::State& state) {
  const Scene& scene = GetScene();
  BH_CharacterCamera camera = MakeCamera(scene);
  StartShakes();
  int frame = 0;
  for (auto _ : state) {
    StepCamera(camera, scene, frame++);
    BH_CameraShake_UpdateAll(kDt);
    BH_CameraShake_ApplyAll();
  }
  BH_CameraShake_StopAll();
}
BENCHMARK(BM_CameraFrame);

// Baseline: the shakes' matrix products alone, each viewport's orientation times eight
// fixed small rotations.
void BM_PlainMatrixProducts(benchmark::State& state) {
  Kovan_Matrix33 rotations[kShakes];
  for (int i = 0; i < kShakes; ++i) {
    const float angles[3] = {0.001f * i, 0.002f * i, 0.003f * i};
    rotations[i] = Kovan_Matrix33::FromEuler(angles);
  }
  Kovan_Matrix33 views[kViewports];
  for (auto _ : state) {
    for (Kovan_Matrix33& view : views) {
      for (const Kovan_Matrix33& rotation : rotations) view = view.Multiply(rotation);
      benchmark::DoNotOptimize(view);
    }
  }
}
BENCHMARK(BM_PlainMatrixProducts);

}  // namespace

BENCHMARK_MAIN();
