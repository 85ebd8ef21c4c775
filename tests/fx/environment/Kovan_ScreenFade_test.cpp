#include <gtest/gtest.h>

#include <vector>

#include "engine/fx/Kovan_PFX_Time.h"
#include "engine/fx/Kovan_ScreenFade.h"
#include "engine/fx/Kovan_ScreenTint.h"
#include "engine/fx/Kovan_SpecialFX.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_Render_ScreenQuad.h"
#include "tests/fx/Kovan_FxDeviceTestSupport.h"

namespace {

uint32_t Alpha() { return Kovan_ScreenFade_GetColour() >> 24; }

struct Sample {
  float m_fAfter;      // seconds of updates since the start
  int32_t m_iMode;     // mode left running then
  uint32_t m_uAlpha;   // alpha byte drawn then (when the mode is not off)
  bool m_bIdle;
};

struct FadeCase {
  const char* m_pszName;
  int32_t m_iMode;
  float m_fDuration;
  uint32_t m_uColour;
  std::vector<Sample> m_axSamples;
};

class ScreenFade : public testing::TestWithParam<FadeCase> {
 protected:
  void TearDown() override { Kovan_ScreenFade_Stop(); }
};

// Quarter-second updates are exact in binary, so the samples land on the ramp's points.
TEST_P(ScreenFade, RampsTheAlphaOverTheDuration) {
  const FadeCase& c = GetParam();
  Kovan_ScreenFade_Start(c.m_iMode, c.m_fDuration, c.m_uColour);
  float elapsed = 0.0f;
  for (const Sample& sample : c.m_axSamples) {
    while (elapsed < sample.m_fAfter) {
      Kovan_ScreenFade_Update(0.25f);
      elapsed += 0.25f;
    }
    SCOPED_TRACE(testing::Message() << "after " << sample.m_fAfter << " s");
    EXPECT_EQ(Kovan_ScreenFade_GetMode(), sample.m_iMode);
    if (sample.m_iMode != kKovanFadeOff) {
      EXPECT_EQ(Alpha(), sample.m_uAlpha);
    }
    EXPECT_EQ(Kovan_ScreenFade_IsIdle(), sample.m_bIdle);
  }
  EXPECT_EQ(Kovan_ScreenFade_GetColour() & 0x00FFFFFFu, c.m_uColour & 0x00FFFFFFu);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ScreenFade,
    testing::Values(
        // 255 x 0.5 = 127.5 rounds to 128; the fade holds black until stopped.
        FadeCase{"ToBlackOverTwoSeconds", kKovanFadeToColour, 2.0f, 0xFF000000u,
                 {{0.0f, 1, 0, false}, {1.0f, 1, 128, false}, {2.0f, 1, 255, true}, {5.0f, 1, 255, true}}},
        FadeCase{"FromAlpha200OverOneSecond", kKovanFadeFromColour, 1.0f, 0xC8102030u,
                 {{0.0f, 2, 200, false}, {0.5f, 2, 100, false}, {1.0f, 0, 0, true}}},
        FadeCase{"ToColourAtOnce", kKovanFadeToColour, 0.0f, 0xFF405060u, {{0.25f, 1, 255, true}}},
        FadeCase{"FromColourAtOnce", kKovanFadeFromColour, 0.0f, 0xFF405060u,
                 {{0.0f, 2, 255, false}, {0.25f, 0, 0, true}}}),
    [](const testing::TestParamInfo<FadeCase>& info) { return std::string(info.param.m_pszName); });

TEST(ScreenFadeManager, TheManagersSequencesStopAndAdvanceTheFade) {
  Kovan_PFX_FrameTimes times;
  times.m_fDelta = 0.5f;
  Kovan_PFX_SetFrameTimesOverride(&times);
  Kovan_ScreenFade_Start(kKovanFadeToColour, 1.0f, 0xFF000000u);
  Kovan_SpecialFX_Update();
  EXPECT_EQ(Alpha(), 128u);
  Kovan_SpecialFX_Reset();
  EXPECT_EQ(Kovan_ScreenFade_GetMode(), kKovanFadeOff);
  Kovan_PFX_SetFrameTimesOverride(nullptr);
  Kovan_SpecialFX_Shutdown();
}

// Drawn over a grey picture on the graphics stand-in, the fade darkens it by its alpha
// (it does not replace it), whatever blend the shared screen quad was left with.
class ScreenFadeDraw : public Kovan_FxDeviceTest {
 protected:
  void TearDown() override {
    Kovan_ScreenFade_Stop();
    Kovan_FxDeviceTest::TearDown();
  }
};

TEST_F(ScreenFadeDraw, DarkensThePictureByItsAlpha) {
  struct Case {
    uint32_t m_uColour;  // the fade's colour at its start (mode 2, so drawn at its peak)
    uint32_t m_uPixel;   // the grey 0x80 picture's pixel under it
  };
  for (const Case& c : {Case{0xFF000000u, 0x000000u}, Case{0xC8000000u, 0x1C1C1Cu},
                        Case{0x00000000u, 0x808080u}, Case{0x80FF0000u, 0xBF4040u}}) {
    SCOPED_TRACE(testing::Message() << std::hex << c.m_uColour);
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF808080u, 1.0f, 0);
    Kovan_Render_GetSharedScreenQuad().blendPreset = 0;
    Kovan_ScreenFade_Start(kKovanFadeFromColour, 1.0f, c.m_uColour);
    Kovan_ScreenFade_Render();
    Kovan_PC_FlushBatches();
    for (UINT x : {0u, m_pxTarget->Width() / 2, m_pxTarget->Width() - 1}) {
      EXPECT_NEAR(static_cast<int>((m_pxTarget->ReadPixel(x, 0) >> 16) & 0xFFu),
                  static_cast<int>(c.m_uPixel >> 16), 1);
      EXPECT_NEAR(static_cast<int>(m_pxTarget->ReadPixel(x, 0) & 0xFFu), static_cast<int>(c.m_uPixel & 0xFFu),
                  1);
    }
  }
  Kovan_Render_GetSharedScreenQuad() = Kovan_Render_ScreenQuad{};
}

TEST(ScreenTint, KeepsByteStepsAndGivesTheGlowFactor) {
  Kovan_ScreenTint_SetColour(0.5f, 1.0f, 0.0f, 0.25f);
  const Kovan_Vector4 colour = Kovan_ScreenTint_GetColour();
  EXPECT_FLOAT_EQ(colour.x, 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(colour.y, 1.0f);
  EXPECT_FLOAT_EQ(colour.z, 0.0f);
  EXPECT_FLOAT_EQ(colour.w, 1.0f);
  Kovan_ScreenTint_SetColourRaw(0.5f, 0.25f, 0.125f);
  EXPECT_FLOAT_EQ(Kovan_ScreenTint_GetColour().x, 0.5f);
  EXPECT_EQ(Kovan_ScreenGlow_TextureFactor(1.0f), 192);
  EXPECT_EQ(Kovan_ScreenGlow_TextureFactor(2.0f), 255);
  Kovan_ScreenTint_Restore();
  EXPECT_FLOAT_EQ(Kovan_ScreenTint_GetStrength(), 0.605f);
}

}  // namespace
