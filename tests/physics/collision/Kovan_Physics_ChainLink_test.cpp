/*
 * Checks the functions that the physics installs into the chains' world link, a camera query and a
 * ray against the level, and then lets a chain collide with the floor. Up is -y here: the floor
 * lies at y = 0 and larger values are below it. Link and render hooks are shared by all tests, so
 * a test that changes them puts them back.
 */
#include "engine/physics/collision/Kovan_Physics_ChainLink.h"

#include <gtest/gtest.h>

#include "engine/anim/chains/Kovan_Animation_ChainWorldLink.h"
#include "engine/anim/chains/Kovan_Animation_DynamicChain.h"
#include "engine/physics/dynamics/Kovan_Physics_RenderHooks.h"
#include "tests/physics/world/Kovan_PhysicsTestLevel.h"

namespace {

class StillChain : public Kovan_Animation_DynamicChain {
 public:
  StillChain() : Kovan_Animation_DynamicChain(3) {}
  bool UpdateTarget() override { return false; }
};

class ChainLinkTest : public PhysicsLevelTest {
 protected:
  void SetUp() override {
    PhysicsLevelTest::SetUp();
    AddFloorQuad();
    LoadLevel();
  }
};

// The chains' camera is the renderer's, through the hooks it installs into the physics:
// without them there is no camera, so the chains keep their full weight.
TEST_F(ChainLinkTest, TheCameraComesFromTheRenderHooks) {
  const Kovan_Anim_ChainWorldLink& link = Kovan_Animation_GetChainWorldLink();
  ASSERT_NE(link.GetCameraPosition, nullptr);
  Kovan_Vector3 camera{9, 9, 9};
  Kovan_Physics_ClearRenderHooks();
  // The link's function stays callable without hooks and reports that there is no camera.
  EXPECT_FALSE(link.GetCameraPosition(&camera));
  Kovan_Physics_RenderHooks hooks;
  hooks.getCameraPosition = [](float position[3]) {
    position[0] = 1.0f;
    position[1] = -2.0f;
    position[2] = 3.0f;
  };
  Kovan_Physics_SetRenderHooks(hooks);
  ASSERT_TRUE(link.GetCameraPosition(&camera));
  EXPECT_EQ(camera.x, 1.0f);
  EXPECT_EQ(camera.y, -2.0f);
  EXPECT_EQ(camera.z, 3.0f);
  Kovan_Physics_ClearRenderHooks();
}

TEST_F(ChainLinkTest, TheGroundProbeMeetsTheLevel) {
  const Kovan_Anim_ChainWorldLink& link = Kovan_Animation_GetChainWorldLink();
  ASSERT_NE(link.CastEnvironmentRay, nullptr);
  Kovan_Collision_Ray ray;
  // The ray starts one unit above the floor and runs down, so it hits at 1 and the normal points
  // back up.
  ray.InitWithMask({1, -1, 2}, {0, 1, 0}, kKovanRayIgnoreNone, 3.0f, 0, 32);
  Kovan_Collision_RayResult result;
  result.Init(3.0f);
  ASSERT_TRUE(link.CastEnvironmentRay(ray, &result));
  EXPECT_NEAR(result.m_fDistance, 1.0f, 1e-5f);
  EXPECT_NEAR(result.m_xNormal.y, -1.0f, 1e-5f);
  // Half a unit ends short of the floor. The result is set up again as well, since it still holds
  // the last hit.
  ray.m_fMaxLength = 0.5f;
  result.Init(0.5f);
  EXPECT_FALSE(link.CastEnvironmentRay(ray, &result));
}

TEST_F(ChainLinkTest, AChainBelowTheFloorIsPushedOut) {
  StillChain chain;
  chain.SetFlag(kKovanChainCollide, true);
  chain.GetHead()->m_xPosition = {0, -1, 0};
  chain.GetHead()->m_pxNext->m_xPosition = {0.5f, -0.5f, 0};
  // Of the three nodes only the tail is below the floor.
  chain.GetTail()->m_xPosition = {0.8f, 0.3f, 0};
  EXPECT_TRUE(chain.CollideEnvironment());
  EXPECT_LT(chain.GetTail()->m_xPosition.y, 0.3f);
  // Above the floor nothing moves.
  chain.GetTail()->m_xPosition = {0.8f, -0.2f, 0};
  EXPECT_FALSE(chain.CollideEnvironment());
  // Shutting down takes the ray function out of the link. The physics is started again so that the
  // fixture's teardown finds it running.
  Kovan_Physics_Shutdown();
  EXPECT_EQ(Kovan_Animation_GetChainWorldLink().CastEnvironmentRay, nullptr);
  Kovan_Physics_Init();
}

}  // namespace
