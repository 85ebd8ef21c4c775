// The passes drawn through an effect's quad: the double vision (its offsets and window, the
// averaged copies), the fish eye (its lens radii and pulse, the unwarped mode) and the
// colour map (against the documented lookup) on a 64 x 48 picture.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_RenderServices.h"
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

constexpr int32_t kMapSlot = 3;
constexpr uint32_t kMapSize = 16;
IDirect3DTexture9* g_pxColourMap = nullptr;

// The map's texel in column i (rows alike): red falling, green rising, blue fixed.
uint32_t MapTexel(uint32_t i) { return 0xFF000000u | (255 - i * 17) << 16 | (i * 17) << 8 | 0x40u; }

// The map read linearly along its columns at u, channel c (0 red, 1 green, 2 blue), 0..255.
float MapAt(float u, int32_t c) {
  const float f = std::clamp(u * kMapSize - 0.5f, 0.0f, static_cast<float>(kMapSize - 1));
  const uint32_t i = static_cast<uint32_t>(f);
  const uint32_t j = std::min(i + 1, kMapSize - 1);
  const auto channel = [c](uint32_t texel) { return static_cast<float>((texel >> (16 - 8 * c)) & 0xFF); };
  return channel(MapTexel(i)) * (1.0f - (f - i)) + channel(MapTexel(j)) * (f - i);
}

// The picture of FsfxEffectQuadTest with blue added, and a 16 x 16 map in slot 3.
class FsfxColourMapTest : public FsfxEffectQuadTest {
 protected:
  void SetUp() override {
    FsfxEffectQuadTest::SetUp();
    ASSERT_EQ(Device()->CreateTexture(kMapSize, kMapSize, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                      &g_pxColourMap, nullptr),
              D3D_OK);
    D3DLOCKED_RECT locked;
    g_pxColourMap->LockRect(0, &locked, nullptr, 0);
    for (uint32_t y = 0; y < kMapSize; ++y)
      for (uint32_t x = 0; x < kMapSize; ++x) {
        const uint32_t texel = MapTexel(x);
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, &texel, 4);
      }
    g_pxColourMap->UnlockRect(0);
    Kovan_PC_GetRenderServices().getLoadedTexture = [](int32_t slot) -> IDirect3DBaseTexture9* {
      return slot == kMapSlot ? g_pxColourMap : nullptr;
    };
  }
  void TearDown() override {
    if (g_pxColourMap != nullptr) g_pxColourMap->Release();
    g_pxColourMap = nullptr;
    FsfxEffectQuadTest::TearDown();
  }
  uint32_t Picture(uint32_t x, uint32_t y) const override {
    return FsfxEffectQuadTest::Picture(x, y) | 0x60u;
  }
};

TEST_F(FsfxColourMapTest, EachPixelMovesTowardsTheMapAtItsLuminanceByTheWeight) {
  for (float weight : {0.0f, 0.5f, 1.0f}) {
    PaintPicture();
    std::unique_ptr<Kovan_Fsfx_Element_ColourMap> map(
        static_cast<Kovan_Fsfx_Element_ColourMap*>(Kovan_Fsfx_CreateElement(kKovanFsfxColourMap)));
    map->m_iTextureSlot = kMapSlot;
    map->Render(weight);
    int32_t wrong = 0;
    for (uint32_t y = 0; y < kHeight; ++y) {
      for (uint32_t x = 0; x < kWidth; ++x) {
        const uint32_t before = Picture(x, y);
        float picture[3];
        for (int32_t c = 0; c < 3; ++c) picture[c] = static_cast<float>((before >> (16 - 8 * c)) & 0xFF);
        const float grey = (picture[0] * 0.27f + picture[1] * 0.67f + picture[2] * 0.06f) / 255.0f;
        const uint32_t after = PixelAt(x, y);
        for (int32_t c = 0; c < 3; ++c) {
          const float expected = picture[c] + weight * (MapAt(grey, c) - picture[c]);
          const float got = static_cast<float>((after >> (16 - 8 * c)) & 0xFF);
          if (std::fabs(got - expected) > 1.5f && wrong++ < 5)
            ADD_FAILURE() << "weight " << weight << ", pixel " << x << ", " << y << " channel " << c << ": "
                          << got << " for " << expected;
        }
      }
    }
    EXPECT_EQ(wrong, 0) << weight;
  }
}

TEST_F(FsfxColourMapTest, AnElementWithoutATextureStillDrawsThePictureAtWeightZero) {
  std::unique_ptr<Kovan_Fsfx_Element_ColourMap> map(
      static_cast<Kovan_Fsfx_Element_ColourMap*>(Kovan_Fsfx_CreateElement(kKovanFsfxColourMap)));
  map->Render(0.0f);
  for (uint32_t x : {0u, 20u, 63u}) EXPECT_EQ(PixelAt(x, 10), Picture(x, 10) & 0x00FFFFFFu) << x;
}

}  // namespace
