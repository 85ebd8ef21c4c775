/*
 * Sets up the level, skeleton and template that the ragdoll step tests share, and measures a
 * ragdoll while the world steps. A test makes its own animation instance, passes it to Create,
 * then advances the world with StepWorld or StepUntilAsleep. The measuring helpers only read the
 * parts' centres and rows, so calling them between steps does not disturb the simulation. Ragdolls
 * and the animation registry are global and are emptied after the test, before the level is torn
 * down.
 */
#pragma once
// The ragdoll step tests' fixture: a three-part chain dropped above the fixture floor.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/physics/ragdoll/Kovan_Physics_Ragdoll.h"
#include "engine/physics/ragdoll/Kovan_Physics_RagdollStep.h"
#include "engine/physics/world/Kovan_Physics_World.h"
#include "tests/physics/ragdoll/Kovan_RagdollTestSupport.h"
#include "tests/physics/world/Kovan_PhysicsTestLevel.h"

inline constexpr float kSwingLimit = 0.5f;

// A three-part chain above the fixture floor (up is -y), tilted so that one end lands
// first and bends the joints.
class RagdollStepTest : public PhysicsLevelTest {
 protected:
  void SetUp() override {
    PhysicsLevelTest::SetUp();
    AddFloorQuad();
    LoadLevel();
    Kovan_Animation_GetRegistry().Clear();
    Kovan_ToolSkeleton chain;
    chain.m_sName = "Chain";
    chain.m_aiParents = {-1, 0, 1};
    chain.m_axBindPose = {Kovan_Transform{{0, 0, 0}, {}}, Kovan_Transform{{1, 0, 0}, {}},
                          Kovan_Transform{{1, 0, 0}, {}}};
    Kovan_Test_LoadSkeleton(chain);
    m_xTemplate = ChainTemplate(kSwingLimit);
  }
  static std::unique_ptr<Kovan_Physics_RagdollTemplate> ChainTemplate(float swingLimit) {
    // The writer's chain supplies the bones, parts and joints; only the box sizes and swing limits
    // are replaced. Both swings get the same limit, so a bend is held alike in either direction.
    Kovan_ToolRagdoll written = Kovan_RagdWriter_Chain(3);
    for (Kovan_ToolRagdollPart& part : written.m_axParts) part.m_xHalfExtents = {0.2f, 0.2f, 0.2f};
    for (Kovan_ToolRagdollJoint& joint : written.m_axJoints) joint.m_fSwingLimit1 = joint.m_fSwingLimit2 = swingLimit;
    return Kovan_Test_ReadRagdollTemplate(written);
  }
  void TearDown() override {
    Kovan_Physics_ResetRagdolls();
    Kovan_Animation_GetRegistry().Clear();
    PhysicsLevelTest::TearDown();
  }

  Kovan_Physics_Ragdoll& Create(Kovan_Animation_HierarchyInstance& instance) {
    // The last bone is two units from the root, so a tilt of 0.6 radians puts the two about 2 x
    // sin 0.6 = 1.13 apart in height.
    const Kovan_Matrix33 tilt = Kovan_Test_AxisAngle(0.6f, {0, 0, 1}).ToMatrix33();
    const int32_t handle = Kovan_Physics_CreateRagdoll(m_xTemplate.get(), &instance, {-1.0f, -2.0f, 0.0f}, tilt);
    EXPECT_GE(handle, 0);
    return *Kovan_Physics_GetRagdoll(handle);
  }
  // The frame time is exactly one physics step.
  static void StepWorld() { Kovan_Physics_UpdateWithFrameTime(kKovanPhysicsStep); }
  // World steps until the ragdoll sleeps, at most `most`; the largest swing between
  // joined parts seen on the way.
  static int StepUntilAsleep(const Kovan_Physics_Ragdoll& ragdoll, int most, float* largestSwing) {
    // Returns the number of the step on which the ragdoll fell asleep, counted from 1, or -1 if it
    // was still awake after the last. largestSwing is only ever raised, so the caller must set it
    // beforehand, normally to 0.
    for (int step = 1; step <= most; ++step) {
      StepWorld();
      *largestSwing = std::max(*largestSwing, LargestSwing(ragdoll));
      if (ragdoll.IsAsleep()) return step;
    }
    return -1;
  }
  static float LargestSwing(const Kovan_Physics_Ragdoll& ragdoll) {
    float largest = 0.0f;
    for (const Kovan_Physics_RagdollJointTemplate& joint : ragdoll.m_pxTemplate->m_axJoints) {
      const Kovan_Matrix33& a = ragdoll.m_axParts[joint.m_uPartA].m_xRows;
      const Kovan_Matrix33& b = ragdoll.m_axParts[joint.m_uPartB].m_xRows;
      // The dot product of the two third rows is the cosine of the swing; a twist about that axis
      // leaves it unchanged.
      const float c = a.m[2][0] * b.m[2][0] + a.m[2][1] * b.m[2][1] + a.m[2][2] * b.m[2][2];
      // Rounding can push the cosine just past 1, where acos gives NaN; std::max would then keep
      // the old value and hide it.
      largest = std::max(largest, std::acos(std::clamp(c, -1.0f, 1.0f)));
    }
    return largest;
  }
  static float LowestPartTop(const Kovan_Physics_Ragdoll& ragdoll) {
    // Up is -y, so the greatest y is that of the lowest centre. The half extents are not added,
    // and without parts the start value comes back.
    float highest = -1e30f;
    for (const Kovan_Physics_RagdollPart& part : ragdoll.m_axParts) highest = std::max(highest, part.m_xCentre.y);
    return highest;
  }
  // Every part's centre and rows, bit for bit.
  static std::vector<float> State(const Kovan_Physics_Ragdoll& ragdoll) {
    // Twelve floats for each part, three for the centre and nine for the rows, so 36 for this
    // chain.
    std::vector<float> state;
    for (const Kovan_Physics_RagdollPart& part : ragdoll.m_axParts) {
      state.insert(state.end(), {part.m_xCentre.x, part.m_xCentre.y, part.m_xCentre.z});
      for (const auto& row : part.m_xRows.m) state.insert(state.end(), std::begin(row), std::end(row));
    }
    return state;
  }

  std::unique_ptr<Kovan_Physics_RagdollTemplate> m_xTemplate;
};
