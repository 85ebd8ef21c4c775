// The HDR step on the software device: its pass order, the adaptation of the measured
// luminance over frames, and a uniform scene tone-mapped to the colour the formulas of
// docs/LIGHTING.md give.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/lighting/Kovan_PC_HDR.h"
#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/gfx/Kovan_D3D9Resources.h"
#include "platform/gfx/Kovan_GfxHalf.h"
#include "tests/render/lighting_fixture.h"

namespace {

constexpr uint32_t kSize = 16;
constexpr float kWhite = 2.0f;

class LightingHDRTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LightingTest_StartDevice(kSize, kSize);
    Kovan_RenderCamera_ResetViews();
    Kovan_RenderCamera_SelectViewport(0);
    // The whole view measured; key 0.18, rate 1, luminance 0..1, white point 2, black 0.
    Kovan_RenderToneMapping& block = Kovan_RenderCamera_GetCurrent()->m_xToneMapping;
    const float curve[11] = {-1.0f, -1.0f, 1.0f, 1.0f, 0.18f, 1.0f, 0.0f, 1.0f, kWhite, 0.0f, 0.5f};
    std::copy(std::begin(curve), std::end(curve), block.m_afCurve);
    Kovan_RenderCamera_GetCurrent()->m_fInverseAspect = 1.0f;
    ASSERT_EQ(Kovan_PC_GetD3DDevice()->CreateTexture(kSize, kSize, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                                     &scene_, nullptr),
              D3D_OK);
  }
  void TearDown() override {
    if (scene_ != nullptr) scene_->Release();
    Kovan_RenderCamera_ResetViews();
    LightingTest_StopDevice();
  }
  void FillScene(const float rgb[3]) {
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(scene_->LockRect(0, &locked, nullptr, 0), D3D_OK);
    uint32_t texel = 0xFF000000u;
    for (int32_t channel = 0; channel < 3; ++channel)
      texel |= static_cast<uint32_t>(std::lround(rgb[channel] * 255.0f)) << (16 - 8 * channel);
    for (uint32_t y = 0; y < kSize; ++y) {
      uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
      std::fill(row, row + kSize, texel);
    }
    scene_->UnlockRect(0);
  }
  // The passes of the "HDR" draws of one frame, in order.
  static std::vector<uint32_t> Frame(IDirect3DBaseTexture9* scene, float timeStep) {
    Kovan_Gfx_GetControl().drawLog.clear();
    Kovan_Gfx_GetControl().logDraws = true;
    Kovan_PC_BeginFrame();
    Kovan_PC_HDR_Render(scene, timeStep);
    Kovan_PC_EndFrame();
    Kovan_Gfx_GetControl().logDraws = false;
    std::vector<uint32_t> passes;
    for (const Kovan_GfxDrawRecord& record : Kovan_Gfx_GetControl().drawLog)
      if (record.kind == Kovan_GfxRecordKind::Draw && record.hasEffect && record.effect.effect == "HDR")
        passes.push_back(record.effect.pass);
    return passes;
  }
  static uint32_t BackBufferPixel() {
    IDirect3DSurface9* target = nullptr;
    Kovan_PC_GetD3DDevice()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &target);
    const uint32_t pixel = target->ReadPixel(kSize / 2, kSize / 2) & 0xFFFFFF;
    target->Release();
    return pixel;
  }

  IDirect3DTexture9* scene_ = nullptr;
};

float Luminance(const float c[3]) { return 0.2125f * c[0] + 0.7154f * c[1] + 0.0721f * c[2]; }

// L scaled by key / adapted, mapped by Ls (1 + Ls / white^2) / (1 + Ls), the colour
// scaled by mapped / L and by the levels' s = white / (white - black) = 1.
void ExpectToneMapped(uint32_t pixel, const float c[3], float adapted) {
  const float l = Luminance(c);
  const float scaled = 0.18f * l / adapted;
  const float mapped = scaled * (1.0f + scaled / (kWhite * kWhite)) / (1.0f + scaled);
  for (int32_t channel = 0; channel < 3; ++channel) {
    const float expected = c[channel] * mapped / l * 255.0f;
    const float actual = static_cast<float>((pixel >> (16 - 8 * channel)) & 0xFF);
    EXPECT_NEAR(actual, expected, 2.0f) << "channel " << channel;
  }
}

TEST_F(LightingHDRTest, TheFirstFrameTakesTheMeasuredLuminanceAndLaterOnesAdapt) {
  const float bright[3] = {0.5f, 0.4f, 0.3f};
  const float dim[3] = {0.25f, 0.2f, 0.15f};
  FillScene(bright);
  EXPECT_EQ(Frame(scene_, 0.5f), (std::vector<uint32_t>{0, 1, 2, 2, 3, 5, 6}));
  ExpectToneMapped(BackBufferPixel(), bright, Luminance(bright));
  // Half way towards the dimmer scene's luminance: factor min(0.5 x 1, 1).
  FillScene(dim);
  EXPECT_EQ(Frame(scene_, 0.5f), (std::vector<uint32_t>{0, 1, 2, 2, 3, 4, 6}));
  const float adapted = Luminance(bright) + (Luminance(dim) - Luminance(bright)) * 0.5f;
  ExpectToneMapped(BackBufferPixel(), dim, adapted);
  // Paused: the adapted luminance stays.
  EXPECT_EQ(Frame(scene_, 0.0f), (std::vector<uint32_t>{0, 1, 2, 2, 3, 4, 6}));
  ExpectToneMapped(BackBufferPixel(), dim, adapted);
}

// Tone-mapped a row at a time on the band threads, a seeded scene comes out as the one-pixel
// reference path maps it, each frame after a reset taking the measured luminance as it is.
// The scene set of the program holds half floats: a scene brighter than 1 is measured as it
// is, and the adapted luminance climbs to it by the adaptation factor frame by frame, each
// frame's picture darker than the one before.
TEST_F(LightingHDRTest, ASceneBrighterThanOneIsAdaptedDownOverTheAdaptationTime) {
  Kovan_RenderCamera_GetCurrent()->m_xToneMapping.m_afCurve[7] = 8.0f;  // the maximum luminance
  IDirect3DTexture9* scene = nullptr;
  ASSERT_EQ(Kovan_PC_GetD3DDevice()->CreateTexture(kSize, kSize, 1, 0, D3DFMT_A16B16G16R16F, D3DPOOL_MANAGED,
                                                   &scene, nullptr),
            D3D_OK);
  const auto fill = [&](const float rgb[3]) {
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(scene->LockRect(0, &locked, nullptr, 0), D3D_OK);
    const float rgba[4] = {rgb[0], rgb[1], rgb[2], 1.0f};
    for (uint32_t y = 0; y < kSize; ++y)
      for (uint32_t x = 0; x < kSize; ++x)
        Kovan_Gfx_WriteHalfTexel(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * kKovanGfxHalfTexelBytes,
                                 rgba);
    scene->UnlockRect(0);
  };
  const float dim[3] = {0.5f, 0.5f, 0.5f};
  const float bright[3] = {4.0f, 3.0f, 2.0f};
  fill(dim);
  Frame(scene, 0.25f);
  EXPECT_NEAR(Kovan_PC_HDR_GetReport().m_fAdapted, 0.5f, 1e-3f);
  fill(bright);
  float adapted = 0.5f;
  uint32_t previous = BackBufferPixel();
  for (int32_t frame = 0; frame < 6; ++frame) {
    SCOPED_TRACE(frame);
    Frame(scene, 0.25f);
    adapted += (Luminance(bright) - adapted) * 0.25f;
    EXPECT_NEAR(Kovan_PC_HDR_GetReport().m_fMeasured, Luminance(bright), 2e-3f);
    EXPECT_NEAR(Kovan_PC_HDR_GetReport().m_fAdapted, adapted, 2e-3f);
    const uint32_t pixel = BackBufferPixel();
    if (frame > 0) {
      EXPECT_LT(pixel & 0xFF00u, previous & 0xFF00u);
    }
    previous = pixel;
  }
  EXPECT_GT(Kovan_PC_HDR_GetReport().m_fAdapted, 2.5f);
  scene->Release();
}

// The step draws with its states set through the render-state cache and leaves every stage
// holding the default texture and stages 0 to 2 their own sampler states; the tone map
// writes sRGB while gamma correction is on.
TEST_F(LightingHDRTest, TheStepSetsItsStatesThroughTheCacheAndPutsTheSamplersBack) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  ASSERT_TRUE(Kovan_PC_UseGammaCorrection());
  for (DWORD stage = 0; stage < 3; ++stage) {
    device->SetSamplerState(stage, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    device->SetSamplerState(stage, D3DSAMP_ADDRESSV, D3DTADDRESS_MIRROR);
    device->SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  }
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  states.SetDepthTest(true);
  states.SetDither(false);
  states.SetCullMode(Kovan_PC_CullClockwise);
  states.SetAlphaBlend(true);
  states.SetBlendMode(1);
  device->SetRenderState(D3DRS_SRGBWRITEENABLE, 0);
  const float colour[3] = {0.5f, 0.4f, 0.3f};
  FillScene(colour);
  Frame(scene_, 0.5f);
  EXPECT_FALSE(states.m_bDepthTest);
  EXPECT_TRUE(states.m_bDither);
  EXPECT_FALSE(states.m_bLighting);
  EXPECT_FALSE(states.m_bAlphaTest);
  EXPECT_FALSE(states.m_bAlphaBlend);
  EXPECT_EQ(states.m_iBlendPreset, 0);
  EXPECT_EQ(states.m_iCullMode, Kovan_PC_CullNone);
  DWORD value = 0;
  device->GetRenderState(D3DRS_SRGBWRITEENABLE, &value);
  EXPECT_EQ(value, 1u);
  for (int32_t stage = 0; stage < Kovan_PC_StageCount; ++stage) {
    EXPECT_EQ(states.m_aiTextureSlot[stage], Kovan_PC_TextureDefault) << stage;
    IDirect3DBaseTexture9* bound = nullptr;
    device->GetTexture(static_cast<DWORD>(stage), &bound);
    EXPECT_NE(bound, scene_) << stage;
    if (bound != nullptr) bound->Release();
  }
  for (DWORD stage = 0; stage < 3; ++stage) {
    const struct {
      D3DSAMPLERSTATETYPE type;
      DWORD value;
    } kSaved[] = {{D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP},
                  {D3DSAMP_ADDRESSV, D3DTADDRESS_MIRROR},
                  {D3DSAMP_MAGFILTER, D3DTEXF_LINEAR},
                  {D3DSAMP_MINFILTER, D3DTEXF_LINEAR}};
    for (const auto& saved : kSaved) {
      device->GetSamplerState(stage, saved.type, &value);
      EXPECT_EQ(value, saved.value) << "stage " << stage << " state " << saved.type;
    }
  }
  ExpectToneMapped(BackBufferPixel(), colour, Luminance(colour));
}

TEST_F(LightingHDRTest, RowsToneMapThePixelsOfTheReferencePath) {
  std::mt19937 random(5);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(scene_->LockRect(0, &locked, nullptr, 0), D3D_OK);
  for (uint32_t y = 0; y < kSize; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
    for (uint32_t x = 0; x < kSize; ++x) row[x] = 0xFF000000u | (static_cast<uint32_t>(random()) & 0xFFFFFFu);
  }
  scene_->UnlockRect(0);
  const auto mapped = [&](bool reference) {
    Kovan_GfxControl& control = Kovan_Gfx_GetControl();
    control.scalarOutput = reference;
    control.bandThreads = reference ? 0 : 3;
    EXPECT_TRUE(Kovan_PC_HDR_OnDeviceReset());
    Frame(scene_, 0.5f);
    IDirect3DSurface9* target = nullptr;
    Kovan_PC_GetD3DDevice()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &target);
    std::vector<uint32_t> pixels;
    for (uint32_t y = 0; y < kSize; ++y)
      for (uint32_t x = 0; x < kSize; ++x) pixels.push_back(target->ReadPixel(x, y));
    target->Release();
    Kovan_Gfx_ResetControl();
    return pixels;
  };
  const std::vector<uint32_t> reference = mapped(true);
  EXPECT_EQ(mapped(false), reference);
  EXPECT_GT(std::set<uint32_t>(reference.begin(), reference.end()).size(), kSize);
}

// A device reset in between frames sends the next one back to the measured luminance
// (pass 5), as the first frame after creation; a loss alone changes nothing.
TEST_F(LightingHDRTest, AfterADeviceResetTheNextFrameTakesTheMeasuredLuminanceAgain) {
  const float bright[3] = {0.5f, 0.4f, 0.3f};
  const float dim[3] = {0.25f, 0.2f, 0.15f};
  FillScene(bright);
  Frame(scene_, 0.5f);
  EXPECT_TRUE(Kovan_PC_HDR_OnDeviceLost());
  FillScene(dim);
  EXPECT_EQ(Frame(scene_, 0.5f), (std::vector<uint32_t>{0, 1, 2, 2, 3, 4, 6}));
  ASSERT_TRUE(Kovan_PC_ResetDevice(false, false));
  EXPECT_EQ(Frame(scene_, 0.5f), (std::vector<uint32_t>{0, 1, 2, 2, 3, 5, 6}));
  ExpectToneMapped(BackBufferPixel(), dim, Luminance(dim));
}

// While the tone mapping is in the frame the scene pass draws into the scene set, and the
// frame step maps it into the back buffer, which is render target 0 again afterwards; out
// of the frame the scene goes to the back buffer and the step leaves it as it is.
TEST_F(LightingHDRTest, InTheFrameTheSceneDrawnIntoTheSceneSetComesBackToneMapped) {
  struct Leave {
    ~Leave() { Kovan_PC_HDR_SetInFrame(false); }
  } leave;
  const float colour[3] = {0.6f, 0.4f, 0.2f};
  const D3DCOLOR packed = 0xFF996633u;  // 153, 102, 51
  for (bool inFrame : {false, true}) {
    SCOPED_TRACE(inFrame ? "in the frame" : "out of the frame");
    Kovan_PC_HDR_SetInFrame(inFrame);
    Kovan_PC_BeginFrame();
    Kovan_PC_BeginDeferredPass();
    EXPECT_EQ(Kovan_PC_IsRedirected(), inFrame);
    Kovan_PC_GetD3DDevice()->Clear(0, nullptr, D3DCLEAR_TARGET, packed, 1.0f, 0);
    Kovan_PC_EndDeferredPass();
    Kovan_PC_HDR_RenderFrame();
    EXPECT_FALSE(Kovan_PC_IsRedirected());
    IDirect3DSurface9* target = nullptr;
    IDirect3DSurface9* back = nullptr;
    Kovan_PC_GetD3DDevice()->GetRenderTarget(0, &target);
    Kovan_PC_GetD3DDevice()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    EXPECT_EQ(target, back);
    target->Release();
    back->Release();
    const uint32_t pixel = BackBufferPixel();
    Kovan_PC_EndFrame();
    if (inFrame)
      ExpectToneMapped(pixel, colour, Luminance(colour));
    else
      EXPECT_EQ(pixel, packed & 0xFFFFFFu);
  }
}

TEST_F(LightingHDRTest, TheQuadViewportAndTheEffectsViewportScaleMatch) {
  Kovan_PC_Effect* effect = Kovan_PC_Effect_UseByName("HDR", 0);
  ASSERT_NE(effect, nullptr);
  Kovan_PC_HDR_SetQuadViewport(64, 16, effect);
  D3DVIEWPORT9 viewport{};
  Kovan_PC_GetD3DDevice()->GetViewport(&viewport);
  EXPECT_EQ(viewport.Width, 64u);
  EXPECT_EQ(viewport.Height, 16u);
  EXPECT_EQ(viewport.X, 0u);
  EXPECT_FLOAT_EQ(viewport.MaxZ, 1.0f);
  D3DXVECTOR4 scale{};
  ID3DXEffect* d3dx = effect->m_pxEffect;
  ASSERT_EQ(d3dx->GetVector(d3dx->GetParameterByName(nullptr, "g_xViewportScale"), &scale), D3D_OK);
  EXPECT_FLOAT_EQ(scale.x, 1.0f / 64.0f);
  EXPECT_FLOAT_EQ(scale.y, 1.0f / 16.0f);
  Kovan_PC_Effect_EndCurrent();
}

TEST_F(LightingHDRTest, TheCamerasBlockGivesTheSettings) {
  Kovan_RenderToneMapping block;
  block.m_afCurve[8] = 4.0f;
  block.m_auSwitches[0] = 0;
  block.m_auSwitches[1] = 0;
  const Kovan_HDRSettings settings = Kovan_PC_HDR_SettingsOf(block);
  EXPECT_FLOAT_EQ(settings.m_fRegionLeft, -0.9f);
  EXPECT_FLOAT_EQ(settings.m_fWhitePoint, 4.0f);
  EXPECT_FLOAT_EQ(settings.m_fFixedLuminance, 0.18f);
  EXPECT_EQ(settings.m_uDynamicExposure, 0u);
  block.m_auSwitches[1] = 1;
  EXPECT_NE(Kovan_PC_HDR_SettingsOf(block).m_uDynamicExposure, 0u);
}

TEST_F(LightingHDRTest, TheAdaptationFactorIsCappedAndZeroWhilePaused) {
  const struct {
    float step, rate, factor;
  } kCases[] = {{0.0f, 2.0f, 0.0f}, {0.25f, 2.0f, 0.5f}, {1.0f, 2.0f, 1.0f}, {3.0f, 0.1f, 0.3f}};
  for (const auto& c : kCases) EXPECT_FLOAT_EQ(Kovan_PC_HDR_AdaptationFactor(c.step, c.rate), c.factor);
}

}  // namespace
