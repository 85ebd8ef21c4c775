// Projectors: the frustum and its clipping, the spot cone, the sphere test and the cone
// weight, the pool, the gathering for shadows and the runs.

#include <array>
#include <cmath>
#include <vector>

#include "tests/render/deferred/deferred_fixture.h"

namespace {

using ProjectorTest = DeferredTest;

TEST_F(ProjectorTest, FrustumRaisesNearAndPlacesTheCorners) {
  Kovan_Projector& p = AddProjector({1.0f, 2.0f, 3.0f}, 0);
  p.m_fNear = 0.05f;
  p.m_fFieldOfView = 1.5707964f;  // half height = depth
  p.m_fAspect = 2.0f;
  p.UpdateFrustum();
  EXPECT_FLOAT_EQ(p.m_fNear, 0.1f);
  // Corner 6 is (w, h, far) = (40, 20, 20) from the source.
  EXPECT_NEAR(p.m_axCorners[6].x, 41.0f, 1e-3f);
  EXPECT_NEAR(p.m_axCorners[6].y, 22.0f, 1e-3f);
  EXPECT_NEAR(p.m_axCorners[6].z, 23.0f, 1e-3f);
  EXPECT_NEAR(p.m_xBox.minX, -39.0f, 1e-3f);
  EXPECT_NEAR(p.m_xBox.minZ, 3.1f, 1e-3f);
}

TEST_F(ProjectorTest, ClipPlaneCutsOnlyWhenAllFourEdgesCross) {
  Kovan_Projector& p = AddProjector({}, 0);
  p.m_bClipToPlane = true;
  p.m_xClipNormal = {0.0f, 0.0f, 1.0f};
  p.m_xClipPoint = {0.0f, 0.0f, 10.0f};
  p.UpdateFrustum();
  for (int i = 4; i < 8; ++i) EXPECT_NEAR(p.m_axCorners[i].z, 10.0f, 1e-4f);
  // A tilted plane that misses one long edge leaves the far plane where it was.
  p.m_xClipNormal = {0.70710677f, 0.0f, 0.70710677f};
  p.m_xClipPoint = {0.0f, 0.0f, 14.0f};
  p.UpdateFrustum();
  for (int i = 4; i < 8; ++i) EXPECT_FLOAT_EQ(p.m_axCorners[i].z, 20.0f);
}

TEST_F(ProjectorTest, SpotConeOfZeroAnglesUsesTheSmallestCone) {
  Kovan_Projector& p = AddProjector({}, 0);
  p.SetSpotCone(0.0f, 0.0f);
  EXPECT_FLOAT_EQ(p.m_fConeScale, 100.0f);
  EXPECT_FLOAT_EQ(p.m_fConeOffset, -std::cos(0.005f));
  p.SetSpotCone(0.5f, 1.0f);
  EXPECT_FLOAT_EQ(p.m_fConeScale, 1.0f / (std::cos(0.25f) - std::cos(0.5f)));
}

TEST_F(ProjectorTest, WeightAlongTheAxisAndAtTheSource) {
  Kovan_Projector& p = AddProjector({}, 0);  // far 20
  const float slope = std::tan(p.m_fFieldOfView * 0.5f);
  struct Case {
    Kovan_Vector3 point;
    float weight;
  };
  const Case cases[] = {
      {{0.0f, 0.0f, 10.0f}, 1.0f},           // on the axis at half the far distance
      {{0.0f, 0.0f, 20.0f}, 0.0f},           // at the far distance
      {{0.0f, 10.0f * slope, 10.0f}, 0.0f},  // at the cone's edge half way out
      {{3.0f, 4.0f, 0.0f}, 1.5f},            // in the source's plane: the distance alone
      {{0.0f, 0.0f, -10.0f}, -1.0f},         // behind on the axis: nothing thrown there
      {{1.0f, 0.0f, -1.0f}, -1.0f},          // just behind, where the cone's ratios would give 1.86
      {{0.0f, 0.0f, -1e-6f}, -1.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(p.WeightAt(c.point), c.weight, 1e-5f);
}

TEST_F(ProjectorTest, SphereTestAgainstTheVolume) {
  Kovan_Projector& p = AddProjector({}, 0);  // near 1, far 20
  EXPECT_TRUE(p.ContainsSphere({0.0f, 0.0f, 10.0f}, 1.0f));
  EXPECT_TRUE(p.ContainsSphere({0.0f, 0.0f, 0.5f}, 1.0f));  // touches the near plane
  EXPECT_FALSE(p.ContainsSphere({0.0f, 0.0f, -5.0f}, 1.0f));
  EXPECT_FALSE(p.ContainsSphere({0.0f, 0.0f, 30.0f}, 1.0f));
  EXPECT_FALSE(p.ContainsSphere({30.0f, 0.0f, 10.0f}, 1.0f));
}

TEST_F(ProjectorTest, ReusedSlotKeepsTheShadowSettingsAndResetsTheRest) {
  Kovan_Projector& first = AddProjector({5.0f, 0.0f, 0.0f}, 0x13);
  first.m_fFar = 3.0f;
  const int32_t handle = first.m_iHandle;
  Kovan_Projector_Destroy(&first);
  EXPECT_EQ(Kovan_Projector_Find(handle), nullptr);
  Kovan_Projector_Destroy(&first);  // given back already: nothing happens
  Kovan_Projector* again = Kovan_Projector_Create();
  ASSERT_EQ(again, &first);
  EXPECT_EQ(again->m_xShadow.m_uFlags, 0x13u);
  EXPECT_FLOAT_EQ(again->m_fFar, 20.0f);
  EXPECT_FLOAT_EQ(again->m_xPosition.x, 0.0f);
  Kovan_Projector_Destroy(nullptr);
}

TEST_F(ProjectorTest, GatheringTakesOnlyLightsInTheBox) {
  Kovan_Projector& light = AddProjector({}, 0);
  light.m_bLight = true;
  Kovan_Projector& second = AddProjector({0.0f, 0.0f, 5.0f}, 0);
  second.m_bSecondLight = true;
  AddProjector({}, 0);  // a stain, not a light
  Kovan_Projector& far = AddProjector({500.0f, 0.0f, 0.0f}, 0);
  far.m_bLight = true;
  const Kovan_ProjectorList& list =
      Kovan_Projector_GatherInBox(Kovan_Bounds::FromMinMax({-1, -1, -1}, {1, 1, 1}));
  ASSERT_EQ(list.m_iCount, 1);  // the second light's box starts at z = 6
  EXPECT_EQ(list.m_apxProjectors[0], &light);
  EXPECT_EQ(Kovan_Projector_GatherInBox(Kovan_Bounds::FromMinMax({-1, -1, -1}, {1, 1, 6})).m_iCount, 2);
}

std::vector<int32_t> g_aiDrawn;

TEST_F(ProjectorTest, RunsDrawTheSelectedProjectorsAndAnimateTheirDetail) {
  g_aiDrawn.clear();
  Kovan_Projector_SetDrawFunction([](Kovan_Projector& p) { g_aiDrawn.push_back(p.m_iHandle); });
  Kovan_RenderCamera_SetPosition(std::array<float, 3>{0.0f, 0.0f, -1.0f}.data());
  const int32_t plain = AddProjector({}, 0).m_iHandle;
  Kovan_Projector& mask = AddProjector({}, 0x02);
  mask.m_iDetailTexture = 3;
  mask.m_afDetailScroll[0] = 0.5f;   // the game clock stands still in tests: no offset yet
  mask.m_afDetailOffset[1] = 0.25f;  // no v scroll: the offset goes back to 0
  Kovan_Projector_RunPass(true, false, false);
  EXPECT_TRUE(g_aiDrawn.empty());
  Kovan_Projector_RunPass(false, true, true);
  EXPECT_EQ(g_aiDrawn, (std::vector<int32_t>{mask.m_iHandle, plain}));
  EXPECT_FLOAT_EQ(mask.m_afDetailOffset[1], 0.0f);
  g_aiDrawn.clear();
  Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchProjectors] = false;
  Kovan_Projector_RunPass(false, true, true);
  EXPECT_TRUE(g_aiDrawn.empty());
}

}  // namespace
