// The full-screen fog on the software device: a row of depths across the fog range
// blended towards the fog colour as docs/LIGHTING.md computes it, and the conditions that
// leave the pass out of the frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "engine/render/Kovan_PC_RenderTargetSet.h"
#include "engine/render/Kovan_Visibility.h"
#include "engine/render/deferred/Kovan_FogPass.h"
#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_GfxHalf.h"
#include "tests/render/lighting_fixture.h"

namespace {

constexpr float kNear = 10.0f, kFar = 110.0f, kClip = 200.0f;
constexpr uint32_t kScene = 0xFF204060u;
constexpr float kColour[3] = {1.0f, 0.0f, 0.5f};
// Depth bytes (depth / clip plane x 255) before, at and inside the fog range and beyond it.
constexpr uint8_t kDepths[] = {0, 12, 13, 40, 64, 100, 140, 141, 200, 255};
constexpr uint32_t kWidth = sizeof(kDepths);

class FogPassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clip_ = kClip;
    LightingTest_StartDevice(kWidth, 1);
    LightingTest_StartData();
    Kovan_PC_GetRenderServices().getCurrentCamera = [](Kovan_PC_CameraView* camera) {
      camera->farPlane = clip_;
      return true;
    };
    Kovan_FogSettings fog;
    fog.SetNear(kNear);
    fog.SetFar(kFar);
    fog.SetColour(kColour[0], kColour[1], kColour[2]);
    fog.SetDensity(0.8f);
    Kovan_Fog_SetCurrent(fog);
    Kovan_Fog_SetEnabled(true);
    const D3DFORMAT formats[2] = {D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8};
    scene_ = Kovan_PC_RenderTargetSet_CreateFormats(kWidth, 1, formats, D3DFMT_UNKNOWN, false, 2, false);
    ASSERT_NE(scene_, nullptr);
    Fill(*scene_);
  }
  // The scene colour in target 0, the row of depths in the normal-depth target.
  static void Fill(const Kovan_PC_RenderTargetSet& scene) {
    ASSERT_NE(scene.m_apxSurfaces[1], nullptr);
    IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
    device->ColorFill(scene.m_apxSurfaces[0], nullptr, kScene);
    for (uint32_t x = 0; x < kWidth; ++x) {
      const RECT texel{static_cast<int32_t>(x), 0, static_cast<int32_t>(x + 1), 1};
      device->ColorFill(scene.m_apxSurfaces[1], &texel,
                        (static_cast<uint32_t>(kDepths[x]) << 24) | 0x8080FFu);
    }
  }
  void TearDown() override {
    Kovan_Visibility_XRayMode() = false;
    Kovan_PC_SetRedirected(false);
    if (scene_ != nullptr) Kovan_PC_RenderTargetSet_Destroy(scene_);
    LightingTest_StopData();
    LightingTest_StopDevice();
  }

  // The fog texture's byte for a distance: the texel nearest the distance's place in the
  // range, the texels' distances stepped in single precision from the near plane.
  static float Amount(float distance) {
    const float place = std::clamp((distance - kNear) / (kFar - kNear), 0.0f, 1.0f);
    const int32_t texel = static_cast<int32_t>(std::lround(place * 127.0f));
    float x = kNear;
    for (int32_t i = 0; i < texel; ++i) x += (kFar - kNear) * (1.0f / 127.0f);
    const float amount = std::clamp((x - kNear) / (kFar - kNear), 0.0f, 1.0f) * 0.8f;
    return static_cast<float>(static_cast<uint32_t>(std::min(amount, 1.0f) * 255.0f)) / 255.0f;
  }

  // The scene colour as an ARGB word, whatever the target's format.
  static uint32_t Pixel(const Kovan_PC_RenderTargetSet& scene, uint32_t x) {
    return scene.m_apxSurfaces[0]->ReadPixel(x, 0);
  }
  uint32_t Pixel(uint32_t x) const { return Pixel(*scene_, x); }

  // Pixel x of the scene blended towards the fog colour by the amount at `distance`.
  static void ExpectFoggedAt(const Kovan_PC_RenderTargetSet& scene, uint32_t x, float distance) {
    const float amount = Amount(distance);
    const uint32_t pixel = Pixel(scene, x);
    for (int32_t channel = 0; channel < 3; ++channel) {
      const float colour = static_cast<float>((kScene >> (16 - 8 * channel)) & 0xFF);
      const float expected = colour * (1.0f - amount) + kColour[channel] * 255.0f * amount;
      const float drawn = static_cast<float>((pixel >> (16 - 8 * channel)) & 0xFF);
      EXPECT_NEAR(drawn, expected, 1.0f) << "channel " << channel;
    }
  }

  static void ExpectFogged(const Kovan_PC_RenderTargetSet& scene) {
    for (uint32_t x = 0; x < kWidth; ++x) {
      SCOPED_TRACE(static_cast<int>(kDepths[x]));
      ExpectFoggedAt(scene, x, static_cast<float>(kDepths[x]) / 255.0f * kClip);
    }
  }

  static inline float clip_ = kClip;  // the camera's far plane
  Kovan_PC_RenderTargetSet* scene_ = nullptr;
};

TEST_F(FogPassTest, EachPixelIsBlendedByTheAmountAtItsDepth) {
  Kovan_PC_GetD3DDevice()->BeginScene();
  Kovan_FogPass_Draw(*scene_);
  Kovan_PC_GetD3DDevice()->EndScene();
  ExpectFogged(*scene_);
  // Before the near plane the scene is untouched, beyond the far plane it is fogged most.
  EXPECT_EQ(Pixel(0) & 0xFFFFFFu, kScene & 0xFFFFFFu);
  EXPECT_NE(Pixel(kWidth - 1), Pixel(kWidth / 2));
}

// The device's own scene set is made in 16-bit float, which the software device draws into,
// so the frame's fog step writes it.
TEST_F(FogPassTest, TheFramesFogStepWritesTheDevicesSceneSet) {
  Kovan_PC_RenderTargetSet* scene = Kovan_PC_GetDeferredTargets();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->m_aeFormats[0], D3DFMT_A16B16G16R16F);
  EXPECT_EQ(scene->m_aeFormats[1], D3DFMT_A16B16G16R16F);
  Fill(*scene);
  Kovan_PC_SetRedirected(true);
  Kovan_PC_GetD3DDevice()->BeginScene();
  Kovan_Deferred_FogPass();
  Kovan_PC_GetD3DDevice()->EndScene();
  ExpectFogged(*scene);
}

// Far from a near far plane, one 8-bit depth step spans many fog texels: the scene set's
// float depths give each pixel of a gradient inside one such step the fog at its own depth,
// where 8-bit depths would give the whole gradient one band.
TEST_F(FogPassTest, AGradientInsideOneEightBitDepthStepIsFoggedAtEachPixelsOwnDepth) {
  clip_ = 2000.0f;
  Kovan_PC_RenderTargetSet* scene = Kovan_PC_GetDeferredTargets();
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(scene->m_aeFormats[1], D3DFMT_A16B16G16R16F);
  Kovan_PC_GetD3DDevice()->ColorFill(scene->m_apxSurfaces[0], nullptr, kScene);
  // Distances on fog texels 38 .. 47, whose depths all lie in 8-bit step 5.
  float distances[kWidth];
  IDirect3DSurface9* normalDepth = scene->m_apxSurfaces[1];
  for (uint32_t x = 0; x < kWidth; ++x) {
    distances[x] = kNear + static_cast<float>(38 + x) * (kFar - kNear) / 127.0f;
    ASSERT_EQ(static_cast<int>(distances[x] / clip_ * 255.0f), 5);
    const float texel[4] = {0.5f, 0.5f, 1.0f, distances[x] / clip_};
    Kovan_Gfx_WriteHalfTexel(normalDepth->Bits() + x * kKovanGfxHalfTexelBytes, texel);
  }
  Kovan_PC_SetRedirected(true);
  Kovan_PC_GetD3DDevice()->BeginScene();
  Kovan_Deferred_FogPass();
  Kovan_PC_GetD3DDevice()->EndScene();
  for (uint32_t x = 0; x < kWidth; ++x) {
    SCOPED_TRACE(distances[x]);
    ExpectFoggedAt(*scene, x, distances[x]);
  }
  EXPECT_NE(Pixel(*scene, 0), Pixel(*scene, kWidth - 1));
}

// Texel (x, y) of a surface from RGBA floats, in the surface's format.
void StoreTexel(IDirect3DSurface9* surface, uint32_t x, uint32_t y, const float rgba[4]) {
  uint8_t* row = surface->Bits() + y * surface->Pitch();
  if (surface->Format() == D3DFMT_A16B16G16R16F) {
    Kovan_Gfx_WriteHalfTexel(row + x * kKovanGfxHalfTexelBytes, rgba);
    return;
  }
  const uint32_t word = Kovan_Gfx_PackColour(rgba);
  std::memcpy(row + x * 4, &word, 4);
}

// Rows shaded at once on the band threads give the pixels of the one-pixel reference path,
// over seeded scene colours and depths from before the fog range to beyond it (some on the
// range's ends, some empty), in 8-bit and half-float scene sets and rows wider than a band.
TEST_F(FogPassTest, RowsWriteThePixelsOfTheReferencePath) {
  constexpr uint32_t kRowWidth = 333, kRows = 5;
  const struct {
    const char* what;
    D3DFORMAT format;
    uint32_t seed;
  } cases[] = {
      {"8-bit scene set", D3DFMT_A8R8G8B8, 7u},
      {"half-float scene set", D3DFMT_A16B16G16R16F, 7u},
      {"half-float scene set, another seed", D3DFMT_A16B16G16R16F, 90210u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const D3DFORMAT formats[2] = {c.format, c.format};
    Kovan_PC_RenderTargetSet* wide =
        Kovan_PC_RenderTargetSet_CreateFormats(kRowWidth, kRows, formats, D3DFMT_UNKNOWN, false, 2, false);
    ASSERT_NE(wide, nullptr);
    // The seeded scene set, fogged through the reference path, a row at a time, or not at all.
    enum class Path { Reference, Rows, None };
    const auto fogged = [&](Path path) {
      std::mt19937 random(c.seed);
      std::uniform_real_distribution<float> unit(0.0f, 1.0f);
      const float rangeEnds[] = {kNear / kClip, kFar / kClip, 0.0f, 1.0f};
      for (uint32_t y = 0; y < kRows; ++y)
        for (uint32_t x = 0; x < kRowWidth; ++x) {
          const float colour[4] = {unit(random), unit(random), unit(random), 1.0f};
          StoreTexel(wide->m_apxSurfaces[0], x, y, colour);
          const float depth = random() % 9 == 0 ? rangeEnds[random() % 4] : unit(random) * 0.7f;
          const float normalDepth[4] = {unit(random), unit(random), unit(random), depth};
          StoreTexel(wide->m_apxSurfaces[1], x, y, normalDepth);
        }
      Kovan_Gfx_GetControl().scalarOutput = path == Path::Reference;
      Kovan_PC_GetD3DDevice()->BeginScene();
      if (path != Path::None) Kovan_FogPass_Draw(*wide);
      Kovan_PC_GetD3DDevice()->EndScene();
      Kovan_Gfx_ResetControl();
      std::vector<uint32_t> pixels;
      for (uint32_t y = 0; y < kRows; ++y)
        for (uint32_t x = 0; x < kRowWidth; ++x) pixels.push_back(wide->m_apxSurfaces[0]->ReadPixel(x, y));
      return pixels;
    };
    const std::vector<uint32_t> reference = fogged(Path::Reference), unfogged = fogged(Path::None);
    EXPECT_EQ(fogged(Path::Rows), reference);
    // The fog changes most pixels, or the comparison would prove little.
    size_t changed = 0;
    for (size_t i = 0; i < reference.size(); ++i) changed += reference[i] != unfogged[i];
    EXPECT_GT(changed, reference.size() / 2);
    // The pass leaves the set's colour target bound, which the device does not hold.
    IDirect3DSurface9* backBuffer = nullptr;
    Kovan_PC_GetD3DDevice()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    Kovan_PC_GetD3DDevice()->SetRenderTarget(0, backBuffer);
    backBuffer->Release();
    Kovan_PC_RenderTargetSet_Destroy(wide);
  }
}

TEST_F(FogPassTest, TheFrameLeavesItOutWithoutActiveFogOrInXRayMode) {
  struct Case {
    const char* what;
    bool enabled;
    float density;
    bool xray;
    bool intoSceneSet;
    bool drawn;
  };
  const Case cases[] = {
      {"active fog", true, 0.8f, false, true, true},
      {"fog off", false, 0.8f, false, true, false},
      {"no density", true, 0.0f, false, true, false},
      {"x-ray mode", true, 0.8f, true, true, false},
      {"scene in the back buffer", true, 0.8f, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kovan_Fog_SetEnabled(c.enabled);
    Kovan_Fog_SetDensity(c.density);
    Kovan_Visibility_XRayMode() = c.xray;
    Kovan_PC_SetRedirected(c.intoSceneSet);
    const long draws = LightingTest_CountDraws(Kovan_Deferred_FogPass, [](const Kovan_GfxDrawRecord& r) {
      return r.kind == Kovan_GfxRecordKind::Draw;
    });
    EXPECT_EQ(draws, c.drawn ? 1 : 0);
  }
}

}  // namespace
