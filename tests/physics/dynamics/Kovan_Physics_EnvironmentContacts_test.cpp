/*
 * Checks contacts between a body and the level's own triangles, as opposed to contacts between two
 * bodies. Some tests add a floor, load the level and then either generate contacts once or run
 * whole steps. Others skip the level and put a cluster on the body by hand, which isolates the
 * push-out and the velocity resolution. In a cluster, the plane offset less the centre's position
 * along the normal is the depth of the overlap.
 */
#include "engine/physics/dynamics/Kovan_Physics_EnvironmentContacts.h"

#include <gtest/gtest.h>

#include "engine/physics/dynamics/Kovan_Physics_ContactCluster.h"
#include "tests/physics/world/Kovan_PhysicsTestLevel.h"

namespace {

using EnvironmentContactTest = PhysicsLevelTest;

// Adds up the points over the body's whole cluster list; a body without clusters gives 0.
int CountPoints(const Kovan_Physics_RigidBody& body) {
  int points = 0;
  for (const Kovan_Physics_ContactCluster* c = body.m_pClusters; c != nullptr; c = c->m_pNext)
    points += c->m_uPointCount;
  return points;
}

TEST_F(EnvironmentContactTest, BoxFlatOnTheFloorGivesFourPointsInOneCluster) {
  AddFloorQuad();
  LoadLevel();
  Kovan_Physics_RigidBody& body =
      *AddBox(kKovanMotionDynamic, {0.5f, 0.5f, 0.5f}, {0.3f, -0.49f, 0.2f})->GetBody();
  // No step has run that could have prepared the start vertices, so the test fills them before
  // asking for contacts.
  body.FillWorldVertices(body.m_pxStartVertices);
  Kovan_Physics_GenerateEnvironmentContacts(body);
  ASSERT_NE(body.m_pClusters, nullptr);
  EXPECT_EQ(body.m_pClusters->m_pNext, nullptr);
  EXPECT_EQ(body.m_pClusters->m_uPointCount, 4u);
  EXPECT_FLOAT_EQ(body.m_pClusters->m_xNormal.y, -1.0f);
  // The underside is at -0.49 + 0.5 = 0.01, which is the expected overlap with the floor at 0.
  EXPECT_NEAR(body.m_pClusters->m_fPlaneOffset - Kovan_Dot3(body.m_xCentre, body.m_pClusters->m_xNormal),
              0.01f, 1e-4f);
  EXPECT_TRUE(body.Has(Kovan_Physics_BodyFlag::kGroundContact | Kovan_Physics_BodyFlag::kOnGround));
}

TEST_F(EnvironmentContactTest, SphereJustAboveTheFloorGivesOneContactOfTheOverlap) {
  AddFloorQuad();
  LoadLevel();
  Kovan_Physics_Object* ball = AddBox(kKovanMotionDynamic, {0.5f, 0.5f, 0.5f}, {0.0f, -0.3f, 0.0f});
  ball->SetShapeMode(kKovanShapeSphere);
  Kovan_Physics_RigidBody& body = *ball->GetBody();
  Kovan_Physics_GenerateEnvironmentContacts(body);
  ASSERT_EQ(CountPoints(body), 1);
  // The centre is 0.3 above the floor and the radius is 0.5, so the overlap is 0.5 - 0.3 = 0.2.
  EXPECT_NEAR(body.m_pClusters->m_fPlaneOffset - Kovan_Dot3(body.m_xCentre, body.m_pClusters->m_xNormal),
              0.2f, 1e-5f);
}

TEST_F(EnvironmentContactTest, BoxDroppedOnTheLevelFloorRestsAndSleeps) {
  AddFloorQuad();
  LoadLevel();
  Kovan_Physics_Object* box = AddBox(kKovanMotionDynamic, {0.5f, 0.5f, 0.5f}, {0.0f, -3.0f, 0.0f});
  box->SetAngularVelocity({0.3f, 0.0f, 0.2f});
  Step(400);
  EXPECT_TRUE(box->IsAsleep());
  // With +y pointing down, maxY is the underside. It may hover by up to 0.001 or stay sunk by up
  // to 0.03.
  const float bottom = box->GetBody()->m_xWorldBox.maxY;
  EXPECT_GT(bottom, -0.001f);
  EXPECT_LT(bottom, 0.03f);
  EXPECT_TRUE(box->IsOnGround());
}

TEST_F(EnvironmentContactTest, FastBoxIsStoppedByTheContinuousCheck) {
  AddFloorQuad();
  LoadLevel();
  Kovan_Physics_Object* box = AddBox(kKovanMotionDynamic, {0.2f, 0.2f, 0.2f}, {0.0f, -2.0f, 0.0f});
  box->SetGravityEnabled(false);
  // Without the continuous check the centre would end at -2 + 3 = 1, below the floor and with no
  // overlap left to detect.
  box->SetVelocity({0.0f, 150.0f, 0.0f});  // 3 units per step, far more than its size
  Step(1);
  const Kovan_Physics_RigidBody& body = *box->GetBody();
  EXPECT_LT(body.m_xCentre.y, 0.0f) << "the box passed through the floor";
  EXPECT_TRUE(body.Has(Kovan_Physics_BodyFlag::kAnyContact));
}

TEST_F(EnvironmentContactTest, PushOutHalvesTheDepthOfACharacter) {
  Kovan_Physics_Object* character = AddBox(kKovanMotionCharacter, {0.5f, 0.5f, 0.5f}, {});
  Kovan_Physics_RigidBody& body = *character->GetBody();
  const Kovan_Vector4 up = {0.0f, -1.0f, 0.0f, 0.0f};
  // A cluster 0.1 deep along up.
  Kovan_Physics_AddClusterPoint(&body.m_pClusters, body.m_xCentre, {0.0f, 0.5f, 0.0f, 0.0f}, up, 0.1f);
  const float startY = body.m_xCentre.y;
  Kovan_Physics_PushOut(body);
  // Half the depth plus 0.0001 each time, nine times.
  float depth = 0.1f, moved = 0.0f;
  // Replays the rounds by hand: the first push is (0.1 + 0.0002) / 2 = 0.0501 and leaves 0.0499.
  // Depth plus 0.0002 halves in each round, so after nine rounds the total moved is almost exactly
  // 0.1.
  for (int i = 0; i < 9; ++i) {
    const float push = (depth + 0.0002f) * 0.5f;
    moved += push;
    depth -= push;
  }
  EXPECT_NEAR(startY - body.m_xCentre.y, moved, 1e-6f);
}

TEST_F(EnvironmentContactTest, VelocityResolutionStopsApproachWithoutBounceBelowTheLimit) {
  Kovan_Physics_Object* box = AddBox(kKovanMotionDynamic, {0.5f, 0.5f, 0.5f}, {});
  Kovan_Physics_RigidBody& body = *box->GetBody();
  Kovan_Physics_AddClusterPoint(&body.m_pClusters, body.m_xCentre, {0.0f, 0.5f, 0.0f, 0.0f},
                                {0.0f, -1.0f, 0.0f, 0.0f}, 0.0f);
  body.m_xVelocity = {0.0f, 0.005f, 0.0f, 0.0f};  // approaching slower than 0.01 per step
  Kovan_Physics_ResolveContactVelocities(body, false);
  EXPECT_NEAR(body.m_xVelocity.y, 0.0f, 1e-6f);
  // Ten times the limit, so the same cluster now bounces the body. The velocity is set anew
  // because the first call has used it up.
  body.m_xVelocity = {0.0f, 0.1f, 0.0f, 0.0f};
  Kovan_Physics_ResolveContactVelocities(body, false);
  EXPECT_NEAR(body.m_xVelocity.y, -0.05f, 1e-5f);  // restitution 0.5 of the approach
}

}  // namespace
