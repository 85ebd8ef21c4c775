// The light runs shaded a row at a time against the rasteriser's one-pixel reference path:
// over seeded scene depths (some left empty) and seeded G-buffers (some texels no object
// wrote, normals and specular masks of every kind), each kind of light writes the very
// pixels the reference writes. The target is wider than the stretch the row routine works
// in, so rows are shaded in several stretches.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "engine/render/Kovan_PC_RenderTargetSet.h"
#include "engine/render/deferred/Kovan_PhotonDraw.h"
#include "engine/render/deferred/Kovan_PhotonPass.h"
#include "engine/render/deferred/Kovan_ShadowMaps.h"
#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_GfxHalf.h"
#include "tests/render/deferred/lit_view_fixture.h"

namespace {

constexpr uint32_t kWidth = 300, kHeight = 20;
constexpr D3DCOLOR kBackground = 0xFF203040u;

class LightRowsTest : public LitViewTest<kWidth, kHeight>, public ::testing::WithParamInterface<uint32_t> {
 protected:
  void TearDown() override {
    Kovan_Gfx_ResetControl();
    LitViewTest::TearDown();
  }

  // The word's channels into texel x of a row of the surface, in its format.
  static void StoreTexel(const IDirect3DSurface9* surface, uint8_t* row, uint32_t x, uint32_t word) {
    if (surface->Format() != D3DFMT_A16B16G16R16F) {
      std::memcpy(row + x * 4, &word, 4);
      return;
    }
    float rgba[4];
    Kovan_Gfx_UnpackColour(word, rgba);
    Kovan_Gfx_WriteHalfTexel(row + x * kKovanGfxHalfTexelBytes, rgba);
  }

  // The scene set made by a drawn floor, then its depths and G-buffer replaced by seeded ones.
  void FillScene() {
    BeginOpaqueScene();
    DrawFloor();
    Kovan_PC_EndDeferredPass();
    Kovan_PC_GetD3DDevice()->EndScene();
    std::mt19937 random(GetParam());
    std::uniform_real_distribution<float> distance(1.5f, 16.0f);
    const float nearPlane = 1.0f, farPlane = 100.0f;
    for (float& z : Kovan_PC_GetSceneDepthTexture()->Level(0, 0)->Depth()) {
      const float d = distance(random);
      z = random() % 8 == 0 ? 1.0f : farPlane * (d - nearPlane) / (d * (farPlane - nearPlane));
    }
    const Kovan_PC_RenderTargetSet* set = Kovan_PC_GetDeferredTargets();
    ASSERT_NE(set, nullptr);
    for (uint32_t target : {kKovanGBufferNormalDepthTarget, kKovanGBufferAlbedoTarget}) {
      IDirect3DSurface9* surface = set->m_apxSurfaces[target];
      uint8_t* bits = surface->Bits();
      for (uint32_t y = 0; y < surface->Height(); ++y)
        for (uint32_t x = 0; x < surface->Width(); ++x) {
          uint32_t word = static_cast<uint32_t>(random());
          // A quarter of the albedo texels no object wrote.
          if (target == kKovanGBufferAlbedoTarget && random() % 4 == 0) word &= 0x00FFFFFFu;
          StoreTexel(surface, bits + y * surface->Pitch(), x, word);
        }
    }
  }

  // The back buffer after the light is drawn over the background.
  static std::vector<uint32_t> Lit(const Kovan_Light& light, bool cube) {
    IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
    IDirect3DSurface9* backBuffer = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    device->SetRenderTarget(0, backBuffer);
    device->ColorFill(backBuffer, nullptr, kBackground);
    backBuffer->Release();
    device->BeginScene();
    Kovan_PhotonDraw_Light(light, Kovan_PhotonPass_ChooseVolume(light, {}, cube),
                           Kovan_PhotonPass_LightConstants(light, 1.0f), Kovan_PhotonPass_PassNumber(light), false);
    device->EndScene();
    std::vector<uint32_t> pixels;
    for (uint32_t y = 0; y < kHeight; ++y)
      for (uint32_t x = 0; x < kWidth; ++x) pixels.push_back(Pixel(x, y));
    return pixels;
  }
};

TEST_P(LightRowsTest, EachLightWritesThePixelsOfTheReferencePath) {
  ASSERT_NO_FATAL_FAILURE(FillScene());
  struct Case {
    const char* what;
    Kovan_Vector3 position;
    float radius;
    uint32_t kind;
    bool cube;
  };
  const Case cases[] = {
      {"point light", {1.0f, 0.5f, 6.0f}, 20.0f, 0, false},
      {"point light in its cube", {-2.0f, -0.5f, 8.0f}, 20.0f, 0, true},
      {"spot around the camera", {0.0f, 0.0f, 2.0f}, 30.0f, kKovanLightCone, true},
      {"spot ahead", {0.5f, 0.0f, 3.0f}, 30.0f, kKovanLightCone, false},
      {"directional light", {0.0f, -50.0f, 300.0f}, 1.0f, kKovanLightDirectional, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kovan_Light light;
    light.m_xPosition = c.position;
    light.m_fRadius = c.radius;
    light.m_xColour = {1.0f, 0.75f, 0.5f};
    light.m_uFlags = kKovanLightOn | c.kind;
    light.m_fConeInnerCosine = 0.9f;
    light.m_fConeOuterCosine = 0.2f;
    Kovan_GfxControl& control = Kovan_Gfx_GetControl();
    control.scalarOutput = true;
    control.bandThreads = 0;
    const std::vector<uint32_t> reference = Lit(light, c.cube);
    Kovan_Gfx_ResetControl();
    const std::vector<uint32_t> rows = Lit(light, c.cube);
    EXPECT_GT(std::count_if(reference.begin(), reference.end(), [](uint32_t p) { return p != kBackground; }),
              static_cast<std::ptrdiff_t>(kWidth));  // the light reaches more than a row of pixels
    EXPECT_EQ(rows, reference);
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, LightRowsTest, ::testing::Values(11u, 4242u, 90001u));

}  // namespace
