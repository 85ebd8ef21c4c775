// The screen glow on the graphics stand-in, against pictures computed from the settings: a
// flat picture's glow is its tone-curved colour everywhere (the blur of a flat picture is
// flat), screen-blended with the strength's texture factor; a bright half spreads its glow
// over the dark half's edge and nowhere else; a faint strength draws nothing, and the
// device's loss takes the targets until the device is reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/fx/Kovan_ScreenGlow.h"
#include "engine/fx/Kovan_ScreenTint.h"
#include "engine/render/fsfx/Kovan_Fsfx_Elements.h"
#include "engine/render/fsfx/Kovan_Fsfx_Registry.h"
#include "tests/fx/Kovan_FxDeviceTestSupport.h"

namespace {

float Channel(uint32_t argb, int shift) { return static_cast<float>((argb >> shift) & 0xFFu) / 255.0f; }

float Byte(float value) { return std::nearbyint(std::clamp(value, 0.0f, 1.0f) * 255.0f) / 255.0f; }

// The bright parts of a colour as the glow's target holds them.
float BrightPart(uint32_t argb) {
  const float luminance =
      Channel(argb, 16) * 0.296875f + Channel(argb, 8) * 0.59375f + Channel(argb, 0) * 0.109375f;
  const float curve = 2.0f * (luminance * 0.667539f - 0.167539f);
  return Byte(curve * curve * curve);
}

// One channel of the picture after the glow: glow x factor x 2 screen-blended over it.
float Glowed(float scene, float bright, float strength) {
  const float factor = Kovan_ScreenGlow_TextureFactor(strength) / 255.0f;
  const float glow = std::min(1.0f, 2.0f * bright * factor);
  return glow * (1.0f - scene) + scene;
}

class ScreenGlow : public Kovan_FxDeviceTest {
 protected:
  void SetUp() override {
    Kovan_FxDeviceTest::SetUp();
    Kovan_ScreenGlow_CreateResources();
    ASSERT_TRUE(Kovan_ScreenGlow_IsReady());
  }
  void TearDown() override {
    Kovan_ScreenGlow_Shutdown();
    Kovan_ScreenTint_Restore();
    Kovan_FxDeviceTest::TearDown();
  }
  // Columns left .. right - 1 (the stand-in clears the viewport).
  void Fill(uint32_t argb, int32_t left, int32_t right) {
    const D3DVIEWPORT9 columns{static_cast<DWORD>(left), 0,    static_cast<DWORD>(right - left),
                               m_pxTarget->Height(),     0.0f, 1.0f};
    Device()->SetViewport(&columns);
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET, argb, 1.0f, 0);
    Kovan_PC_SetFullScreenViewport();
  }
  void Render(float strength) {
    Kovan_ScreenTint_SetStrength(strength);
    Kovan_PC_InvalidateSceneCaptures();
    Kovan_ScreenGlow_Render();
  }
  // Every channel of the pixel within one step of the expected colour.
  void ExpectPixel(UINT x, UINT y, uint32_t scene, float bright, float strength) {
    const uint32_t pixel = m_pxTarget->ReadPixel(x, y);
    for (int shift : {16, 8, 0}) {
      const float expected = Glowed(Channel(scene, shift), bright, strength);
      ASSERT_NEAR(Channel(pixel, shift), expected, 1.5f / 255.0f)
          << "at " << x << ", " << y << " shift " << shift;
    }
  }
  int32_t Width() const { return static_cast<int32_t>(m_pxTarget->Width()); }
};

TEST_F(ScreenGlow, AFlatPictureGlowsByItsToneCurveAndTheStrength) {
  struct Case {
    uint32_t scene;
    float strength;
  };
  for (const Case& c : {Case{0xFFCCCCCCu, 1.0f}, Case{0xFFFFE080u, 0.605f}, Case{0xFF303030u, 1.0f},
                        Case{0xFFFFFFFFu, 0.5f}, Case{0xFF80A0FFu, 1.2f}}) {
    Fill(c.scene, 0, Width());
    Render(c.strength);
    const float bright = BrightPart(c.scene);
    for (UINT y = 0; y < m_pxTarget->Height(); y += 53)
      for (UINT x = 0; x < m_pxTarget->Width(); x += 61) ExpectPixel(x, y, c.scene, bright, c.strength);
  }
  IDirect3DSurface9* target = nullptr;
  Device()->GetRenderTarget(0, &target);
  EXPECT_EQ(target, m_pxTarget);
  target->Release();
}

TEST_F(ScreenGlow, ABrightHalfSpreadsItsGlowOnlyOverTheDarkHalfsEdge) {
  constexpr uint32_t kBright = 0xFFF0F0F0u;
  constexpr uint32_t kDark = 0xFF101010u;
  const int32_t middle = Width() / 2;
  Fill(kBright, 0, middle);
  Fill(kDark, middle, Width());
  Render(1.0f);
  // A glow texel covers a tenth of the width or more and the blur reaches four texels on.
  const int32_t reach = 6 * Width() / kKovanGlowSize;
  const UINT y = m_pxTarget->Height() / 2;
  for (int32_t x = 0; x < middle - reach; x += 7) ExpectPixel(x, y, kBright, BrightPart(kBright), 1.0f);
  for (int32_t x = middle + reach; x < Width(); x += 7) ExpectPixel(x, y, kDark, 0.0f, 1.0f);
  EXPECT_GT(Channel(m_pxTarget->ReadPixel(middle + 2, y), 8), Channel(kDark, 8) + 0.1f);
}

TEST_F(ScreenGlow, AFaintStrengthOrALostDeviceDrawsNothing) {
  constexpr uint32_t kScene = 0xFFE0E0E0u;
  Fill(kScene, 0, Width());
  Render(0.5f * kKovanGlowLeastStrength);
  EXPECT_EQ(m_pxTarget->ReadPixel(10, 10), kScene);
  Kovan_ScreenGlow_ReleaseTextures();
  EXPECT_FALSE(Kovan_ScreenGlow_IsReady());
  Render(1.0f);
  EXPECT_EQ(m_pxTarget->ReadPixel(10, 10), kScene);
  Kovan_ScreenGlow_CreateResources();
  Render(1.0f);
  EXPECT_NE(m_pxTarget->ReadPixel(10, 10), kScene);
}

// A device reset goes through its loss (the targets released) and its reset (made again).
TEST_F(ScreenGlow, TheTargetsComeBackWithTheDevicesReset) {
  // Nothing of the default pool may be held across the reset, the back buffer included.
  m_pxTarget->Release();
  ASSERT_TRUE(Kovan_PC_ResetDevice(true, false));
  EXPECT_TRUE(Kovan_ScreenGlow_IsReady());
  Kovan_PC_BeginFrame();
  Device()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &m_pxTarget);
  constexpr uint32_t kScene = 0xFFD0D0D0u;
  Fill(kScene, 0, Width());
  Render(1.0f);
  ExpectPixel(20, 20, kScene, BrightPart(kScene), 1.0f);
}

// The full-screen effects' tint element draws the glow with its own strength (percent) and
// leaves the level's strength as it was.
TEST_F(ScreenGlow, TheTintElementDrawsTheGlowWithItsOwnStrength) {
  Kovan_Fsfx_Init();
  ASSERT_TRUE(Kovan_Fsfx_SetScreenTintLink(Kovan_ScreenGlow_TintLink()));
  constexpr uint32_t kScene = 0xFFC0C0C0u;
  Fill(kScene, 0, Width());
  Kovan_ScreenTint_SetStrength(0.25f);
  auto* tint = static_cast<Kovan_Fsfx_Element_Tint*>(Kovan_Fsfx_CreateElement(kKovanFsfxTint));
  tint->m_fStrength = 100.0f;
  tint->Render(1.0f);
  delete tint;
  ExpectPixel(100, 100, kScene, BrightPart(kScene), 1.0f);
  EXPECT_EQ(Kovan_ScreenTint_GetStrength(), 0.25f);
  Kovan_Fsfx_SetScreenTintLink({});
  Kovan_Fsfx_Shutdown();
}

TEST(ScreenGlowFactor, TheStrengthScalesTheTextureFactorTo192AtOne) {
  EXPECT_EQ(Kovan_ScreenGlow_TextureFactor(1.0f), 192);
  EXPECT_EQ(Kovan_ScreenGlow_TextureFactor(0.0f), 0);
  EXPECT_EQ(Kovan_ScreenGlow_TextureFactor(2.0f), 255);
}

}  // namespace
