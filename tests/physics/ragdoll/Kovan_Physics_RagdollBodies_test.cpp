#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/dynamics/Kovan_Physics_CarrierFrame.h"
#include "engine/physics/dynamics/Kovan_Physics_RigidBody.h"
#include "engine/physics/dynamics/Kovan_Physics_Solver.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "tests/anim/Kovan_CountingAllocator.h"
#include "tests/physics/ragdoll/Kovan_RagdollStepFixture.h"

namespace {

// A slab wide enough for the whole chain, its top at y = -0.5.
constexpr Kovan_Vector3 kSlabHalf{3.0f, 0.25f, 3.0f};
constexpr Kovan_Vector3 kSlabCentre{0.0f, -0.25f, 0.0f};
constexpr float kOnSlab = -0.7f;
constexpr float kOnFloor = -0.2f;

class RagdollBodiesTest : public RagdollStepTest {
 protected:
  static void ExpectAllPartsAt(const Kovan_Physics_Ragdoll& ragdoll, float y) {
    for (const Kovan_Physics_RagdollPart& part : ragdoll.m_axParts) EXPECT_NEAR(part.m_xCentre.y, y, 0.05f);
  }
  static float MeanX(const Kovan_Physics_Ragdoll& ragdoll) {
    float sum = 0.0f;
    for (const Kovan_Physics_RagdollPart& part : ragdoll.m_axParts) sum += part.m_xCentre.x;
    return sum / static_cast<float>(ragdoll.m_axParts.size());
  }
};

// The chain dropped onto a slab lying on the floor: it rests on static and kinematic
// bodies unless its flags leave that kind out, and falls through dynamic ones, which it
// never meets (nor pushes) to the floor.
TEST_F(RagdollBodiesTest, PartsMeetStaticAndKinematicBodiesOnly) {
  struct Case {
    const char* name;
    int32_t motion;
    uint32_t flags;
    float restY;
  };
  const Case cases[] = {
      {"static", kKovanMotionStatic, 0, kOnSlab},
      {"kinematic", kKovanMotionKinematic, 0, kOnSlab},
      {"static left out", kKovanMotionStatic, kKovanRagdollNoStaticContacts, kOnFloor},
      {"kinematic left out", kKovanMotionKinematic, kKovanRagdollNoKinematicContacts, kOnFloor},
      {"dynamic", kKovanMotionDynamic, 0, kOnFloor},
      {"character", kKovanMotionCharacter, 0, kOnFloor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kovan_Physics_Object* slab = AddBox(c.motion, kSlabHalf, kSlabCentre);
    StepWorld();  // a kinematic slab enters the moving grid
    Kovan_Animation_HierarchyInstance instance("Chain");
    Kovan_Physics_Ragdoll& ragdoll = Create(instance);
    ragdoll.m_uFlags |= c.flags;
    float largestSwing = 0.0f;
    ASSERT_GT(StepUntilAsleep(ragdoll, 600, &largestSwing), 0);
    ExpectAllPartsAt(ragdoll, c.restY);
    EXPECT_NEAR(slab->GetBody()->m_xCentre.y, kSlabCentre.y, 0.02f);  // no part pushed it
    Kovan_Physics_ResetRagdolls();
    Kovan_Physics_DestroyObject(slab);
  }
}

// A kinematic carrier slab moving along +x: the chain landing on it rides it, awake and
// asleep, and lets the frame go when destroyed or when the slab stops carrying.
TEST_F(RagdollBodiesTest, ARagdollRidesItsCarrier) {
  constexpr float kSpeed = 0.5f;
  Kovan_Physics_Object* slab = AddBox(kKovanMotionKinematic, kSlabHalf, kSlabCentre);
  ASSERT_TRUE(slab->SetCarrier(true));
  Kovan_Physics_CarrierFrame* frame = slab->GetBody()->GetOwnCarrierFrame();
  StepWorld();
  Kovan_Animation_HierarchyInstance instance("Chain");
  Kovan_Physics_Ragdoll& ragdoll = Create(instance);
  int step = 0;
  auto moveSlab = [&] {
    ++step;
    slab->SetPosition(kSlabCentre + Kovan_Vector3{kSpeed * kKovanPhysicsStep * static_cast<float>(step), 0.0f, 0.0f});
    StepWorld();
  };
  for (int i = 0; i < 400 && !ragdoll.IsAsleep(); ++i) moveSlab();
  ASSERT_TRUE(ragdoll.IsAsleep());
  EXPECT_EQ(ragdoll.m_pxCarrierFrame, frame);
  ExpectAllPartsAt(ragdoll, kOnSlab);
  // Asleep, it still follows the slab, which does not wake it.
  const float startX = MeanX(ragdoll);
  for (int i = 0; i < 50; ++i) moveSlab();
  EXPECT_TRUE(ragdoll.IsAsleep());
  EXPECT_NEAR(MeanX(ragdoll) - startX, 50 * kSpeed * kKovanPhysicsStep, 1e-3f);
  EXPECT_EQ(frame->m_iAttachments, 1);

  // The slab no longer carries: the frame is let go and the ragdoll stays put.
  slab->SetCarrier(false);
  const float heldX = MeanX(ragdoll);
  moveSlab();
  moveSlab();
  EXPECT_EQ(ragdoll.m_pxCarrierFrame, nullptr);
  EXPECT_FLOAT_EQ(MeanX(ragdoll), heldX);

  // Destroying a riding ragdoll gives its attachment back.
  ASSERT_TRUE(slab->SetCarrier(true));
  frame = slab->GetBody()->GetOwnCarrierFrame();
  ragdoll.AttachToCarrierFrame(frame);
  ASSERT_EQ(frame->m_iAttachments, 1);
  Kovan_Physics_ResetRagdolls();
  EXPECT_EQ(frame->m_iAttachments, 0);
  Kovan_Physics_DestroyObject(slab);
}

// Kept sliding along the floor, the chain never rests long enough to sleep by stillness;
// ten seconds (2000 sub-steps, 500 world steps) of unbroken contact put it to sleep.
TEST_F(RagdollBodiesTest, SlidingInContactSleepsAfterTenSeconds) {
  Kovan_Animation_HierarchyInstance instance("Chain");
  Kovan_Physics_Ragdoll& ragdoll = Create(instance);
  float largestSwing = 0.0f;
  ASSERT_GT(StepUntilAsleep(ragdoll, 600, &largestSwing), 0);
  ragdoll.Wake();
  const float startX = MeanX(ragdoll);
  int steps = 0;
  while (!ragdoll.IsAsleep() && steps < 600) {
    for (Kovan_Physics_RagdollPart& part : ragdoll.m_axParts) part.m_xLinearVelocity.x = 0.004f;
    StepWorld();
    ++steps;
  }
  EXPECT_GE(steps, 500);
  EXPECT_LE(steps, 502);
  EXPECT_GT(MeanX(ragdoll) - startX, 1.0f);
}

// Awake and in contact with the floor and a static slab, a ragdoll's steps allocate
// nothing: contacts, solver records and body gathers live in fixed room.
TEST_F(RagdollBodiesTest, SubStepsInContactAllocateNothing) {
  Kovan_Physics_Object* slab = AddBox(kKovanMotionStatic, {0.5f, 0.25f, 3.0f}, {0.0f, -0.25f, 0.0f});
  Kovan_Animation_HierarchyInstance instance("Chain");
  Kovan_Physics_Ragdoll& ragdoll = Create(instance);
  float largestSwing = 0.0f;
  ASSERT_GT(StepUntilAsleep(ragdoll, 600, &largestSwing), 0);
  ragdoll.Wake();
  StepWorld();
  Kovan_Test_StartCountingAllocations();
  for (int step = 0; step < 20; ++step) {
    ragdoll.Wake();
    StepWorld();
  }
  EXPECT_EQ(Kovan_Test_StopCountingAllocations(), 0);
  EXPECT_GT(ragdoll.m_fContactTime, 0.0f);
  Kovan_Physics_ResetRagdolls();
  Kovan_Physics_DestroyObject(slab);
}

// The hooks beside the solves: each fixed step opens and closes once, and a step with an
// awake ragdoll adds a pair between its four sub-steps.
TEST_F(RagdollBodiesTest, StepHooksRunBetweenSimulatedSubSteps) {
  Kovan_Animation_HierarchyInstance instance("Chain");
  Kovan_Physics_Ragdoll& ragdoll = Create(instance);
  Kovan_Physics_ResetStepHookCounts();
  StepWorld();
  EXPECT_EQ(Kovan_Physics_GetStepHookCounts().begins, 4u);
  EXPECT_EQ(Kovan_Physics_GetStepHookCounts().ends, 4u);
  ragdoll.Sleep();
  Kovan_Physics_ResetStepHookCounts();
  StepWorld();
  EXPECT_EQ(Kovan_Physics_GetStepHookCounts().begins, 1u);
  EXPECT_EQ(Kovan_Physics_GetStepHookCounts().ends, 1u);
}

}  // namespace
