// The group solver's fixed scratch budget: a group whose constraints do not fit must
// still hold every body up, not lose its contacts.

#include <gtest/gtest.h>

#include <vector>

#include "tests/physics/world/Kovan_PhysicsTestScene.h"

namespace {

struct SquareCase {
  const char* name;
  int side;  // boxes along each side of the square
};

class LargeGroupTest : public PhysicsSceneTest, public ::testing::WithParamInterface<SquareCase> {};

// A square of unit boxes face to face on the floor forms a single group. Its bodies fit
// the budget in the first case but its floor contacts do not; in the second not even
// the bodies fit.
TEST_P(LargeGroupTest, EveryBoxStaysOnTheFloor) {
  const int side = GetParam().side;
  AddFloor();
  std::vector<Kovan_Physics_Object*> boxes;
  for (int i = 0; i < side * side; ++i) {
    const float x = static_cast<float>(i % side) - 0.5f * static_cast<float>(side - 1);
    const float z = static_cast<float>(i / side) - 0.5f * static_cast<float>(side - 1);
    boxes.push_back(AddBox(kKovanMotionDynamic, {0.5f, 0.5f, 0.5f}, {x, -0.5f, z}));
  }
  Step(50);
  for (size_t i = 0; i < boxes.size(); ++i) {
    ASSERT_NEAR(boxes[i]->GetPosition()->y, -0.5f, 0.05f) << "box " << i << " sank";
  }
}

INSTANTIATE_TEST_SUITE_P(Squares, LargeGroupTest,
                         ::testing::Values(SquareCase{"ContactsOverTheBudget", 18},
                                           SquareCase{"BodiesOverTheBudget", 30}),
                         [](const ::testing::TestParamInfo<SquareCase>& info) { return info.param.name; });

}  // namespace
