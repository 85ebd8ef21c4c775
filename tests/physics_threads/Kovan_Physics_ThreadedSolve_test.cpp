// The group loop hands the iterations of independent groups to the job workers; the
// bodies must come out exactly as when every group is solved on the stepping thread:
// the same bits after every step, in scenes with many small groups, sleeping and woken
// bodies, level floors (environment constraints) and a box striking a sleeping column.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/app/jobs/Kovan_JobQueue.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/physics/dynamics/Kovan_Physics_SolverJobs.h"
#include "platform/kernel/Kovan_Thread.h"
#include "tests/physics/world/Kovan_PhysicsTestLevel.h"
#include "tools/physics/Kovan_Xoshiro256.h"

namespace {

constexpr int kSteps = 600;
constexpr int kStrikeStep = 300;
constexpr uint64_t kPileSeed = 0xB0C5B11Eull;

enum class Scene { kPileAwake, kPileSleeping, kStackTableBoxFloor, kStackTableLevelFloor };

struct SceneCase {
  Scene scene;
  const char* name;
};

// Every dynamic body's state after one step, as raw bytes.
struct BodyState {
  Kovan_Physics_Rows orientation;
  Kovan_Vector4 centre;
  Kovan_Vector4 velocity;
  Kovan_Vector4 angularVelocity;
  uint32_t asleep;
};

class ThreadedSolveTest : public PhysicsLevelTest, public ::testing::WithParamInterface<SceneCase> {
 protected:
  void SetUp() override {
    PhysicsLevelTest::SetUp();
    Kovan_Platform_SetProcessorCountOverride(4);
    Kovan_JobQueue_Init();
    ASSERT_EQ(Kovan_JobQueue_GetWorkerCount(), 3);
  }
  void TearDown() override {
    PhysicsLevelTest::TearDown();
    Kovan_JobQueue_Shutdown();
    Kovan_Platform_SetProcessorCountOverride(0);
  }

  // A fresh world with the scene, stepped kSteps times; the states after every step.
  std::vector<BodyState> Run(bool threaded) {
    Kovan_Physics_Shutdown();
    Kovan_Physics_GetEnvironment().Free();
    Kovan_Console_Shutdown();
    m_xVolumes.clear();
    m_xBoxes.clear();
    Kovan_Console_Init();
    Kovan_Physics_Init();
    Kovan_Physics_SetThreadedSolve(threaded);
    const Scene scene = GetParam().scene;
    const bool pile = scene == Scene::kPileAwake || scene == Scene::kPileSleeping;
    if (pile) {
      BuildPile();
    } else {
      BuildStackTable(scene == Scene::kStackTableLevelFloor);
    }
    std::vector<BodyState> states;
    for (int step = 0; step < kSteps; ++step) {
      if (scene == Scene::kPileAwake) Kovan_Physics_WakeAllObjects(false);
      if (!pile && step == kStrikeStep) Strike();
      Step(1);
      for (const Kovan_Physics_Object* box : m_xBoxes) states.push_back(StateOf(*box->GetBody()));
    }
    return states;
  }

 private:
  static BodyState StateOf(const Kovan_Physics_RigidBody& body) {
    BodyState state;
    std::memset(static_cast<void*>(&state), 0, sizeof(state));  // the padding compares too
    for (int row = 0; row < 3; ++row) state.orientation[row] = body.m_axOrientation[row];
    state.centre = body.m_xCentre;
    state.velocity = body.m_xVelocity;
    state.angularVelocity = body.m_xAngularVelocity;
    state.asleep = body.IsAsleep() ? 1u : 0u;
    return state;
  }

  // A 5 x 5 grid of columns four boxes high, each box offset and tilted a little, on a
  // static box floor: the boxes fall, settle into columns and (unless kept awake) sleep.
  void BuildPile() {
    AddFloor();
    Kovan_Xoshiro256 random(kPileSeed);
    for (int n = 0; n < 100; ++n) {
      const int layer = n / 25, column = n % 25;
      const float x = (static_cast<float>(column % 5) - 2.0f) * 1.25f + random.InRange(-0.05f, 0.05f);
      const float z = (static_cast<float>(column / 5) - 2.0f) * 1.25f + random.InRange(-0.05f, 0.05f);
      Kovan_Vector3 axis = {random.InRange(-1.0f, 1.0f), random.InRange(-1.0f, 1.0f),
                            random.InRange(-1.0f, 1.0f)};
      const float half = 0.5f * random.InRange(-5.0f, 5.0f) * 3.14159265f / 180.0f;
      if (axis.Normalise() == 0.0f) axis = {0.0f, 1.0f, 0.0f};
      const Kovan_Quaternion turn = {axis.x * std::sin(half), axis.y * std::sin(half),
                                     axis.z * std::sin(half), std::cos(half)};
      Kovan_Physics_Object* box = AddBox(kKovanMotionDynamic, {0.5f, 0.5f, 0.5f},
                                         {x, -(0.6f + 1.25f * static_cast<float>(layer)), z});
      box->SetOrientation(turn.ToMatrix33(), false);
      m_xBoxes.push_back(box);
    }
  }

  // The columns of the stack tests side by side (4, 8 and 10 boxes, aligned and turned
  // by a degree, alternating in sign), on a static box floor or on a level floor.
  void BuildStackTable(bool levelFloor) {
    if (levelFloor) {
      AddFloorQuad();
      LoadLevel();
    } else {
      AddFloor();
    }
    float x = -7.5f;
    for (int boxes : {4, 8, 10}) {
      for (float tilt : {0.0f, 1.0f}) {
        for (int level = 0; level < boxes; ++level) {
          const float half = 0.5f * (level % 2 == 0 ? tilt : -tilt) * 3.14159265f / 180.0f;
          const Kovan_Quaternion turn = {0.0f, 0.0f, std::sin(half), std::cos(half)};
          Kovan_Physics_Object* box =
              AddBox(kKovanMotionDynamic, {0.5f, 0.5f, 0.5f}, {x, -0.5f - static_cast<float>(level), 0.0f});
          box->SetOrientation(turn.ToMatrix33(), false);
          m_xBoxes.push_back(box);
        }
        x += 3.0f;
      }
    }
  }

  // Two boxes sliding along the floor into the bottom of the first column, asleep by
  // then, from either side at once: the impact wakes the struck box and the column
  // above it tumbles.
  void Strike() {
    for (const float side : {-1.0f, 1.0f}) {
      Kovan_Physics_Object* striker =
          AddBox(kKovanMotionDynamic, {0.5f, 0.5f, 0.5f}, {-7.5f + 1.7f * side, -0.5f, 0.0f});
      striker->SetVelocity({-8.0f * side, 0.0f, 0.0f});
      m_xBoxes.push_back(striker);
    }
  }

  std::vector<Kovan_Physics_Object*> m_xBoxes;
};

TEST_P(ThreadedSolveTest, BodiesMatchTheOneThreadSolveBitForBit) {
  const std::vector<BodyState> reference = Run(false);
  const std::vector<BodyState> threaded = Run(true);
  ASSERT_EQ(threaded.size(), reference.size());
  const size_t perStep = reference.size() / kSteps;
  for (size_t i = 0; i < reference.size(); ++i) {
    ASSERT_EQ(std::memcmp(&threaded[i], &reference[i], sizeof(BodyState)), 0)
        << "body " << i % perStep << " differs after step " << i / perStep + 1;
  }
}

// The threaded run must have handed groups to the workers and moved something: a scene
// solved inline, or at rest from the start, would match trivially.
TEST_P(ThreadedSolveTest, GroupsGoToTheWorkersAndTheSceneMoves) {
  const uint64_t deferredBefore = Kovan_Physics_SolverJobs_GetDeferredTotal();
  const std::vector<BodyState> states = Run(true);
  EXPECT_GT(Kovan_Physics_SolverJobs_GetDeferredTotal(), deferredBefore + kSteps);
  const size_t perStep = states.size() / kSteps;
  ASSERT_GT(perStep, 0u);
  EXPECT_NE(std::memcmp(&states.front(), &states[states.size() - perStep], sizeof(BodyState)), 0);
}

INSTANTIATE_TEST_SUITE_P(Scenes, ThreadedSolveTest,
                         ::testing::Values(SceneCase{Scene::kPileAwake, "PileKeptAwake"},
                                           SceneCase{Scene::kPileSleeping, "PileFallingAsleep"},
                                           SceneCase{Scene::kStackTableBoxFloor, "StackTableOnBoxFloor"},
                                           SceneCase{Scene::kStackTableLevelFloor, "StackTableOnLevelFloor"}),
                         [](const ::testing::TestParamInfo<SceneCase>& info) { return info.param.name; });

}  // namespace
