// Columns of unit boxes on a static box floor and on a level floor must stand still,
// stay at their resting heights and fall asleep: a column that creeps sideways
// eventually topples and, in a pile, merges with its neighbours. Sleeping boxes must
// still answer a real impact.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/math/Kovan_Quaternion.h"
#include "tests/physics/world/Kovan_PhysicsTestLevel.h"

namespace {

constexpr int kStepsPerSecond = 50;
constexpr int kSimulatedSteps = 10 * kStepsPerSecond;
constexpr int kAsleepBy = 3 * kStepsPerSecond;
constexpr float kMostAlignedDrift = 0.1f;
constexpr float kMostTiltedDrift = 0.2f;
constexpr float kMostHeightError = 0.1f;

enum class Floor { kStaticBox, kLevel };

const char* FloorName(Floor floor) { return floor == Floor::kStaticBox ? "BoxFloor" : "LevelFloor"; }

class StackSceneTest : public PhysicsLevelTest {
 protected:
  void BuildFloor(Floor floor) {
    if (floor == Floor::kStaticBox) {
      AddFloor();
    } else {
      AddFloorQuad();
      LoadLevel();
    }
  }
  // A unit box resting with its lowest face `height` above the floor, turned about z.
  Kovan_Physics_Object* AddUnitBox(float height, float x, float tiltDegrees) {
    Kovan_Physics_Object* box = AddBox(kKovanMotionDynamic, {0.5f, 0.5f, 0.5f}, {x, -0.5f - height, 0.0f});
    if (tiltDegrees != 0.0f) {
      const float half = 0.5f * tiltDegrees * 3.14159265f / 180.0f;
      const Kovan_Quaternion turn = {0.0f, 0.0f, std::sin(half), std::cos(half)};
      box->SetOrientation(turn.ToMatrix33(), false);
    }
    return box;
  }
};

float LateralDistance(Kovan_Physics_Object& box, float x0) {
  const Kovan_Vector3& p = *box.GetPosition();
  return std::sqrt((p.x - x0) * (p.x - x0) + p.z * p.z);
}

struct StackCase {
  Floor floor;
  int boxes;
  float tiltDegrees;  // each box turned about the z axis, alternating in sign
};

std::string StackName(const ::testing::TestParamInfo<StackCase>& info) {
  return std::string(FloorName(info.param.floor)) + std::to_string(info.param.boxes) +
         (info.param.tiltDegrees != 0.0f ? "Tilted" : "Aligned");
}

class BoxStackTest : public StackSceneTest, public ::testing::WithParamInterface<StackCase> {};

TEST_P(BoxStackTest, StandsStillAndSleeps) {
  const StackCase& stack = GetParam();
  BuildFloor(stack.floor);
  std::vector<Kovan_Physics_Object*> boxes;
  for (int level = 0; level < stack.boxes; ++level) {
    const float sign = level % 2 == 0 ? 1.0f : -1.0f;
    boxes.push_back(AddUnitBox(static_cast<float>(level), 0.0f, sign * stack.tiltDegrees));
  }
  float worstDrift = 0.0f;
  int lastAwakeStep = -1;
  for (int step = 0; step < kSimulatedSteps; ++step) {
    Step(1);
    for (Kovan_Physics_Object* box : boxes) {
      worstDrift = std::max(worstDrift, LateralDistance(*box, 0.0f));
      if (!box->IsAsleep()) lastAwakeStep = step;
    }
  }
  EXPECT_LT(worstDrift, stack.tiltDegrees != 0.0f ? kMostTiltedDrift : kMostAlignedDrift);
  EXPECT_LT(lastAwakeStep, kAsleepBy) << "a box was awake at step " << lastAwakeStep;
  for (size_t level = 0; level < boxes.size(); ++level) {
    const float restingY = -0.5f - static_cast<float>(level);
    EXPECT_NEAR(boxes[level]->GetPosition()->y, restingY, kMostHeightError) << "box " << level;
  }
}

std::vector<StackCase> AllStacks() {
  std::vector<StackCase> cases;
  for (Floor floor : {Floor::kStaticBox, Floor::kLevel}) {
    for (int boxes : {4, 8, 10}) {
      for (float tilt : {0.0f, 1.0f}) cases.push_back({floor, boxes, tilt});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Columns, BoxStackTest, ::testing::ValuesIn(AllStacks()), StackName);

struct ImpactCase {
  Floor floor;
  float speed;  // of the striking box, per second
};

std::string ImpactName(const ::testing::TestParamInfo<ImpactCase>& info) {
  return std::string(FloorName(info.param.floor)) + std::to_string(static_cast<int>(info.param.speed)) + "MetresPerSecond";
}

class SleepingBoxImpactTest : public StackSceneTest, public ::testing::WithParamInterface<ImpactCase> {};

// A box that has fallen asleep on the floor is struck from the side by a box sliding
// along the floor; the sleeping box must be woken and pushed along.
TEST_P(SleepingBoxImpactTest, StruckBoxMoves) {
  BuildFloor(GetParam().floor);
  Kovan_Physics_Object* target = AddUnitBox(0.0f, 0.0f, 0.0f);
  Step(2 * kStepsPerSecond);
  ASSERT_TRUE(target->IsAsleep());
  const float speed = GetParam().speed;
  const float startX = -1.0f - 2.0f * speed * Kovan_Physics_GetStepLength();
  Kovan_Physics_Object* striker = AddUnitBox(0.0f, startX, 0.0f);
  striker->SetVelocity({speed, 0.0f, 0.0f});
  Step(kStepsPerSecond);
  EXPECT_GT(target->GetPosition()->x, 0.01f) << "the struck box did not move";
  EXPECT_NEAR(target->GetPosition()->y, -0.5f, kMostHeightError);
}

INSTANTIATE_TEST_SUITE_P(Impacts, SleepingBoxImpactTest,
                         ::testing::Values(ImpactCase{Floor::kStaticBox, 2.0f}, ImpactCase{Floor::kStaticBox, 8.0f},
                                           ImpactCase{Floor::kLevel, 2.0f}, ImpactCase{Floor::kLevel, 8.0f}),
                         ImpactName);

}  // namespace
