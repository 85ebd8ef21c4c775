// Stacks of unit boxes on the static floor must stand still and fall asleep: a column
// that creeps sideways eventually topples and, in a pile, merges with its neighbours.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/math/Kovan_Quaternion.h"
#include "tests/physics/world/Kovan_PhysicsTestScene.h"

namespace {

// A few hundredths of settling is fine; the fault this guards against walked whole tenths.
constexpr float kMostDrift = 0.03f;
constexpr int kSteps = 500;

struct StackCase {
  const char* name;
  int boxes;
  float tiltDegrees;  // each box turned about the z axis, alternating in sign
};

class BoxStackTest : public PhysicsSceneTest, public ::testing::WithParamInterface<StackCase> {
 protected:
  // Unit boxes resting one on another, the lowest just on the floor.
  std::vector<Kovan_Physics_Object*> BuildStack(const StackCase& stack) {
    AddFloor();
    std::vector<Kovan_Physics_Object*> boxes;
    for (int level = 0; level < stack.boxes; ++level) {
      Kovan_Physics_Object* box =
          AddBox(kKovanMotionDynamic, {0.5f, 0.5f, 0.5f}, {0.0f, -0.5f - static_cast<float>(level), 0.0f});
      if (stack.tiltDegrees != 0.0f) {
        const float sign = level % 2 == 0 ? 1.0f : -1.0f;
        const float half = 0.5f * sign * stack.tiltDegrees * 3.14159265f / 180.0f;
        const Kovan_Quaternion turn = {0.0f, 0.0f, std::sin(half), std::cos(half)};
        box->SetOrientation(turn.ToMatrix33(), false);
      }
      boxes.push_back(box);
    }
    return boxes;
  }
};

float LateralDistance(Kovan_Physics_Object& box) {
  const Kovan_Vector3& p = *box.GetPosition();
  return std::sqrt(p.x * p.x + p.z * p.z);
}

TEST_P(BoxStackTest, StaysInPlaceAndFallsAsleep) {
  const std::vector<Kovan_Physics_Object*> boxes = BuildStack(GetParam());
  float worstDrift = 0.0f;
  for (int step = 0; step < kSteps; ++step) {
    Step(1);
    for (Kovan_Physics_Object* box : boxes) worstDrift = std::max(worstDrift, LateralDistance(*box));
  }
  EXPECT_LT(worstDrift, kMostDrift);
  for (size_t level = 0; level < boxes.size(); ++level) {
    EXPECT_TRUE(boxes[level]->IsAsleep()) << "box " << level << " is still awake";
    const float expectedY = -0.5f - static_cast<float>(level);
    EXPECT_NEAR(boxes[level]->GetPosition()->y, expectedY, 0.05f) << "box " << level;
  }
}

const StackCase kStacks[] = {
    {"TwoAligned", 2, 0.0f},
    {"FourAligned", 4, 0.0f},
    {"SixAligned", 6, 0.0f},
    {"FourTiltedOneDegree", 4, 1.0f},
};

INSTANTIATE_TEST_SUITE_P(Stacks, BoxStackTest, ::testing::ValuesIn(kStacks),
                         [](const ::testing::TestParamInfo<StackCase>& info) { return info.param.name; });

}  // namespace
