// The depth of field on a 64 x 48 picture with scene depths rising from left to right, against
// a plain reference: the half-size copy with its near-field alpha, the blurs, and the copy
// blended over the picture in front of and behind the sharp range.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/fsfx/Kovan_Fsfx_Elements.h"
#include "engine/render/fsfx/Kovan_PC_FsfxBloom.h"
#include "tests/render/fsfx/fsfx_pass_references.h"

namespace {

class FsfxDepthOfFieldTest : public FsfxReferenceFixture {
 protected:
  void SetUp() override {
    FsfxReferenceFixture::SetUp();
    IDirect3DTexture9* depth = Kovan_PC_GetSceneDepthTexture();
    ASSERT_NE(depth, nullptr);
    const Kovan_RenderCamera& camera = *Kovan_RenderCamera_GetCurrent();
    near_ = camera.m_fNearPlane;
    far_ = camera.m_fFarPlane;
    std::vector<float>& z = depth->Level(0, 0)->Depth();
    ASSERT_EQ(z.size(), size_t{kWidth} * kHeight);
    for (uint32_t y = 0; y < kHeight; ++y)
      for (uint32_t x = 0; x < kWidth; ++x) {
        // 2 .. 65 from the camera, a little further on every other row.
        const float distance = 2.0f + static_cast<float>(x) + static_cast<float>(y % 2) * 0.5f;
        z[y * kWidth + x] = far_ * (distance - near_) / (distance * (far_ - near_));
      }
  }
  static std::unique_ptr<Kovan_Fsfx_Element_DepthOfField> DepthOfField() {
    return std::unique_ptr<Kovan_Fsfx_Element_DepthOfField>(
        static_cast<Kovan_Fsfx_Element_DepthOfField*>(Kovan_Fsfx_CreateElement(kKovanFsfxDepthOfField)));
  }
  float near_ = 0.0f;
  float far_ = 0.0f;
};

struct DepthOfFieldCase {
  const char* name;
  float weight;
  bool opaque;
  float desaturation;
  float focal[4];
  int32_t iterations;
  float blurWidth;
};

TEST_F(FsfxDepthOfFieldTest, OneFrameMatchesTheReferenceForEachSetting) {
  const DepthOfFieldCase cases[] = {
      {"defaults", 1.0f, false, 0.0f, {0.0f, 10.0f, 50.0f, 60.0f}, 2, 2.0f},
      {"half weight", 0.5f, false, 0.0f, {0.0f, 10.0f, 50.0f, 60.0f}, 2, 2.0f},
      {"opaque", 1.0f, true, 0.0f, {0.0f, 10.0f, 50.0f, 60.0f}, 2, 2.0f},
      {"desaturated, narrow sharp range", 1.0f, false, 0.5f, {5.0f, 20.0f, 30.0f, 45.0f}, 1, 4.0f},
      {"ramps of no length step", 1.0f, false, 0.0f, {12.25f, 12.25f, 40.25f, 40.25f}, 2, 2.0f},
      {"nothing near, blur width 0", 1.0f, false, 0.0f, {-20.0f, -10.0f, 30.0f, 70.0f}, 3, 0.0f},
  };
  for (const DepthOfFieldCase& c : cases) {
    PaintPicture();
    auto dof = DepthOfField();
    dof->m_bOpaque = c.opaque;
    dof->m_fDesaturation = c.desaturation;
    std::copy(c.focal, c.focal + 4, dof->m_afFocalDistances);
    dof->m_iIterations = c.iterations;
    dof->m_fBlurWidth = c.blurWidth;
    dof->Render(c.weight);
    ExpectFrame(FsfxReferenceDepthOfField(scene_, *dof, c.weight), c.name);
  }
}

TEST_F(FsfxDepthOfFieldTest, WeightZeroDrawsNothing) {
  DepthOfField()->Render(0.0f);
  ExpectFrame(scene_, "weight 0");
}

// Without distances nothing tells near from far: the picture stays as it is.
TEST_F(FsfxDepthOfFieldTest, ADeviceWithoutADepthTextureDrawsNothing) {
  Device()->EndScene();
  Kovan_PC_RenderShutdown();
  Kovan_Gfx_GetControl().refusedFormats = {D3DFMT_D24S8};
  ASSERT_TRUE(Kovan_PC_CreateDevice());
  Kovan_PC_Effect_CreateAll();
  Device()->BeginScene();
  ASSERT_EQ(Kovan_PC_GetSceneDepthTexture(), nullptr);
  PaintPicture();
  DepthOfField()->Render(1.0f);
  ExpectFrame(scene_, "no depth texture");
  EXPECT_EQ(Kovan_PC_Fsfx_GetBlurResult(), nullptr);
}

TEST_F(FsfxDepthOfFieldTest, TheBlurResultIsThereOnlyAfterTheFirstBlur) {
  EXPECT_EQ(Kovan_PC_Fsfx_GetBlurResult(), nullptr);
  DepthOfField()->Render(1.0f);
  EXPECT_NE(Kovan_PC_Fsfx_GetBlurResult(), nullptr);
}

}  // namespace
