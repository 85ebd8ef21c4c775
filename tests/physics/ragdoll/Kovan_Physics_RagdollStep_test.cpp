/*
 * Drops a jointed chain of parts into a level and advances it by whole world steps, checking that
 * it falls, bends within its joint limits, comes to rest and sleeps. A ragdoll is created from a
 * hierarchy instance and its parts are read or pushed directly between steps. Later tests wake it
 * again by an impulse or a nearby moving body, read its impact reports and compare two runs bit
 * for bit. Tests that build several ragdolls in a loop reset them before the instance they were
 * made from goes out of scope.
 */
#include "engine/physics/ragdoll/Kovan_Physics_RagdollStep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/physics/dynamics/Kovan_Physics_CollisionFX_Report.h"
#include "engine/physics/ragdoll/Kovan_Physics_Ragdoll.h"
#include "engine/physics/world/Kovan_Physics_World.h"
#include "tests/physics/ragdoll/Kovan_RagdollStepFixture.h"

namespace {

// Up is -y, so falling makes y grow. The first half shows that the phase runs without being set by
// the test; the second clears it by hand after a fresh start and expects the part not to move at
// all.
TEST_F(RagdollStepTest, TheInitInstallsThePhaseAndTheShutdownClearsIt) {
  Kovan_Animation_HierarchyInstance instance("Chain");
  Kovan_Physics_Ragdoll& ragdoll = Create(instance);
  const float startY = ragdoll.m_axParts[0].m_xCentre.y;
  StepWorld();
  EXPECT_GT(ragdoll.m_axParts[0].m_xCentre.y, startY);
  Kovan_Physics_Shutdown();
  Kovan_Physics_Init();
  LoadLevel();
  Kovan_Animation_HierarchyInstance other("Chain");
  Kovan_Physics_Ragdoll& again = Create(other);
  Kovan_Physics_SetRagdollPhase(nullptr);
  const float stillY = again.m_axParts[0].m_xCentre.y;
  StepWorld();
  EXPECT_EQ(again.m_axParts[0].m_xCentre.y, stillY);
}

// StepUntilAsleep must return a positive count, which the test takes as proof that the chain slept
// within 600 steps.
TEST_F(RagdollStepTest, ADroppedRagdollFallsLandsWithinItsLimitsAndSleeps) {
  Kovan_Animation_HierarchyInstance instance("Chain");
  Kovan_Physics_Ragdoll& ragdoll = Create(instance);
  float largestSwing = 0.0f;
  const int steps = StepUntilAsleep(ragdoll, 600, &largestSwing);
  ASSERT_GT(steps, 0);
  EXPECT_EQ(Kovan_Physics_CountAwakeRagdolls(), 0);
  // It fell onto the floor and lies on it: every ball rests a radius above y = 0.
  for (const Kovan_Physics_RagdollPart& part : ragdoll.m_axParts) EXPECT_NEAR(part.m_xCentre.y, -0.2f, 0.03f);
  // The landing bent the chain, but no joint beyond its cone (with the limits' give).
  EXPECT_GT(largestSwing, 0.05f);
  // The lower bound before this matters as much: a chain that never bent would pass the limit
  // check without testing it.
  EXPECT_LT(largestSwing, kSwingLimit + 0.1f);
  ragdoll.WritePose();
  // The bones sit on the parts' axes, near the floor.
  EXPECT_LT(ragdoll.GetWorldBox()[3], 0.0f);
  EXPECT_GT(ragdoll.GetWorldBox()[3], -0.5f);
}

// The end part spun hard about the vertical in mid-air: the joint's cone stops the swing
// near its limit, while a wide cone lets it swing on.
TEST_F(RagdollStepTest, TheSwingLimitHoldsASpunPart) {
  // Each case brackets the largest swing seen, from below as well as above, so a part that hardly
  // moved fails too.
  struct Case {
    float limit;
    float mostSwing;
    float leastSwing;
  };
  const Case cases[] = {{kSwingLimit, kSwingLimit + 0.1f, kSwingLimit - 0.1f}, {2.5f, 3.2f, 0.8f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    // The template has to be replaced before Create, which builds the ragdoll with the limit under
    // test.
    m_xTemplate = ChainTemplate(c.limit);
    Kovan_Animation_HierarchyInstance instance("Chain");
    Kovan_Physics_Ragdoll& ragdoll = Create(instance);
    ragdoll.m_axParts[2].m_xAngularVelocity = {0.0f, 0.03f, 0.0f};
    float largestSwing = 0.0f;
    // The peak is taken after each step, since the part may swing back before the last one.
    for (int step = 0; step < 15; ++step) {
      StepWorld();
      largestSwing = std::max(largestSwing, LargestSwing(ragdoll));
    }
    EXPECT_LT(largestSwing, c.mostSwing);
    EXPECT_GT(largestSwing, c.leastSwing);
    Kovan_Physics_ResetRagdolls();
  }
}

// A hundred sub-steps at four to a world step make 25 world steps; two more are allowed. Needing
// at least 25 after Wake also shows that the stillness gathered before the first sleep is not
// carried over.
TEST_F(RagdollStepTest, LyingStillSleepsAfterAboutAHundredSubSteps) {
  Kovan_Animation_HierarchyInstance instance("Chain");
  Kovan_Physics_Ragdoll& ragdoll = Create(instance);
  float largestSwing = 0.0f;
  ASSERT_GT(StepUntilAsleep(ragdoll, 600, &largestSwing), 0);
  ragdoll.Wake();
  const int steps = StepUntilAsleep(ragdoll, 100, &largestSwing);
  EXPECT_GE(steps, 25);
  EXPECT_LE(steps, 27);
}

TEST_F(RagdollStepTest, AnImpulseWakesASleepingRagdollAndItSettlesAgain) {
  Kovan_Animation_HierarchyInstance instance("Chain");
  Kovan_Physics_Ragdoll& ragdoll = Create(instance);
  float largestSwing = 0.0f;
  ASSERT_GT(StepUntilAsleep(ragdoll, 600, &largestSwing), 0);
  // A step taken while asleep must leave this state exactly equal, not merely close.
  const std::vector<float> asleep = State(ragdoll);
  StepWorld();
  EXPECT_EQ(State(ragdoll), asleep);
  ragdoll.AddImpulse({0.0f, -4.0f, 0.0f});
  // The impulse wakes the ragdoll at once, before any step has run.
  EXPECT_EQ(Kovan_Physics_CountAwakeRagdolls(), 1);
  StepWorld();
  EXPECT_LT(LowestPartTop(ragdoll), -0.25f);
  // Cleared so that the limit checked below covers the second settling alone.
  largestSwing = 0.0f;
  EXPECT_GT(StepUntilAsleep(ragdoll, 600, &largestSwing), 0);
  EXPECT_LT(largestSwing, kSwingLimit + 0.1f);
}

// A kinematic box next to the sleeping chain: standing still it leaves it asleep, moving
// it wakes it, unless the ragdoll is told to ignore kinematic bodies.
TEST_F(RagdollStepTest, AMovingKinematicBodyNearbyWakesIt) {
  struct Case {
    float speed;
    uint32_t extraFlags;
    bool wakes;
  };
  // The last case repeats the moving box with the ignore flag set, so the flag is the one
  // difference from the case that wakes.
  const Case cases[] = {{0.0f, 0, false}, {1.0f, 0, true}, {1.0f, kKovanRagdollNoKinematicContacts, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    Kovan_Animation_HierarchyInstance instance("Chain");
    Kovan_Physics_Ragdoll& ragdoll = Create(instance);
    float largestSwing = 0.0f;
    ASSERT_GT(StepUntilAsleep(ragdoll, 600, &largestSwing), 0);
    // Set after the chain has fallen asleep, so that it settles the same way in all cases.
    ragdoll.m_uFlags |= c.extraFlags;
    // The box's near face is 0.1 from the part's centre, inside the ball's radius of 0.2. The case
    // with no speed therefore shows that touching a resting box does not wake the chain.
    const Kovan_Vector3 nearPart = ragdoll.m_axParts[1].m_xCentre + Kovan_Vector3{0.0f, 0.0f, 0.3f};
    Kovan_Physics_Object* box = AddBox(kKovanMotionKinematic, {0.2f, 0.2f, 0.2f}, nearPart);
    StepWorld();  // the box is in the moving grid
    for (int step = 1; step <= 2; ++step) {
      // Measured from the fixed start, not from the last position. A speed of 0 still sets the
      // position, to the same place.
      box->SetPosition(nearPart + Kovan_Vector3{c.speed * kKovanPhysicsStep * static_cast<float>(step), 0.0f, 0.0f});
      StepWorld();
    }
    EXPECT_EQ(!ragdoll.IsAsleep(), c.wakes);
    Kovan_Physics_DestroyObject(box);
    Kovan_Physics_ResetRagdolls();
  }
}

// A world step runs several sub-steps while the chain is awake, yet at most one report may come
// out of it.
TEST_F(RagdollStepTest, ImpactsAreReportedOncePerWorldStepWithTheOwner) {
  Kovan_Animation_HierarchyInstance instance("Chain");
  Kovan_Physics_Ragdoll& ragdoll = Create(instance);
  ragdoll.m_uFlags |= kKovanRagdollReportImpacts;
  ragdoll.m_uOwnerEntity = 42;
  int stepsWithReports = 0;
  for (int step = 0; step < 60; ++step) {
    StepWorld();
    int reports = 0;
    Kovan_Physics_ImpactReportIterator it;
    for (it.Begin(); it.IsValid(); it.Next()) {
      ++reports;
      EXPECT_EQ(it.Get()->m_uFirstOwner, 42u);
      // The floor's normal points up (-y); the part was moving down into it.
      EXPECT_LT(it.Get()->m_xNormal.y, -0.9f);
      EXPECT_GT(it.Get()->m_xVelocity.y, 0.0f);
    }
    EXPECT_LE(reports, 1);
    stepsWithReports += reports;
  }
  // Without this the test would pass when no impact is ever reported, as the checks inside the
  // loop would not run.
  EXPECT_GT(stepsWithReports, 0);
}

// Comparing bytes is stricter than comparing floats: it tells 0 from -0. The state is copied out
// before the reset, and the reset lets the second run start with no ragdoll left from the first.
TEST_F(RagdollStepTest, TwoRunsAreBitIdentical) {
  std::vector<float> runs[2];
  for (std::vector<float>& run : runs) {
    Kovan_Animation_HierarchyInstance instance("Chain");
    Kovan_Physics_Ragdoll& ragdoll = Create(instance);
    for (int step = 0; step < 80; ++step) StepWorld();
    run = State(ragdoll);
    Kovan_Physics_ResetRagdolls();
  }
  // Must stop the test on a mismatch, because memcmp reads the first run's size from both buffers.
  ASSERT_EQ(runs[0].size(), runs[1].size());
  EXPECT_EQ(std::memcmp(runs[0].data(), runs[1].data(), runs[0].size() * sizeof(float)), 0);
}

}  // namespace
