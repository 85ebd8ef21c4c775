// An object's shadow requests: the averaged shadow's sums, the individual requests of
// lights and projectors, and the render objects' shape casters.

#include <cmath>
#include <vector>

#include "engine/render/Kovan_Render_ObjectInstance.h"
#include "engine/render/deferred/Kovan_ShadowRequests.h"
#include "tests/render/deferred/deferred_fixture.h"

namespace {

using ShadowRequestTest = DeferredTest;

std::vector<Kovan_ShadowRequest> Requests(const Kovan_Vector3& at) {
  std::vector<Kovan_ShadowRequest> requests;
  Kovan_Shadow_RequestForPosition(at, &requests, [](const Kovan_ShadowRequest& r, void* user) {
    static_cast<std::vector<Kovan_ShadowRequest>*>(user)->push_back(r);
  });
  return requests;
}

// One averaged contributor of radius 10 at t from the object: u = (20 - t) / 20 weighs
// the direction and the range, w = (10 - t) / 10 the strength, so the averaged request
// has range R / W = 10 and strength S / V = w (at least 0.7).
TEST_F(ShadowRequestTest, AveragedShadowFromOneLight) {
  struct Case {
    float t;
    bool requested;
    float strength;
  };
  const Case cases[] = {
      {2.0f, true, 0.8f},    // w = 0.8
      {5.0f, true, 0.7f},    // w = 0.5, raised to the least darkness
      {15.0f, false, 0.0f},  // u > 0 but w <= 0: no strength, no request
      {20.0f, false, 0.0f},  // exactly 2r: nothing at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    Kovan_Light& light = AddLight({0.0f, 0.0f, c.t}, 10.0f, 0x01);
    const std::vector<Kovan_ShadowRequest> requests = Requests({});
    ASSERT_EQ(requests.size(), c.requested ? 1u : 0u);
    if (c.requested) {
      const Kovan_ShadowRequest& r = requests[0];
      EXPECT_EQ(r.m_iKind, kKovanShadowAveragedKind);
      EXPECT_NEAR(r.m_xDirection.z, 1.0f, 1e-6f);
      EXPECT_NEAR(r.m_fRange, 10.0f, 1e-4f);
      EXPECT_NEAR(r.m_fStrength, c.strength, 1e-5f);
      EXPECT_EQ(r.m_uFlags, 0x20u);
    }
    Kovan_Light_Destroy(&light);
  }
}

TEST_F(ShadowRequestTest, IndividualLightRequests) {
  Kovan_Light& point = AddLight({0.0f, 0.0f, 6.0f}, 4.0f, 0x02);
  point.m_xShadow.m_fHeightOffset = -1.0f;
  point.m_xShadow.m_fStrength = 3.0f;
  point.m_xShadow.m_fSoftness = 2.0f;
  Kovan_Light& sun = AddLight({0.0f, -3.0f, 0.0f}, 5.0f, 0x02);
  sun.m_uFlags |= kKovanLightDirectional;
  sun.m_xOrientation = Kovan_Matrix33{{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}};  // shines along +y
  std::vector<Kovan_ShadowRequest> requests = Requests({});
  ASSERT_EQ(requests.size(), 2u);
  if (requests[0].m_iHandle != point.m_iHandle) std::swap(requests[0], requests[1]);
  const Kovan_ShadowRequest& fromPoint = requests[0];
  EXPECT_EQ(fromPoint.m_iKind, kKovanShadowLightKind);
  EXPECT_FLOAT_EQ(fromPoint.m_xPosition.y, -1.0f);
  EXPECT_FLOAT_EQ(fromPoint.m_fRange, 4.0f);
  EXPECT_FLOAT_EQ(fromPoint.m_fStrength, 1.0f);
  EXPECT_FLOAT_EQ(fromPoint.m_fSoftness, 2.0f);
  EXPECT_EQ(fromPoint.m_uFlags, 0x02u);
  // The directional source stands 50 units from the object, towards the light.
  const Kovan_ShadowRequest& fromSun = requests[1];
  EXPECT_NEAR(fromSun.m_xPosition.y, -50.0f, 1e-4f);
  EXPECT_FLOAT_EQ(fromSun.m_fRange, 55.0f);
}

TEST_F(ShadowRequestTest, ProjectorRequestsWeighByTheCone) {
  Kovan_Projector& p = AddProjector({0.0f, 0.0f, -10.0f}, 0x03);  // object on the axis at far / 2
  p.m_bLight = true;
  p.m_xShadow.m_fStrength = 0.9f;
  p.UpdateFrustum();
  const std::vector<Kovan_ShadowRequest> requests = Requests({});
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].m_iKind, kKovanShadowProjectorKind);
  EXPECT_FLOAT_EQ(requests[0].m_fRange, 20.0f);
  EXPECT_FLOAT_EQ(requests[0].m_fStrength, 0.9f);
  // Weight 1: a = b = 1, so the averaged shadow points at the source with range far.
  EXPECT_EQ(requests[1].m_iKind, kKovanShadowAveragedKind);
  EXPECT_NEAR(requests[1].m_xDirection.z, -1.0f, 1e-6f);
  EXPECT_FLOAT_EQ(requests[1].m_fRange, 20.0f);
  EXPECT_FLOAT_EQ(requests[1].m_fStrength, 0.9f);
}

// An object one unit behind a torch-like projector (and one off its axis, where the cone's
// ratios turn negative) is not lit by it: no shadow of its own, no averaged shadow towards it.
TEST_F(ShadowRequestTest, AnObjectBehindAProjectorAsksItForNothing) {
  for (const Kovan_Vector3 at : {Kovan_Vector3{0.0f, 0.0f, -1.0f}, Kovan_Vector3{1.0f, 0.0f, -1.0f}}) {
    SCOPED_TRACE(at.x);
    Kovan_Projector& p = AddProjector({}, 0x03);  // looks along +z
    p.m_bLight = true;
    p.UpdateFrustum();
    EXPECT_TRUE(Requests(at).empty());
    Kovan_Projector_Destroy(&p);
  }
}

TEST_F(ShadowRequestTest, AmbientAboveTheCutoffAddsItsOwnTerm) {
  Kovan_Lighting_CoefficientSet& ambient = Kovan_Lighting_GetPublished().m_xSample;
  for (int32_t channel = 0; channel < 3; ++channel) ambient.At(channel, 2) = -0.6f;  // light from -y
  // Luminance 0.6 - 0.2 = 0.4, / 1.2; strength y^2 / y = y, raised to 0.7.
  const std::vector<Kovan_ShadowRequest> requests = Requests({});
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_NEAR(requests[0].m_xDirection.y, -1.0f, 1e-6f);
  EXPECT_FLOAT_EQ(requests[0].m_fRange, 10.0f);
  EXPECT_FLOAT_EQ(requests[0].m_fStrength, 0.7f);
  Kovan_Shadow_GetVariables().m_fAveragedCutoff = 0.8f;
  EXPECT_TRUE(Requests({}).empty());
}

}  // namespace
