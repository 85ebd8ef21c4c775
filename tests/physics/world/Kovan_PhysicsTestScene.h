#pragma once
// A physics world for tests: initialised and shut down around each case, with helpers
// that add boxes as physics objects and step the world in whole fixed steps. Up is -y:
// the floor box has its top face at y = 0 and bodies above it have negative y.

#include <gtest/gtest.h>

#include <deque>

#include "engine/app/console/Kovan_Console.h"
#include "engine/physics/dynamics/Kovan_Physics_RigidBody.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/physics/world/Kovan_Physics_World.h"
#include "engine/world/volume/Kovan_BoxVolume.h"

class PhysicsSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Kovan_Console_Init();
    Kovan_Physics_Init();
  }
  void TearDown() override {
    Kovan_Physics_Shutdown();
    Kovan_Console_Shutdown();
  }

 public:
  // A box of the given half extents centred at `position`; dynamic boxes are woken.
  Kovan_Physics_Object* AddBox(int32_t motionType, const Kovan_Vector3& half, const Kovan_Vector3& position) {
    m_xVolumes.emplace_back(-half.x, half.x, -half.y, half.y, -half.z, half.z);
    Kovan_Physics_Object* object = Kovan_Physics_CreateObject(motionType);
    EXPECT_NE(object, nullptr);
    object->SetShape(&m_xVolumes.back());
    object->Teleport(position);
    if (motionType == kKovanMotionDynamic) object->Wake();
    return object;
  }
  // A static floor 40 wide whose top face lies at y = 0.
  Kovan_Physics_Object* AddFloor() {
    return AddBox(kKovanMotionStatic, {20.0f, 0.5f, 20.0f}, {0.0f, 0.5f, 0.0f});
  }

  static void Step(int steps) {
    for (int i = 0; i < steps; ++i) Kovan_Physics_UpdateWithFrameTime(kKovanPhysicsStep);
  }

  std::deque<Kovan_BoxVolume> m_xVolumes;
};
