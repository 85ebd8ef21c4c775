// The passes drawn through an effect's quad: the double vision (its offsets and window, the
// averaged copies) and the fish eye (its lens radii and pulse, the unwarped mode) on a
// 64 x 48 picture.

#include <cmath>
#include <memory>

#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/fsfx/Kovan_Fsfx_Elements.h"
#include "engine/render/fsfx/Kovan_PC_FsfxDoubleVision.h"
#include "engine/render/fsfx/Kovan_PC_FsfxFishEye.h"
#include "tests/render/fsfx/fsfx_picture_fixture.h"

namespace {

TEST(FsfxVisionOffsets, StaticOffsetsAndSwingsScaleByWeightAndNarrowTheWindow) {
  Kovan_Fsfx_Element_DoubleVision vision;
  const Kovan_PC_FsfxVisionOffsets still = Kovan_PC_Fsfx_VisionOffsets(vision, 1.0f, 3.0f);
  EXPECT_EQ(still.windowX, 1.0f);
  EXPECT_EQ(still.windowY, 1.0f);
  vision.m_axImages[0].m_afOffset[0] = 10.0f;
  vision.m_axImages[1].m_afSwing[1] = 20.0f;
  vision.m_axImages[1].m_fSpeed = 2.0f;
  const Kovan_PC_FsfxVisionOffsets moved = Kovan_PC_Fsfx_VisionOffsets(vision, 0.5f, 1.0f);
  EXPECT_FLOAT_EQ(moved.offsets[0], 0.05f);
  EXPECT_FLOAT_EQ(moved.offsets[1], 0.0f);
  EXPECT_FLOAT_EQ(moved.offsets[3], std::cos(2.0f) * 10.0f * 0.01f);
  EXPECT_FLOAT_EQ(moved.windowX, 1.0f / 1.05f);
  EXPECT_FLOAT_EQ(moved.windowY, 1.0f / (std::fabs(std::cos(2.0f)) * 0.1f + 1.0f));
}

// Red along x, green along y.
class FsfxEffectQuadTest : public FsfxPictureFixture {
 protected:
  void SetUp() override {
    FsfxPictureFixture::SetUp();
    Kovan_PC_Effect_CreateAll();
  }
  uint32_t Picture(uint32_t x, uint32_t y) const override {
    return 0xFF000000u | (x * 4) << 16 | (y * 5) << 8;
  }
  static std::unique_ptr<Kovan_Fsfx_Element_DoubleVision> Vision() {
    return std::unique_ptr<Kovan_Fsfx_Element_DoubleVision>(
        static_cast<Kovan_Fsfx_Element_DoubleVision*>(Kovan_Fsfx_CreateElement(kKovanFsfxDoubleVision)));
  }
  // The picture's red read with linear filtering at u (a pixel's centre lies at the start of
  // its texel here, as on the device: the quad carries no half-texel offset).
  static float RedAt(float u) { return 4.0f * (u * kWidth - 0.5f); }
  // Red against the average of the two copies, green against the unshifted rows (inner
  // rows and columns, away from the mirrored edges).
  static void ExpectRed(float window, float shift) {
    int32_t wrong = 0;
    for (uint32_t y = 1; y + 1 < kHeight; ++y) {
      for (uint32_t x = 8; x + 8 < kWidth; ++x) {
        const float u = (1.0f - window) + (2.0f * window - 1.0f) * static_cast<float>(x) / kWidth;
        const float expected = 0.5f * (RedAt(u - shift) + RedAt(u));
        const uint32_t pixel = PixelAt(x, y);
        const float red = static_cast<float>((pixel >> 16) & 0xFF);
        const float green = static_cast<float>((pixel >> 8) & 0xFF);
        if ((std::fabs(red - expected) > 1.5f ||
             std::fabs(green - 5.0f * (static_cast<float>(y) - 0.5f)) > 1.0f) &&
            wrong++ < 5)
          ADD_FAILURE() << "pixel " << x << ", " << y << ": " << red << ", " << green << " for " << expected;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
};

TEST_F(FsfxEffectQuadTest, WithoutOffsetsThePictureIsDrawnOverItself) {
  Vision()->Render(1.0f);
  ExpectRed(1.0f, 0.0f);
}

TEST_F(FsfxEffectQuadTest, AStaticOffsetOfTenShiftsTheFirstCopyByATenth) {
  auto vision = Vision();
  vision->m_axImages[0].m_afOffset[0] = 10.0f;
  vision->Render(1.0f);
  ExpectRed(1.0f / 1.1f, 0.1f);
}

TEST(FsfxLensRadius, EveryModeKeepsTheCornersAndModeZeroIsFlat) {
  for (float fov : {1.0f, 1.5707964f, 2.5f}) {
    for (int mode : {1, 2, 3})
      EXPECT_NEAR(Kovan_PC_Fsfx_LensRadius(mode, 1.0f, fov), 1.0f, 1e-5f) << mode << " " << fov;
    EXPECT_FLOAT_EQ(Kovan_PC_Fsfx_LensRadius(0, 0.3f, fov), 0.3f);
  }
  // The equidistant lens pulls the middle in: a point half way out moves inwards.
  EXPECT_LT(Kovan_PC_Fsfx_LensRadius(1, 0.5f, 1.5707964f), 0.5f);
}

TEST(FsfxFishEyePulse, WithoutItsFlagThePulseIsIgnoredAndWithItTheWeightSwings) {
  Kovan_Fsfx_Element_FishEye eye;
  eye.m_fPulseMinimum = 0.0f;
  eye.m_fPulseMaximum = 1.0f;
  EXPECT_FLOAT_EQ(Kovan_PC_Fsfx_PulsedWeight(eye, 0.8f, 4.712389f), 0.8f);
  eye.m_uPulseFlags = 1;
  EXPECT_NEAR(Kovan_PC_Fsfx_PulsedWeight(eye, 0.8f, 4.712389f), 0.4f, 1e-5f);   // sin = -1
  EXPECT_NEAR(Kovan_PC_Fsfx_PulsedWeight(eye, 0.8f, 1.5707964f), 0.8f, 1e-5f);  // sin = 1
}

TEST_F(FsfxEffectQuadTest, FishEyeModeZeroLeavesThePicture) {
  std::unique_ptr<Kovan_Fsfx_Element_FishEye> eye(
      static_cast<Kovan_Fsfx_Element_FishEye*>(Kovan_Fsfx_CreateElement(kKovanFsfxFishEye)));
  eye->m_iMode = 0;
  eye->Render(1.0f);
  ExpectRed(1.0f, 0.0f);
}

TEST_F(FsfxEffectQuadTest, FishEyeModeOneMovesTheMiddleOfThePicture) {
  std::unique_ptr<Kovan_Fsfx_Element_FishEye> eye(
      static_cast<Kovan_Fsfx_Element_FishEye*>(Kovan_Fsfx_CreateElement(kKovanFsfxFishEye)));
  eye->Render(1.0f);
  // A quarter of the way across, the equidistant lens reads nearer the middle than the
  // unwarped picture would.
  const float red = static_cast<float>((PixelAt(kWidth / 4, kHeight / 2) >> 16) & 0xFF);
  EXPECT_GT(red, RedAt(0.25f) + 4.0f);
}

}  // namespace
