// A box of restitution 0.5 dropped from 1 m. The rebound speed is exactly the bounce
// target of the contact (restitution times the approach speed, which includes the
// impact step's own gravity); the rebound height then falls short of the continuous
// 0.25 m for two reasons the fixed step gives: the flight is integrated a step at a time
// (velocity first, then position), and against the level floor the box keeps the depth
// it reached in the impact step, because a bouncing constraint drops its bias.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/physics/world/Kovan_PhysicsTestLevel.h"

namespace {

struct DropCase {
  const char* name;
  bool levelFloor;
  float impactSpeed;   // per second, when the box reaches the floor
  float reboundSpeed;  // per second, right after the impact step
  float reboundHeight;
};

class RestitutionDropTest : public PhysicsLevelTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(RestitutionDropTest, ReboundFollowsTheBounceTarget) {
  const DropCase& drop = GetParam();
  if (drop.levelFloor) {
    AddFloorQuad();  // the environment: only the box's own restitution counts
    LoadLevel();
  } else {
    AddFloor()->SetRestitution(1.0f);  // two bodies: the product of both, 0.5
  }
  Kovan_Physics_Object* box = AddBox(kKovanMotionDynamic, {0.5f, 0.5f, 0.5f}, {0.0f, -1.5f, 0.0f});
  box->SetRestitution(0.5f);
  box->SetLinearDamping(0.0f);
  float impact = 0.0f, rebound = 0.0f, height = 0.0f;
  for (int step = 0; step < 60; ++step) {
    Kovan_Vector3 before, after, angular;
    box->GetVelocities(&before, &angular);
    Step(1);
    box->GetVelocities(&after, &angular);
    if (rebound == 0.0f && before.y > 0.0f && after.y < 0.0f) {
      impact = before.y + kKovanPhysicsGravity * kKovanPhysicsStep;
      rebound = after.y;
    }
    if (rebound != 0.0f && step < 45) height = std::max(height, -(box->GetPosition()->y + 0.5f));
  }
  EXPECT_NEAR(impact, drop.impactSpeed, 1e-3f);
  EXPECT_NEAR(rebound, -drop.reboundSpeed, 1e-3f);
  EXPECT_NEAR(rebound, -0.5f * impact, 1e-3f);
  EXPECT_NEAR(height, drop.reboundHeight, 2e-3f);
}

INSTANTIATE_TEST_SUITE_P(Floors, RestitutionDropTest,
                         ::testing::Values(DropCase{"StaticBoxFloor", false, 4.4f, 2.2f, 0.220f},
                                           DropCase{"LevelFloor", true, 4.4f, 2.2f, 0.208f}),
                         [](const ::testing::TestParamInfo<DropCase>& info) { return info.param.name; });

struct TouchCase {
  const char* name;
  float speed;  // per second, toward the floor
  bool bounces;
};

class TouchSpeedTest : public PhysicsLevelTest, public ::testing::WithParamInterface<TouchCase> {};

// Fully elastic box and floor: a touch slower than the impact speed is a resting
// contact and stops the box; from the impact speed on it bounces back in full.
TEST_P(TouchSpeedTest, OnlyImpactsBounce) {
  AddFloor()->SetRestitution(1.0f);
  // Three quarters of a step's motion above the floor (beyond the touching tolerance):
  // it meets the floor within the step and is moved back to the moment of contact, so
  // no depth adds a push of its own.
  const float gap = 0.75f * GetParam().speed * kKovanPhysicsStep;
  Kovan_Physics_Object* box = AddBox(kKovanMotionDynamic, {0.5f, 0.5f, 0.5f}, {0.0f, -0.5f - gap, 0.0f});
  box->SetRestitution(1.0f);
  box->SetGravityEnabled(false);
  box->SetLinearDamping(0.0f);
  box->SetVelocity({0.0f, GetParam().speed, 0.0f});
  Step(1);
  Kovan_Vector3 linear, angular;
  box->GetVelocities(&linear, &angular);
  EXPECT_NEAR(linear.y, GetParam().bounces ? -GetParam().speed : 0.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, TouchSpeedTest,
                         ::testing::Values(TouchCase{"RestingTouch", 0.4f, false},
                                           TouchCase{"Impact", 1.0f, true}),
                         [](const ::testing::TestParamInfo<TouchCase>& info) { return info.param.name; });

}  // namespace
