// The full blur: its tent kernel, and a single bright pixel spread by it in both directions
// on a 64 x 48 software back buffer.

#include <cmath>
#include <memory>

#include "engine/render/fsfx/Kovan_Fsfx_Elements.h"
#include "engine/render/fsfx/Kovan_PC_FsfxBlur.h"
#include "engine/render/fsfx/Kovan_PC_FsfxRadialBlur.h"
#include "tests/render/fsfx/fsfx_picture_fixture.h"

namespace {

struct KernelCase {
  float radius;
  std::vector<float> offsets;
  std::vector<float> unscaledWeights;  // before they are made to sum to 1
};

TEST(FsfxBlurKernel, TentsSampleTexelStepsUpToSevenAndTwoTexelStepsAbove) {
  const KernelCase cases[] = {
      {4.0f, {-2, -1, 0, 1, 2}, {0.5f, 0.75f, 1.0f, 0.75f, 0.5f}},
      {8.0f, {-5.5f, -3.5f, -1.5f, 0.5f, 2.5f, 4.5f, 6.5f}, {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f}},
      {2.5f, {-1, 0, 1}, {0.6f, 1.0f, 0.6f}},
      {0.9f, {0}, {1.0f}},
  };
  for (const KernelCase& c : cases) {
    SCOPED_TRACE(c.radius);
    const Kovan_PC_Fsfx_BlurKernel kernel = Kovan_PC_Fsfx_BuildBlurKernel(c.radius);
    ASSERT_EQ(kernel.taps, c.offsets.size());
    ASSERT_EQ(kernel.entries.size() % 4, 0u);
    float sum = 0.0f;
    for (float w : c.unscaledWeights) sum += w;
    for (size_t i = 0; i < c.offsets.size(); ++i) {
      EXPECT_FLOAT_EQ(kernel.entries[i].offset, c.offsets[i]);
      EXPECT_NEAR(kernel.entries[i].weight, c.unscaledWeights[i] / sum, 1e-6f);
    }
    for (size_t i = kernel.taps; i < kernel.entries.size(); ++i) EXPECT_EQ(kernel.entries[i].weight, 0.0f);
  }
  EXPECT_EQ(Kovan_PC_Fsfx_BuildBlurKernel(4.0f).Groups(), 2u);
  EXPECT_FLOAT_EQ(Kovan_PC_Fsfx_BlurRadius(1.0f, 100.0f, 4.0f, 1024), 4.0f);
}

constexpr uint32_t kSpotX = 32;
constexpr uint32_t kSpotY = 24;

// Black with one white pixel.
class FsfxBlurTest : public FsfxPictureFixture {
 protected:
  uint32_t Picture(uint32_t x, uint32_t y) const override {
    return x == kSpotX && y == kSpotY ? 0xFFFFFFFFu : 0xFF000000u;
  }
};

// The tent of half-width 4 texels at an offset, its weights summing to 1 (3.5 before).
float Tent(int32_t offset) { return std::abs(offset) > 2 ? 0.0f : (1.0f - std::abs(offset) / 4.0f) / 3.5f; }

TEST_F(FsfxBlurTest, ASpotSpreadsAsTheTentInBothDirections) {
  std::unique_ptr<Kovan_Fsfx_Element_Blur> blur(
      static_cast<Kovan_Fsfx_Element_Blur*>(Kovan_Fsfx_CreateElement(kKovanFsfxBlur)));
  blur->m_fRadius = 64.0f;  // 64 x 0.5 x 64 / 512 = 4 texels on this screen
  blur->Render(1.0f);
  int32_t wrong = 0;
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) {
      const int32_t dx = static_cast<int32_t>(x) - static_cast<int32_t>(kSpotX);
      const int32_t dy = static_cast<int32_t>(y) - static_cast<int32_t>(kSpotY);
      const float expected = 255.0f * Tent(dx) * Tent(dy);
      const float red = static_cast<float>((PixelAt(x, y) >> 16) & 0xFF);
      if (std::fabs(red - expected) > 2.0f && wrong++ < 5)
        ADD_FAILURE() << "pixel " << x << ", " << y << ": " << red << " for " << expected;
    }
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace

namespace {

TEST(FsfxRadialWeights, TheFourTapsSumToOneAndStrengthZeroKeepsThePicture) {
  struct Case {
    float strength, weight;
    float expected[4];
  };
  const Case cases[] = {{0.0f, 1.0f, {1.0f, 0.0f, 0.0f, 0.0f}},
                        {100.0f, 1.0f, {0.25f, 0.28125f, 0.28125f, 0.1875f}},
                        {100.0f, 0.5f, {0.625f, 0.140625f, 0.140625f, 0.09375f}}};
  for (const Case& c : cases) {
    float weights[4];
    Kovan_PC_Fsfx_RadialWeights(c.strength, c.weight, weights);
    for (int32_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(weights[i], c.expected[i]) << c.strength << " " << i;
  }
}

// Red along x, green along y: a half-size copy of a linear picture, scaled back up, is the
// picture again, and an upside-down copy would show in the green.
class FsfxRadialBlurTest : public FsfxPictureFixture {
 protected:
  uint32_t Picture(uint32_t x, uint32_t y) const override {
    return 0xFF000000u | (x * 4) << 16 | (y * 5) << 8;
  }
};

TEST_F(FsfxRadialBlurTest, StrengthZeroReplacesThePictureWithItsHalfSizeCopy) {
  std::unique_ptr<Kovan_Fsfx_Element_RadialBlur> blur(
      static_cast<Kovan_Fsfx_Element_RadialBlur*>(Kovan_Fsfx_CreateElement(kKovanFsfxRadialBlur)));
  blur->Render(1.0f);
  int32_t wrong = 0;
  // The rows next to the top and bottom edges read a clamped row of the flipped copy.
  for (uint32_t y = 2; y + 2 < kHeight; ++y) {
    for (uint32_t x = 1; x + 2 < kWidth; ++x) {
      const uint32_t pixel = PixelAt(x, y);
      const int32_t red = static_cast<int32_t>((pixel >> 16) & 0xFF);
      const int32_t green = static_cast<int32_t>((pixel >> 8) & 0xFF);
      if ((std::abs(red - static_cast<int32_t>(x * 4)) > 2 ||
           std::abs(green - static_cast<int32_t>(y * 5)) > 2) &&
          wrong++ < 5)
        ADD_FAILURE() << "pixel " << x << ", " << y << ": " << red << ", " << green;
    }
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
