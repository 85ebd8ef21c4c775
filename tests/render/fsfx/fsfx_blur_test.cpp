// The full blur: its tent kernel, and a single bright pixel spread by it in both directions
// on a 64 x 48 software back buffer; the depth-limited blur doing the same only beyond its
// depth limits.

#include <cmath>
#include <memory>
#include <string>

#include "engine/render/Kovan_PC_Render.h"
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
  // Red against expected(dx, dy, x), dx and dy from the spot.
  template <typename Expected>
  static void ExpectRed(Expected expected, const std::string& what) {
    int32_t wrong = 0;
    for (uint32_t y = 0; y < kHeight; ++y) {
      for (uint32_t x = 0; x < kWidth; ++x) {
        const int32_t dx = static_cast<int32_t>(x) - static_cast<int32_t>(kSpotX);
        const int32_t dy = static_cast<int32_t>(y) - static_cast<int32_t>(kSpotY);
        const float wanted = expected(dx, dy, x);
        const float red = static_cast<float>((PixelAt(x, y) >> 16) & 0xFF);
        if (std::fabs(red - wanted) > 2.0f && wrong++ < 5)
          ADD_FAILURE() << what << "pixel " << x << ", " << y << ": " << red << " for " << wanted;
      }
    }
    EXPECT_EQ(wrong, 0) << what;
  }
};

// The tent of half-width 4 texels at an offset, its weights summing to 1 (3.5 before).
float Tent(int32_t offset) { return std::abs(offset) > 2 ? 0.0f : (1.0f - std::abs(offset) / 4.0f) / 3.5f; }

TEST_F(FsfxBlurTest, ASpotSpreadsAsTheTentInBothDirections) {
  std::unique_ptr<Kovan_Fsfx_Element_Blur> blur(
      static_cast<Kovan_Fsfx_Element_Blur*>(Kovan_Fsfx_CreateElement(kKovanFsfxBlur)));
  blur->m_fRadius = 64.0f;  // 64 x 0.5 x 64 / 512 = 4 texels on this screen
  blur->Render(1.0f);
  ExpectRed([](int32_t dx, int32_t dy, uint32_t) { return 255.0f * Tent(dx) * Tent(dy); }, "");
}

}  // namespace

namespace {

struct DepthLimitCase {
  float nearDepth, farDepth;
  bool blursNearHalf, blursFarHalf;
};

// The left half of the scene lies 2 units away, the right half 40, stored in the depth buffer
// through the current view's projection, as the scene would have drawn them.
TEST_F(FsfxBlurTest, TheDepthLimitedBlurReplacesOnlyThePixelsBeyondItsLimits) {
  const DepthLimitCase cases[] = {
      {0.0f, 20.0f, false, true}, {5.0f, 0.0f, true, false},  {5.0f, 20.0f, true, true},
      {0.0f, 40.0f, false, true},  // at the far limit counts as beyond it
      {0.0f, 0.0f, false, false}, {1.0f, 0.0f, false, false}, {0.0f, 50.0f, false, false},
  };
  IDirect3DSurface9* depth = nullptr;
  ASSERT_EQ(Device()->CreateDepthStencilSurface(kWidth, kHeight, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, 0,
                                                &depth, nullptr),
            D3D_OK);
  Device()->SetDepthStencilSurface(depth);
  Kovan_PC_ApplyCurrentView();
  D3DMATRIX projection;
  Device()->GetTransform(D3DTS_PROJECTION, &projection);
  const auto projected = [&projection](float d) {
    return (d * projection.m[2][2] + projection.m[3][2]) / (d * projection.m[2][3] + projection.m[3][3]);
  };
  ASSERT_LT(projected(2.0f), projected(40.0f));
  for (const DepthLimitCase& c : cases) {
    PaintPicture();
    for (uint32_t y = 0; y < kHeight; ++y)
      for (uint32_t x = 0; x < kWidth; ++x)
        depth->Depth()[y * kWidth + x] = projected(x < kSpotX ? 2.0f : 40.0f);
    std::unique_ptr<Kovan_Fsfx_Element_DepthBlur> blur(
        static_cast<Kovan_Fsfx_Element_DepthBlur*>(Kovan_Fsfx_CreateElement(kKovanFsfxDepthBlur)));
    blur->m_fRadius = 64.0f;
    blur->m_fNearDepth = c.nearDepth;
    blur->m_fFarDepth = c.farDepth;
    blur->Render(1.0f);
    ExpectRed(
        [&c](int32_t dx, int32_t dy, uint32_t x) {
          const bool blurred = x < kSpotX ? c.blursNearHalf : c.blursFarHalf;
          return blurred ? 255.0f * Tent(dx) * Tent(dy) : (dx == 0 && dy == 0 ? 255.0f : 0.0f);
        },
        std::to_string(c.nearDepth) + "-" + std::to_string(c.farDepth) + ": ");
  }
  Device()->SetDepthStencilSurface(nullptr);
  depth->Release();
}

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
