// The frame's casters: the list's limit and ownership, the shadow camera's fit to an
// object, the ranking and the maps handed out, and the environment casters.

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/render/deferred/deferred_fixture.h"

namespace {

// Counts destructor runs of RankedCaster, the only way the tests see when the list frees a caster
// it owns.
int g_iDeleted = 0;
// Handles in the order their casters were drawn, so a test can check both who was drawn and in
// what sequence.
std::vector<int32_t> g_aiRendered;

// A caster whose priority and cube flag the test chooses.
class RankedCaster final : public Kovan_ShadowCaster {
 public:
  RankedCaster(float priority, bool cube, int32_t handle)
      : Kovan_ShadowCaster(Request(handle), cube, false), m_fGiven(priority) {}
  ~RankedCaster() override { ++g_iDeleted; }
  // The chosen priority reaches m_fPriority only through this call, so it takes effect once the
  // frame step updates the caster, not at construction.
  void UpdateDistance() override { m_fPriority = m_fGiven; }
  void RenderToTarget(Kovan_ShadowTarget& target) override {
    // The target must already point back at its caster by the time the caster is asked to draw.
    EXPECT_EQ(target.m_pxCaster, this);
    g_aiRendered.push_back(m_iHandle);
    if (m_bAddsWhileDrawn) {
      // The refused caster is deleted by the call, so it shows up in g_iDeleted although nothing
      // here keeps its pointer.
      EXPECT_FALSE(Kovan_Shadow_AddCaster(new (std::nothrow) RankedCaster(0.0f, false, 77)));
    }
  }
  bool m_bAddsWhileDrawn = false;

 private:
  // Static because it runs in the initializer list, before the base that takes its result is
  // constructed.
  static Kovan_ShadowRequest Request(int32_t handle) {
    Kovan_ShadowRequest request;
    request.m_iKind = kKovanShadowLightKind;
    request.m_iHandle = handle;
    return request;
  }
  float m_fGiven;
};

// An object of the test's sphere, lit from `source`.
class SphereCaster final : public Kovan_ShadowCaster_Object {
 public:
  SphereCaster(const Kovan_ShadowRequest& request, const Kovan_Vector3& centre, float radius)
      : Kovan_ShadowCaster_Object(request), m_xCentre(centre), m_fRadius(radius) {}
  void RenderToTarget(Kovan_ShadowTarget&) override {}

 protected:
  bool GetSphere(Kovan_Vector3* centre, float* radius) const override {
    *centre = m_xCentre;
    *radius = m_fRadius;
    return true;
  }
  // With no averaged source on offer, the fit works from the request's own position, which keeps
  // the expected numbers simple.
  bool GetAveragedSource(const Kovan_Vector3&, float, Kovan_Vector3*, float*) const override { return false; }

 private:
  Kovan_Vector3 m_xCentre;
  float m_fRadius;
};

class ShadowFrameTest : public DeferredTest {
 protected:
  void SetUp() override {
    DeferredTest::SetUp();
    // The globals outlive a test. They are cleared after the base SetUp so that casters deleted
    // during it are not counted.
    g_iDeleted = 0;
    g_aiRendered.clear();
  }
};

TEST_F(ShadowFrameTest, ListHoldsAtMost128AndDeletesTheRest) {
  for (int32_t i = 0; i < kKovanMaxShadowCasters; ++i)
    ASSERT_TRUE(Kovan_Shadow_AddCaster(new (std::nothrow) RankedCaster(1.0f, false, i)));
  // Ownership passes even on refusal: the 129th caster is deleted at once, while the 128 held ones
  // stay alive.
  EXPECT_FALSE(Kovan_Shadow_AddCaster(new (std::nothrow) RankedCaster(1.0f, false, 128)));
  EXPECT_EQ(g_iDeleted, 1);
  EXPECT_EQ(Kovan_Shadow_CountCasters(), 128);
  Kovan_Shadow_EndFrame();
  // The one refused earlier plus the 128 freed by the end of the frame.
  EXPECT_EQ(g_iDeleted, 129);
  EXPECT_EQ(Kovan_Shadow_CountCasters(), 0);
}

TEST_F(ShadowFrameTest, CasterThatCannotBeAllocatedLeavesNoHole) {
  ASSERT_TRUE(Kovan_Shadow_AddCaster(new (std::nothrow) RankedCaster(1.0f, false, 1)));
  // Makes the next allocation yield null. With nothrow new the constructor is skipped, and
  // AddCaster receives a null pointer that it must refuse without raising the count.
  Kovan_ShadowCaster_FailAllocations(1);
  EXPECT_FALSE(Kovan_Shadow_AddCaster(new (std::nothrow) RankedCaster(1.0f, false, 2)));
  ASSERT_TRUE(Kovan_Shadow_AddCaster(new (std::nothrow) RankedCaster(1.0f, false, 3)));
  ASSERT_EQ(Kovan_Shadow_CountCasters(), 2);
  Kovan_Shadow_BeginFrame();  // would call through a hole
  EXPECT_EQ(g_aiRendered, (std::vector<int32_t>{1, 3}));
}

TEST_F(ShadowFrameTest, CasterAddedWhileTheListIsDrawnIsRefused) {
  auto* adding = new (std::nothrow) RankedCaster(1.0f, false, 1);
  adding->m_bAddsWhileDrawn = true;
  Kovan_Shadow_AddCaster(adding);
  Kovan_Shadow_BeginFrame();
  EXPECT_EQ(Kovan_Shadow_CountCasters(), 1);
  // This one deletion is the refused caster 77; the one that tried to add it is still in the list.
  EXPECT_EQ(g_iDeleted, 1);
  EXPECT_TRUE(Kovan_Shadow_AddCaster(new (std::nothrow) RankedCaster(1.0f, false, 2)));  // after the step
}

TEST_F(ShadowFrameTest, NearestFifteenTakeTheMapsLargestFirst) {
  // Priority falls as the handle rises: handle 0 gets 20 and handle 19 gets 1, so the caster of
  // priority p has handle 20 - p. Adding the farthest first shows that ranking, not insertion
  // order, decides.
  for (int32_t i = 0; i < 20; ++i)
    Kovan_Shadow_AddCaster(new (std::nothrow) RankedCaster(static_cast<float>(20 - i), false, i));
  Kovan_Shadow_AddCaster(new (std::nothrow) RankedCaster(10000.0f, false, 99));
  // At 0.5 the cube sorts ahead of all others. It takes a target but no map from the pool, hence
  // 16 targets and 15 maps.
  Kovan_Shadow_AddCaster(new (std::nothrow) RankedCaster(0.5f, true, 50));
  Kovan_Shadow_BeginFrame();
  ASSERT_EQ(Kovan_Shadow_CountTargets(), 16);
  EXPECT_EQ(Kovan_Shadow_CountMapsUsed(), 15);
  const Kovan_ShadowTarget& cube = Kovan_Shadow_GetTarget(0);
  EXPECT_EQ(cube.m_pxCaster->m_iHandle, 50);
  EXPECT_EQ(cube.m_iMap, -1);
  for (int32_t slot = 1; slot < 16; ++slot) {
    const Kovan_ShadowTarget& target = Kovan_Shadow_GetTarget(slot);
    EXPECT_EQ(target.m_pxCaster->m_iHandle, 20 - slot);  // priority `slot`
    EXPECT_EQ(target.m_iMapSize, slot <= 5 ? 512 : slot <= 10 ? 256 : 128);
  }
  EXPECT_EQ(g_aiRendered.size(), 15u);  // the cube map is drawn when it is applied
  EXPECT_EQ(std::count(g_aiRendered.begin(), g_aiRendered.end(), 99), 0);
}

TEST_F(ShadowFrameTest, CasterRankedNotANumberIsNeverDrawn) {
  // Handles 0, 3, ... 39 get NaN, which is 14 casters, leaving 26 with a real priority for 15
  // maps. NaN compares false with every number, so a plain less-than cannot rank it.
  for (int32_t i = 0; i < 40; ++i)
    Kovan_Shadow_AddCaster(new (std::nothrow)
                               RankedCaster(i % 3 == 0 ? std::nanf("") : static_cast<float>(i), false, i));
  Kovan_Shadow_BeginFrame();
  ASSERT_EQ(Kovan_Shadow_CountMapsUsed(), 15);
  for (int32_t slot = 0; slot < 15; ++slot)
    EXPECT_NE(Kovan_Shadow_GetTarget(slot).m_pxCaster->m_iHandle % 3, 0);
  EXPECT_EQ(Kovan_Shadow_GetTarget(0).m_pxCaster->m_iHandle, 1);
}

TEST_F(ShadowFrameTest, FrameStepWaitsForBothSwitches) {
  Kovan_Shadow_AddCaster(new (std::nothrow) RankedCaster(1.0f, false, 1));
  Kovan_Shadows_Enabled() = false;
  Kovan_Shadow_BeginFrame();
  // Switched back on so that the second step is held back by the other switch alone.
  Kovan_Shadows_Enabled() = true;
  Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchShadows] = false;
  Kovan_Shadow_BeginFrame();
  EXPECT_TRUE(g_aiRendered.empty());
  EXPECT_EQ(Kovan_Shadow_CountTargets(), 0);
}

TEST_F(ShadowFrameTest, OwnShadowsAreTheNonDarkeningOnes) {
  auto* own = new (std::nothrow) RankedCaster(1.0f, false, 7);
  auto* darkening = new (std::nothrow) RankedCaster(1.0f, false, 8);
  // Bit 0x04 marks a caster as darkening, and the lookup passes over it even though kind and
  // handle match.
  darkening->m_uShadowFlags = 0x04;
  Kovan_Shadow_AddCaster(own);
  Kovan_Shadow_AddCaster(darkening);
  EXPECT_TRUE(Kovan_Shadow_HasCasterFor(kKovanShadowLightKind, 7));
  EXPECT_FALSE(Kovan_Shadow_HasCasterFor(kKovanShadowLightKind, 8));
  // Handle 7 exists, but for a light: kind and handle must both match.
  EXPECT_FALSE(Kovan_Shadow_HasCasterFor(kKovanShadowProjectorKind, 7));
}

// The camera looks along +z from the origin at objects of radius 1.
TEST_F(ShadowFrameTest, ShadowCameraFitsTheObject) {
  Kovan_Shadow_SetCullingView(0, 10000.0f);
  Kovan_ShadowRequest request;
  request.m_iKind = kKovanShadowLightKind;
  request.m_fStrength = 0.8f;
  struct Case {
    const char* what;
    Kovan_Vector3 source;
    float range;
    float near;
    float sourceZ;
    float priority;
    float strength;
  };
  // The sphere spans z 9 to 11. From z 14 the gap to its surface is 4 - 1 = 3, which becomes the
  // near plane, and strength fades to 0.8 * (1 - 3/8) = 0.5. Priority is the camera's distance to
  // the surface, 10 - 1 = 9. From z 20 the gap is 9, more than the range of 8.
  const Case cases[] = {
      {"far enough", {0, 0, 14}, 8.0f, 3.0f, 14.0f, 9.0f, 0.8f * (1.0f - 3.0f / 8.0f)},
      {"0.3 from the sphere backs off to 0.5",
       {0, 0, 11.3f},
       8.0f,
       0.5f,
       11.5f,
       9.0f,
       0.8f * (1.0f - 0.5f / 8.0f)},
      {"beyond its reach", {0, 0, 20}, 8.0f, 0.0f, 0.0f, kKovanShadowNoPriority, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    request.m_xPosition = c.source;
    request.m_fRange = c.range;
    SphereCaster caster(request, {0, 0, 10}, 1.0f);
    caster.UpdateDistance();
    EXPECT_FLOAT_EQ(caster.m_fPriority, c.priority);
    // A rejected caster has no fitted camera to compare; the zeros in its row are only fillers.
    if (c.priority == kKovanShadowNoPriority) continue;
    EXPECT_NEAR(caster.m_xFrustum.m_fNear, c.near, 1e-5f);
    EXPECT_NEAR(caster.m_xSource.z, c.sourceZ, 1e-5f);
    EXPECT_NEAR(caster.m_fStrength, c.strength, 1e-6f);
    // Points from the object towards the source: the source lies at larger z, so the sign is
    // positive.
    EXPECT_NEAR(caster.m_xDirection.z, 1.0f, 1e-6f);
  }
}

// The instance turned a quarter about y, its root 2 ahead (local +z) and turned another
// quarter: the shadow stands 2 along world +x, turned half a turn.
TEST(ShadowFollowRoot, RootOffsetAndTurnOnTopOfTheInstance) {
  Kovan_Quaternion quarter;
  quarter.SetAxisAngle(1.5707964f, {0, 1, 0});
  Kovan_Vector3 position;
  Kovan_Matrix33 orientation;
  // The instance's turn carries the local offset (0, 0, 2) to (2, 0, 0), and adding its position
  // (1, 0, 0) gives x = 3.
  Kovan_ShadowCaster_FollowRoot({1, 0, 0}, quarter, {0, 0, 2}, quarter, &position, &orientation);
  EXPECT_NEAR(position.x, 3.0f, 1e-5f);
  EXPECT_NEAR(position.z, 0.0f, 1e-5f);
  const Kovan_Vector3 forward = orientation.MultiplyVector({0, 0, 1});
  EXPECT_NEAR(forward.z, -1.0f, 1e-5f);
  EXPECT_NEAR(forward.x, 0.0f, 1e-5f);
}

TEST_F(ShadowFrameTest, EnvironmentCastersOfLightsAndProjectors) {
  Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchShadows] = true;
  Kovan_Light& inside = AddLight({0, 0, 2}, 5.0f, 0x10 | 0x20 | 0x04 | 0x01);
  AddLight({0, 0, 50}, 5.0f, 0x01);  // no environment map
  Kovan_Projector& projector = AddProjector({0, 0, 30}, 0x10);
  // The test adds no casters itself; the frame step creates them from the scene, the light's
  // before the projector's.
  Kovan_Shadow_BeginFrame();
  ASSERT_EQ(Kovan_Shadow_CountCasters(), 2);
  const Kovan_ShadowCaster* cube = Kovan_Shadow_GetCaster(0);
  EXPECT_TRUE(cube->IsCube());
  EXPECT_EQ(cube->m_iHandle, inside.m_iHandle);
  EXPECT_FLOAT_EQ(cube->m_fPriority, -1.0f);  // the camera is within its reach
  // Of the light's flags only 0x20 and 0x04 are carried over to the caster; 0x10 and 0x01 are not.
  EXPECT_EQ(cube->m_uShadowFlags, 0x24u);
  const Kovan_ShadowCaster* view = Kovan_Shadow_GetCaster(1);
  EXPECT_EQ(view->m_iHandle, projector.m_iHandle);
  EXPECT_FALSE(view->IsCube());
  EXPECT_NEAR(view->m_fPriority, 10.0f, 1e-4f);  // 30 from the source, far 20
  // Only the projector's view draws on the map pool; the cube does not count.
  EXPECT_EQ(Kovan_Shadow_CountMapsUsed(), 1);
}

}  // namespace
