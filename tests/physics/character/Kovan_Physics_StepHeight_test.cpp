// Lips in the floor against the two character shapes. The movement sweep has no step-up
// of its own: a box character meets a lip's vertical face square on and slides along
// it, however low the lip; a capsule character (a sphere set) meets the lip's top edge
// with its rounded end, the edge's slanted normal lifts the slide, and it climbs lips
// lower than its radius (0.3 here).

#include <gtest/gtest.h>

#include <string>

#include "tests/physics/world/Kovan_PhysicsTestLevel.h"

namespace {

constexpr float kLipX = 1.0f;
constexpr Kovan_Vector3 kCharacterHalf = {0.3f, 0.9f, 0.3f};

struct LipCase {
  int32_t shapeMode;
  float lipHeight;
  bool climbs;
};

std::string LipName(const ::testing::TestParamInfo<LipCase>& info) {
  return std::string(info.param.shapeMode == kKovanShapeBox ? "Box" : "Capsule") + "Lip" +
         std::to_string(static_cast<int>(info.param.lipHeight * 100.0f + 0.5f)) + "cm";
}

class StepHeightTest : public PhysicsLevelTest, public ::testing::WithParamInterface<LipCase> {
 protected:
  // The floor up to x = kLipX, then a platform `height` higher (up is -y) with its face.
  void BuildLip(float height) {
    AddQuad({-10, 0, -10}, {kLipX, 0, -10}, {kLipX, 0, 10}, {-10, 0, 10}, {0, -1, 0});
    AddQuad({kLipX, 0, -10}, {kLipX, -height, -10}, {kLipX, -height, 10}, {kLipX, 0, 10}, {-1, 0, 0});
    AddQuad({kLipX, -height, -10}, {10, -height, -10}, {10, -height, 10}, {kLipX, -height, 10}, {0, -1, 0});
    LoadLevel();
  }
};

TEST_P(StepHeightTest, WalkingIntoTheLip) {
  const LipCase& lip = GetParam();
  BuildLip(lip.lipHeight);
  Kovan_Physics_Object* character =
      AddBox(kKovanMotionCharacter, kCharacterHalf, {0.0f, -kCharacterHalf.y - 0.004f, 0.0f});
  character->SetShapeMode(lip.shapeMode);
  for (int step = 0; step < 100; ++step) {
    character->SetVelocity({2.0f, 0.0f, 0.0f});
    Step(1);
  }
  const Kovan_Vector3& position = *character->GetPosition();
  const float feet = position.y + kCharacterHalf.y;
  EXPECT_TRUE(character->IsOnGround());
  if (lip.climbs) {
    EXPECT_GT(position.x, kLipX + 1.0f) << "did not get onto the platform";
    EXPECT_NEAR(feet, -lip.lipHeight, 0.01f);
  } else {
    EXPECT_LT(position.x, kLipX - kCharacterHalf.x + 0.01f) << "passed the lip";
    EXPECT_NEAR(feet, 0.0f, 0.01f);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, StepHeightTest,
                         ::testing::Values(LipCase{kKovanShapeBox, 0.02f, false},
                                           LipCase{kKovanShapeBox, 0.05f, false},
                                           LipCase{kKovanShapeBox, 0.2f, false},
                                           LipCase{kKovanShapeMultiSphere, 0.05f, true},
                                           LipCase{kKovanShapeMultiSphere, 0.2f, true},
                                           LipCase{kKovanShapeMultiSphere, 0.3f, false}),
                         LipName);

}  // namespace
