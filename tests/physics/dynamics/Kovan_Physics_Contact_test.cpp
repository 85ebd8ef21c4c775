/*
 * Runs small scenes through the physics step to check how two bodies touching each other behave:
 * how restitution and friction combine, which pairs are let through, and when a contact goes away
 * again. The scene fixture supplies floors, boxes and Step, and the tests read the result back
 * from the objects or from the count of live contacts. Gravity and damping are switched off where
 * they would blur the number being checked. The last test needs no scene and feeds points straight
 * into a cluster list.
 */
#include "engine/physics/dynamics/Kovan_Physics_Contact.h"

#include <gtest/gtest.h>

#include "engine/physics/dynamics/Kovan_Physics_ContactCluster.h"
#include "tests/physics/world/Kovan_PhysicsTestScene.h"

namespace {

// expectedShare is the product of the two restitutions, and the rebound speed is that share of the
// 5 units per second of approach.
struct BounceCase {
  float floorRestitution;
  float boxRestitution;
  float expectedShare;  // of the approach speed
};

class BounceTest : public PhysicsSceneTest, public ::testing::WithParamInterface<BounceCase> {};

TEST_P(BounceTest, ReboundIsTheProductOfBothRestitutions) {
  Kovan_Physics_Object* floor = AddFloor();
  floor->SetRestitution(GetParam().floorRestitution);
  Kovan_Physics_Object* box = AddBox(kKovanMotionDynamic, {0.5f, 0.5f, 0.5f}, {0.0f, -0.55f, 0.0f});
  box->SetRestitution(GetParam().boxRestitution);
  box->SetGravityEnabled(false);
  box->SetLinearDamping(0.0f);
  // The gap to the floor is 0.05 and one step of 0.02 s covers 5 * 0.02 = 0.1. With gravity and
  // damping off, the velocity after the step is the rebound alone: -1.25 for two restitutions of
  // 0.5.
  box->SetVelocity({0.0f, 5.0f, 0.0f});  // meets the floor half-way through the step
  Step(1);
  Kovan_Vector3 linear, angular;
  box->GetVelocities(&linear, &angular);
  EXPECT_NEAR(linear.y, -5.0f * GetParam().expectedShare, 0.05f);
  EXPECT_GT(box->GetPosition()->y, -0.5f - 0.002f) << "the box passed into the floor";
}

// The pair 0 and 1 tells a product from an average or a maximum, which would give 0.5 or 1.
INSTANTIATE_TEST_SUITE_P(Pairs, BounceTest,
                         ::testing::Values(BounceCase{0.5f, 0.5f, 0.25f}, BounceCase{1.0f, 1.0f, 1.0f},
                                           BounceCase{0.0f, 1.0f, 0.0f}, BounceCase{1.0f, 0.6f, 0.6f}));

struct FrictionCase {
  float floorFriction;
  float boxFriction;
  bool slides;
};

class FrictionTest : public PhysicsSceneTest, public ::testing::WithParamInterface<FrictionCase> {};

// The box starts exactly on the floor, so friction acts from the first step. After 30 steps it has
// either kept nearly all of its speed of 2 or lost nearly all of it.
TEST_P(FrictionTest, FrictionIsTheProductOfBothValues) {
  Kovan_Physics_Object* floor = AddFloor();
  floor->SetFriction(GetParam().floorFriction);
  Kovan_Physics_Object* box = AddBox(kKovanMotionDynamic, {0.5f, 0.5f, 0.5f}, {0.0f, -0.5f, 0.0f});
  box->SetFriction(GetParam().boxFriction);
  box->SetVelocity({2.0f, 0.0f, 0.0f});
  Step(30);
  Kovan_Vector3 linear, angular;
  box->GetVelocities(&linear, &angular);
  if (GetParam().slides) {
    EXPECT_GT(linear.x, 1.8f);
  } else {
    EXPECT_LT(linear.x, 0.2f);
  }
}

// The zero is tried on either body, so a rule that read just one of the two values would fail.
INSTANTIATE_TEST_SUITE_P(Pairs, FrictionTest,
                         ::testing::Values(FrictionCase{1.0f, 1.0f, false}, FrictionCase{0.0f, 1.0f, true},
                                           FrictionCase{1.0f, 0.0f, true}));

// A pair needs agreement from both sides: A's category must share a bit with B's mask and B's
// category with A's mask.
struct FilterCase {
  uint32_t categoryA, maskA, categoryB, maskB;
  bool ignoreEachOther;
  bool pairs;
};

class PairFilterTest : public PhysicsSceneTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(PairFilterTest, CategoriesMasksAndIgnoredBodiesDecide) {
  const FilterCase& c = GetParam();
  Kovan_Physics_Object* a = AddBox(kKovanMotionDynamic, {1.0f, 1.0f, 1.0f}, {});
  Kovan_Physics_Object* b = AddBox(kKovanMotionDynamic, {1.0f, 1.0f, 1.0f}, {0.5f, 0.0f, 0.0f});
  a->SetCollisionCategory(c.categoryA);
  a->SetCollisionMask(c.maskA);
  b->SetCollisionCategory(c.categoryB);
  b->SetCollisionMask(c.maskB);
  // Only b names the other body, while a comes first in the call below, so one side's wish is
  // enough to drop the pair.
  if (c.ignoreEachOther) b->SetIgnoredBody(a->GetBodyIndex());
  // The filter is asked directly first and then through a full step, so both routes must give the
  // same answer.
  EXPECT_EQ(Kovan_Physics_Contact_HandlePair(a->GetBody(), b->GetBody(), false) != nullptr, c.pairs);
  Step(1);
  EXPECT_EQ(a->HadBodyContact(), c.pairs);
}

INSTANTIATE_TEST_SUITE_P(Filters, PairFilterTest,
                         ::testing::Values(FilterCase{~0u, ~0u, ~0u, ~0u, false, true},
                                           FilterCase{1u, 2u, 2u, 1u, false, true},
                                           FilterCase{1u, 2u, 2u, 2u, false, false},  // B's mask misses A
                                           FilterCase{1u, 1u, 2u, 1u, false, false},  // A's mask misses B
                                           FilterCase{~0u, ~0u, ~0u, ~0u, true, false}));

TEST_F(PhysicsSceneTest, EnvironmentOnlyBodyDoesNotPairWithDynamicBodies) {
  Kovan_Physics_Object* a = AddBox(kKovanMotionDynamic, {1.0f, 1.0f, 1.0f}, {});
  Kovan_Physics_Object* b = AddBox(kKovanMotionDynamic, {1.0f, 1.0f, 1.0f}, {0.5f, 0.0f, 0.0f});
  // This body spans x from -2.6 to -0.6 and overlaps a, but not b, whose left side is at -0.5. So
  // a is the one possible partner for b, and the contact that a reports must come from here.
  Kovan_Physics_Object* kinematic = AddBox(kKovanMotionKinematic, {1.0f, 1.0f, 1.0f}, {-1.6f, 0.0f, 0.0f});
  a->SetGravityEnabled(false);
  b->SetGravityEnabled(false);
  a->SetFlag(Kovan_Physics_BodyFlag::kIgnoreBodies, true);
  Step(1);
  EXPECT_FALSE(b->HadBodyContact());
  EXPECT_TRUE(a->HadBodyContact());  // with the kinematic body
  (void)kinematic;
}

TEST_F(PhysicsSceneTest, UnconfirmedContactExpiresWithoutWakingItsBodies) {
  Kovan_Physics_Object* a = AddBox(kKovanMotionDynamic, {1.0f, 1.0f, 1.0f}, {});
  Kovan_Physics_Object* b = AddBox(kKovanMotionDynamic, {1.0f, 1.0f, 1.0f}, {1.5f, 0.0f, 0.0f});
  a->SetGravityEnabled(false);
  b->SetGravityEnabled(false);
  Step(1);
  ASSERT_EQ(Kovan_Physics_GetLiveContactCount(), 1);
  // Moved apart behind the object interface's back, so only the expiry can drop the pair.
  Kovan_Physics_RigidBody& moved = *b->GetBody();
  // Both centres move together, so the jump does not look like motion within the step; the world
  // box is then refreshed to match the new place.
  moved.m_xCentre.x = moved.m_xPrevCentre.x = 10.0f;
  moved.UpdateWorldBox(false);
  a->Sleep();
  b->Sleep();
  Step(1);
  EXPECT_EQ(Kovan_Physics_GetLiveContactCount(), 0);
  EXPECT_TRUE(a->IsAsleep());
  EXPECT_TRUE(b->IsAsleep());
}

TEST_F(PhysicsSceneTest, TeleportDropsTheBodysContacts) {
  Kovan_Physics_Object* a = AddBox(kKovanMotionDynamic, {1.0f, 1.0f, 1.0f}, {});
  Kovan_Physics_Object* b = AddBox(kKovanMotionDynamic, {1.0f, 1.0f, 1.0f}, {1.5f, 0.0f, 0.0f});
  a->SetGravityEnabled(false);
  b->SetGravityEnabled(false);
  Step(1);
  ASSERT_EQ(Kovan_Physics_GetLiveContactCount(), 1);
  // No step follows: the contact has to be gone as soon as Teleport returns.
  b->Teleport({10.0f, 0.0f, 0.0f});
  EXPECT_EQ(Kovan_Physics_GetLiveContactCount(), 0);
}

TEST(ContactClusterTest, MergesNearPointsAndSplitsAtFifteen) {
  Kovan_Physics_ContactCluster* head = nullptr;
  const Kovan_Vector4 up = {0.0f, -1.0f, 0.0f, 0.0f};
  const Kovan_Vector4 centre = {};
  Kovan_Physics_AddClusterPoint(&head, centre, {1.0f, 0.0f, 0.0f, 0.0f}, up, 0.1f);
  // Only 0.0005 from the first point, so it is merged into it and adds no second point; the stored
  // offset becomes 0.3, the deeper value.
  Kovan_Physics_AddClusterPoint(&head, centre, {1.0005f, 0.0f, 0.0f, 0.0f}, up, 0.3f);
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->m_uPointCount, 1u);
  EXPECT_FLOAT_EQ(head->m_fPlaneOffset, 0.3f);
  // Fifteen more points, 1 apart and clear of the first, make sixteen in all.
  for (int i = 1; i < 16; ++i)
    Kovan_Physics_AddClusterPoint(&head, centre, {static_cast<float>(i), 1.0f, 0.0f, 0.0f}, up, 0.0f);
  // A new cluster goes in at the head of the list, so the full one is now second.
  ASSERT_NE(head->m_pNext, nullptr);
  EXPECT_EQ(head->m_uPointCount, 1u);  // the sixteenth point opened a new cluster
  EXPECT_EQ(head->m_pNext->m_uPointCount, 15u);
  // The head cluster holds a single point and has room, so it is the differing normal that forces
  // a new cluster.
  Kovan_Physics_AddClusterPoint(&head, centre, {0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}, 0.0f);
  EXPECT_EQ(head->m_xNormal.x, 1.0f);  // another normal, another cluster
  Kovan_Physics_FreeContactClusters(&head);
  EXPECT_EQ(head, nullptr);
}

}  // namespace
