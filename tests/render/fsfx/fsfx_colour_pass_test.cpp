// The colour passes drawn on a 64 x 48 software back buffer holding a gradient, each
// against the picture its documented arithmetic gives.

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "engine/core/math/Kovan_Random.h"
#include "engine/render/fsfx/Kovan_Fsfx_Elements.h"
#include "engine/render/fsfx/Kovan_PC_FsfxColourPasses.h"
#include "tests/render/fsfx/fsfx_picture_fixture.h"

namespace {

// The gradient: red along x, green along y, blue along both.
uint32_t Gradient(uint32_t x, uint32_t y) { return 0xFF000000u | (x * 4) << 16 | (y * 5) << 8 | (x + y) * 2; }

// Channel 0 is red, 1 green and 2 blue, through shifts of 16, 8 and 0 bits. Channel 1 of
// 0xFF0063FF is 0x63 / 255, about 0.388. The channel must stay within 0 to 2, because 3 would make
// the shift negative.
float Channel(uint32_t argb, int32_t channel) {
  return static_cast<float>((argb >> (16 - 8 * channel)) & 0xFF) / 255.0f;
}

using Reference = std::function<float(const float rgb[3], int32_t channel)>;

class FsfxColourPassTest : public FsfxPictureFixture {
 protected:
  // ExpectPicture computes the same gradient again for its input, since the pass has drawn over
  // the original. The two must stay the same function. The largest channel values on this screen
  // are 252, 235 and 220, so none spills into its neighbour.
  uint32_t Picture(uint32_t x, uint32_t y) const override { return Gradient(x, y); }

  // Every pixel against the reference, within one step of 8 bits.
  static void ExpectPicture(const Reference& reference) {
    int32_t wrong = 0;
    for (uint32_t y = 0; y < kHeight; ++y) {
      for (uint32_t x = 0; x < kWidth; ++x) {
        const uint32_t before = Gradient(x, y);
        const float rgb[3] = {Channel(before, 0), Channel(before, 1), Channel(before, 2)};
        const uint32_t after = PixelAt(x, y);
        for (int32_t c = 0; c < 3; ++c) {
          // References may leave the range 0 to 1, as the back buffer holds its channels to it.
          // Full contrast takes a red of 0 to -0.5, which must arrive as 0.
          const float expected = std::clamp(reference(rgb, c), 0.0f, 1.0f) * 255.0f;
          // The small excess over 1 absorbs float rounding. The counter stands behind the && and
          // so moves only on a mismatch: the first five are described, and the rest are only
          // counted for the final check.
          if (std::fabs(Channel(after, c) * 255.0f - expected) > 1.01f && wrong++ < 5)
            ADD_FAILURE() << "pixel " << x << ", " << y << " channel " << c << ": "
                          << Channel(after, c) * 255.0f << " for " << expected;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
  // Flushing here puts batched drawing on the back buffer before ExpectPicture reads its pixels.
  // Tests should draw through this helper rather than call the element directly.
  static void Render(Kovan_Fsfx_Element& element, float weight) {
    element.Render(weight);
    Kovan_PC_FlushAllBatches();
  }
};

// The caller must pair Type with its own type constant, as the static_cast does not check it. The
// returned pointer owns the element.
template <typename Type>
std::unique_ptr<Type> Make(int32_t type) {
  return std::unique_ptr<Type>(static_cast<Type*>(Kovan_Fsfx_CreateElement(type)));
}

TEST_F(FsfxColourPassTest, NeutralBrightnessContrastAndGammaLeaveThePicture) {
  auto contrast = Make<Kovan_Fsfx_Element_BrightnessContrast>(kKovanFsfxBrightnessContrast);
  Render(*contrast, 1.0f);
  // The gamma pass draws over the result of the contrast pass with no repainting between, so a
  // change made by either one shows in the single comparison at the end.
  auto gamma = Make<Kovan_Fsfx_Element_Gamma>(kKovanFsfxGamma);
  Render(*gamma, 0.7f);
  ExpectPicture([](const float rgb[3], int32_t c) { return rgb[c]; });
}

TEST_F(FsfxColourPassTest, FullContrastDoublesEveryDistanceFromHalf) {
  auto contrast = Make<Kovan_Fsfx_Element_BrightnessContrast>(kKovanFsfxBrightnessContrast);
  contrast->m_fContrast = 100.0f;
  Render(*contrast, 1.0f);
  // The slope is 2 around the middle: 0.6 becomes 0.7, while everything below 0.25 ends at 0 and
  // everything above 0.75 at 1 through the clamp in ExpectPicture.
  ExpectPicture([](const float rgb[3], int32_t c) { return 2.0f * (rgb[c] - 0.5f) + 0.5f; });
}

TEST_F(FsfxColourPassTest, BrightnessAddsItsWeightedPercentage) {
  auto contrast = Make<Kovan_Fsfx_Element_BrightnessContrast>(kKovanFsfxBrightnessContrast);
  contrast->m_fBrightness = 40.0f;
  Render(*contrast, 0.5f);
  // 40 percent at weight 0.5 adds 0.2 to each channel, whatever its value.
  ExpectPicture([](const float rgb[3], int32_t c) { return rgb[c] + 0.2f; });
}

TEST_F(FsfxColourPassTest, GammaBendsEachChannelAlongItsCubic) {
  auto gamma = Make<Kovan_Fsfx_Element_GammaRGB>(kKovanFsfxGammaRGB);
  // Blue keeps its default gamma, so one picture covers a value above 1, one below 1 and an
  // untouched channel.
  gamma->m_afGamma[0] = 2.2f;
  gamma->m_afGamma[1] = 0.5f;
  Render(*gamma, 1.0f);
  float constants[16];
  // The coefficients come from the engine's own function, so this test checks only that the pass
  // applies them per channel. Whether the curve itself is right is left to the constants test
  // below.
  Kovan_PC_Fsfx_GammaConstants(gamma->m_afGamma, constants);
  ExpectPicture([&constants](const float rgb[3], int32_t c) {
    const float t = rgb[c];
    // The linear, quadratic and cubic coefficients start at 4, 8 and 12, with one entry per
    // channel. They hold half the curve, hence the factor 2.
    return 2.0f * t * (constants[4 + c] + t * (constants[8 + c] + t * constants[12 + c]));
  });
}

TEST(FsfxGammaConstants, TheCurveKeepsItsEndsAndIsTheIdentityAtOne) {
  for (float g : {0.4f, 1.0f, 2.2f, 5.0f}) {
    const float gamma[3] = {g, g, g};
    float c[16];
    Kovan_PC_Fsfx_GammaConstants(gamma, c);
    // The end at 0 follows from the leading t. The end at 1 needs the three coefficients to sum to
    // 0.5, and the identity is 0.5, 0, 0, as 2 x t x 0.5 = t.
    const auto curve = [&c](float t) { return 2.0f * t * (c[4] + t * (c[8] + t * c[12])); };
    EXPECT_NEAR(curve(0.0f), 0.0f, 1e-6f) << g;
    EXPECT_NEAR(curve(1.0f), 1.0f, 1e-5f) << g;
    if (g == 1.0f) {
      EXPECT_NEAR(c[4], 0.5f, 1e-6f);
      EXPECT_NEAR(c[8], 0.0f, 1e-6f);
      EXPECT_NEAR(c[12], 0.0f, 1e-6f);
    }
  }
}

TEST_F(FsfxColourPassTest, FullColouriseGivesTheGreyTimesTheColour) {
  auto colourise = Make<Kovan_Fsfx_Element_Colourise>(kKovanFsfxColourise);
  colourise->m_fAmount = 100.0f;
  colourise->m_afColour[2] = 50.0f;
  Render(*colourise, 1.0f);
  ExpectPicture([](const float rgb[3], int32_t c) {
    // The weight is 0.33 and not a third, so white turns into a grey of 0.99. Colour channels are
    // percentages: blue at 50 halves the grey, and the two left at their defaults keep it whole.
    const float grey = 0.33f * (rgb[0] + rgb[1] + rgb[2]);
    return grey * (c == 2 ? 0.5f : 1.0f);
  });
}

TEST_F(FsfxColourPassTest, SubtractFillDarkensByItsWeightedColour) {
  auto fill = Make<Kovan_Fsfx_Element_ColourFill>(kKovanFsfxColourFill);
  fill->m_bSubtract = true;
  fill->m_afColour[0] = 255.0f;
  Render(*fill, 0.5f);
  // The fill scales the picture instead of taking a constant away. 255 at weight 0.5 is 127.5, cut
  // to 127, so red keeps 128 / 255 of itself: 252 becomes about 126.5. Green and blue have a fill
  // of 0 and stay.
  ExpectPicture(
      [](const float rgb[3], int32_t c) { return c == 0 ? rgb[0] * (255.0f - 127.0f) / 255.0f : rgb[c]; });
}

TEST_F(FsfxColourPassTest, AddedFillBrightensByItsColour) {
  auto fill = Make<Kovan_Fsfx_Element_ColourFill>(kKovanFsfxColourFill);
  fill->m_afColour[1] = 64.0f;
  Render(*fill, 1.0f);
  // Unlike the subtracting fill, this adds the same 64 steps to every green value, so the lower
  // rows saturate: 235 + 64 is held at 255.
  ExpectPicture([](const float rgb[3], int32_t c) { return c == 1 ? rgb[1] + 64.0f / 255.0f : rgb[c]; });
}

TEST_F(FsfxColourPassTest, GrainWithoutATextureBrightensByItsGreyLevel) {
  auto grain = Make<Kovan_Fsfx_Element_Grain>(kKovanFsfxGrain);
  grain->m_fIntensity = 50.0f;  // k = 64
  Render(*grain, 1.0f);
  Kovan_Random_ResetGlobal();  // the pass drew its offsets from the global generator
  // Without a texture the grain is one even grey, so the random offsets cannot show and a fixed
  // factor of 319 / 255 is enough as the reference.
  ExpectPicture([](const float rgb[3], int32_t c) { return rgb[c] * (1.0f + 64.0f / 255.0f); });
}

TEST(FsfxFillColour, ChannelsAreCutTowardZeroAndHeldTo255) {
  struct Case {
    float colour[3];
    float weight;
    uint32_t argb;
  };
  // 127.5 gives 0x7F and 99.9 gives 0x63, where rounding would give 0x80 and 0x64. Values of 256
  // and 300 stop at 0xFF and -20 at 0, so nothing carries into another channel. Alpha is full in
  // each case, even at weight 0.5.
  const Case cases[] = {{{255.0f, 0.0f, 0.0f}, 0.5f, 0xFF7F0000u},
                        {{256.0f, 300.0f, 10.0f}, 1.0f, 0xFFFFFF0Au},
                        {{-20.0f, 99.9f, 255.0f}, 1.0f, 0xFF0063FFu}};
  for (const Case& c : cases) EXPECT_EQ(Kovan_PC_Fsfx_FillColour(c.colour, c.weight), c.argb);
}

}  // namespace
