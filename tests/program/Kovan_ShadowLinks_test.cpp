// An animated instance's shadow casters over several frames, through the program's shadow
// links: every frame the instance asks for its shadows, each caster grows the instance's
// shadow radius to hold the shadow camera's view, and the next frame's visibility sphere
// starts from that radius. The caster itself must fit the instance's own sphere: fitted to
// the grown one it would back its camera off and widen it, grow the radius further and run
// away frame by frame until the caster ranks as not drawn (its shadow lost in most frames).

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/model/Kovan_ModelLighting.h"
#include "engine/program/Kovan_ShadowLinks.h"
#include "engine/render/deferred/Kovan_ShadowCaster.h"
#include "engine/render/deferred/Kovan_ShadowFrame.h"
#include "tests/model/Kovan_ModelTestSupport.h"

namespace {

class Kovan_ShadowLinksTest : public Kovan_ModelTest {
 protected:
  void SetUp() override {
    Kovan_ModelTest::SetUp();
    m_pxInstance = Kovan_Test_LiftedRig();
    m_pxInstance->Update({}, Kovan_Matrix33{}, 0.0f, kKovanUpdateEvaluate | kKovanUpdateEvaluateOnly);
    Kovan_ShadowLinks_FillLighting(m_xStage.m_xLighting);
    // One light a little above the instance, its request handed to every caster.
    m_xStage.m_xLighting.RequestLights = [](const Kovan_Vector3&, void* context,
                                            void (*callback)(void*, Kovan_Model_ShadowLight*)) {
      callback(context, reinterpret_cast<Kovan_Model_ShadowLight*>(&LightRequest()));
    };
  }
  void TearDown() override {
    Kovan_Shadow_ClearCasters();
    m_pxInstance.reset();
    Kovan_ModelTest::TearDown();
  }
  static Kovan_ShadowRequest& LightRequest() {
    static Kovan_ShadowRequest s_xRequest = [] {
      Kovan_ShadowRequest request;
      request.m_iKind = kKovanShadowLightKind;
      request.m_iHandle = 1;
      request.m_xPosition = {0.0f, 4.0f, 1.0f};
      request.m_fRange = 20.0f;
      request.m_fStrength = 1.0f;
      request.m_uFlags = 0x02;
      return request;
    }();
    return s_xRequest;
  }

  std::unique_ptr<Kovan_Animation_HierarchyInstance> m_pxInstance;
};

TEST_F(Kovan_ShadowLinksTest, AnInstancesCasterFitsItsOwnSphereEveryFrame) {
  constexpr int32_t kFrames = 6;
  for (int32_t frame = 0; frame < kFrames; ++frame) {
    SCOPED_TRACE(frame);
    // The frame's draw sizes the instance once: its visibility sphere from the last frame's
    // shadow radius.
    m_pxInstance->GetBounds({}, Kovan_Matrix33{}, true);
    Kovan_Model_RequestShadows(*m_pxInstance, 0);
    ASSERT_EQ(Kovan_Shadow_CountCasters(), 1);
    const Kovan_ShadowCaster& caster = *Kovan_Shadow_GetCaster(0);
    // The frustum about the instance's own sphere, seen from the light.
    const float r = m_pxInstance->GetRadius();
    const float g = (m_pxInstance->GetSphereCentre() - LightRequest().m_xPosition).Length();
    ASSERT_GT(g - r, 0.5f);
    EXPECT_NEAR(caster.m_xSource.y, LightRequest().m_xPosition.y, 1e-4f);
    EXPECT_NEAR(caster.m_xFrustum.m_fNear, g - r, 1e-4f);
    EXPECT_NEAR(caster.m_xFrustum.m_fSlopeY, std::tan(std::asin(r / g)), 1e-4f);
    EXPECT_LT(caster.m_fPriority, kKovanShadowPriorityLimit);
    Kovan_Shadow_ClearCasters();
  }
}

}  // namespace
