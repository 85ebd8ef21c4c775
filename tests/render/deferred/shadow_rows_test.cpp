// The shadow application shaded a row at a time against the rasteriser's one-pixel reference
// path: over seeded scene depths (some left empty), seeded map depths and seeded maps' values
// (darkness, slope, bias, distance; filtered or not, turned by the noise or not; a depth
// texture's projected depth or a float map's linear one), a pass's two-dimensional maps (up to
// four, of several sizes) and a point light's cube (its six faces seeded) write the very pixels
// the reference writes. The target is wider than the device's tiles and bands, and the alpha the
// routines give is written as it is (no blending), so that every pixel shows its share.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/deferred/Kovan_LightVolumes.h"
#include "engine/render/deferred/Kovan_ShadowApply.h"
#include "engine/render/deferred/Kovan_ShadowCaster.h"
#include "engine/render/deferred/Kovan_ShadowMaps.h"
#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_D3DX9Math.h"
#include "tests/render/deferred/lit_view_fixture.h"

namespace {

constexpr uint32_t kWidth = 300, kHeight = 24;
constexpr D3DCOLOR kBackground = 0x80203040u;
constexpr float kCubeFar = 30.0f;

// A pass's values as one case draws them: its maps (none for the cube) and their filtering.
struct Case {
  const char* what;
  bool cube;
  std::vector<UINT> mapSizes;
  float filterRadius;  // texels; 0 unfiltered
  bool noise;
  bool linearDepth;  // a float map's z / far in place of the projected depth
};

class ShadowRowsTest : public LitViewTest<kWidth, kHeight>, public ::testing::WithParamInterface<uint32_t> {
 protected:
  void SetUp() override {
    LitViewTest::SetUp();
    Kovan_ShadowMaps_Install();
    Kovan_ShadowApply_RegisterRoutines();
    m_xRandom.seed(GetParam());
  }
  void TearDown() override {
    Kovan_Gfx_ResetControl();
    for (IDirect3DTexture9* map : m_apxMaps) map->Release();
    Kovan_ShadowMaps_Remove();
    LitViewTest::TearDown();
  }

  // The scene set made by a drawn floor, then its depths replaced by seeded ones.
  void FillScene() {
    BeginOpaqueScene();
    DrawFloor();
    Kovan_PC_EndDeferredPass();
    Kovan_PC_GetD3DDevice()->EndScene();
    std::uniform_real_distribution<float> distance(1.5f, 16.0f);
    const float nearPlane = 1.0f, farPlane = 100.0f;
    for (float& z : Kovan_PC_GetSceneDepthTexture()->Level(0, 0)->Depth()) {
      const float d = distance(m_xRandom);
      z = m_xRandom() % 8 == 0 ? 1.0f : farPlane * (d - nearPlane) / (d * (farPlane - nearPlane));
    }
  }

  // Seeded depths in runs along the rows, so that neighbouring taps both agree and differ.
  void SeedDepths(std::vector<float>& depths) {
    std::uniform_real_distribution<float> depth(0.0f, 1.0f);
    float run = depth(m_xRandom);
    for (float& d : depths) {
      if (m_xRandom() % 5 == 0) run = depth(m_xRandom);
      d = run;
    }
  }

  // A map's registers: a light near the camera looking roughly ahead, seen through the camera's
  // view space, and seeded bias values.
  std::vector<float> MapRows(const Case& c, UINT size) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    D3DXMATRIX moved, turned, projection, rows;
    D3DXMatrixTranslation(&moved, unit(m_xRandom) - 0.5f, unit(m_xRandom) - 0.5f, 0.5f * unit(m_xRandom));
    D3DXMatrixRotationY(&turned, 0.3f * (unit(m_xRandom) - 0.5f));
    D3DXMatrixPerspectiveFovLH(&projection, 1.2f + 0.4f * unit(m_xRandom), 1.0f, 0.5f, 40.0f);
    D3DXMatrixMultiply(&rows, &moved, &turned);
    D3DXMatrixMultiply(&rows, &rows, &projection);
    std::vector<float> values(&rows.m[0][0], &rows.m[0][0] + 16);
    const float block[8] = {0.3f + 0.7f * unit(m_xRandom), 0.06f * unit(m_xRandom), 0.002f * unit(m_xRandom),
                            0.01f * unit(m_xRandom),       1.0f / static_cast<float>(size), c.filterRadius,
                            c.noise ? 1.0f : 0.0f,         c.linearDepth ? 40.0f : 0.0f};
    values.insert(values.end(), block, block + 8);
    return values;
  }

  // The case's maps made, seeded and bound with their registers.
  void BindMaps(const Case& c) {
    IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
    const float count[4] = {static_cast<float>(c.mapSizes.size()), 0.0f, 0.0f, 0.0f};
    device->SetPixelShaderConstantF(kKovanShadowApplyMapsRegister, count, 1);
    for (size_t i = 0; i < c.mapSizes.size(); ++i) {
      const UINT size = c.mapSizes[i];
      IDirect3DTexture9* map = nullptr;
      ASSERT_EQ(device->CreateTexture(size, size, 1, D3DUSAGE_DEPTHSTENCIL, D3DFMT_D24S8, D3DPOOL_DEFAULT, &map,
                                      nullptr),
                D3D_OK);
      m_apxMaps.push_back(map);
      SeedDepths(map->Level(0, 0)->Depth());
      const std::vector<float> rows = MapRows(c, size);
      device->SetPixelShaderConstantF(
          kKovanShadowApplyMapsRegister + 1 + static_cast<unsigned>(i) * kKovanShadowMapRegistersPerMap, rows.data(),
          kKovanShadowMapRegistersPerMap);
      device->SetTexture(kKovanShadowMapFirstStage + static_cast<uint32_t>(i), map);
    }
    device->SetTexture(kKovanShadowKernelStage, Kovan_ShadowMaps_GetKernelTexture());
  }

  // The cube drawn for the caster (cleared: the test has no level), its faces seeded, bound with
  // the case's filtering over the caster's own values.
  void BindCube(const Case& c, const Kovan_ShadowCaster& caster) {
    IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
    device->BeginScene();
    Kovan_ShadowMaps_DrawCube(caster);
    device->EndScene();
    ASSERT_NE(Kovan_ShadowMaps_GetCube(), nullptr);
    for (uint32_t face = 0; face < kKovanCubeFaces; ++face)
      SeedDepths(Kovan_ShadowMaps_GetCube()->Level(face, 0)->Depth());
    Kovan_ShadowMaps_BindCube(device, kKovanShadowApplyMapsRegister, caster);
    for (unsigned face = 0; face < kKovanCubeFaces; ++face) {
      const float filter[4] = {1.0f / kKovanShadowCubeSize, c.filterRadius, c.noise ? 1.0f : 0.0f, 0.0f};
      device->SetPixelShaderConstantF(kKovanShadowApplyMapsRegister + 1 + face * kKovanShadowMapRegistersPerMap + 5,
                                      filter, 1);
    }
  }

  // The screen's and the camera's values the routines read, and the view to the world.
  static void SetPassValues() {
    IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
    D3DVIEWPORT9 viewport{};
    device->GetViewport(&viewport);
    const Kovan_ScenePointRays rays = Kovan_ScenePoint_CameraRays(viewport);
    const float values[4] = {rays.m_fTwoOverWidth, rays.m_fTwoOverHeight, rays.m_fTangentAcross, rays.m_fTangentUp};
    for (unsigned i = 0; i < 4; ++i) {
      const float value[4] = {values[i], 0.0f, 0.0f, 0.0f};
      device->SetPixelShaderConstantF(kKovanShadowApplyRaysRegister + i, value, 1);
    }
    float cameraWorld[4][4];
    Kovan_RenderCamera_GetWorldMatrix(cameraWorld);
    device->SetPixelShaderConstantF(kKovanShadowApplyViewToWorldRegister, &cameraWorld[0][0], 4);
  }

  // The routine's alpha written as it is over the pixels the cube caster's sphere covers.
  static void SetStates(IDirect3DDevice9* device, const void*) {
    Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
    states.SetAlphaTest(false);
    states.SetBlendMode(0);
    states.SetDepthWrite(false);
    states.SetStencilTest(false);
    for (D3DSAMPLERSTATETYPE filter : {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER})
      device->SetSamplerState(kKovanShadowKernelStage, filter, D3DTEXF_POINT);
    SetPassValues();
  }
  static void DrawSphere(IDirect3DDevice9* device, const void* context) {
    Kovan_LightVolumes_Draw(device, Kovan_ShadowApply_CubeVolume(*static_cast<const Kovan_ShadowCaster*>(context),
                                                                 Kovan_Vector3{}));
  }

  // The back buffer after the case's routine is drawn over the background.
  static std::vector<uint32_t> Applied(const Case& c, const Kovan_ShadowCaster& caster) {
    IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
    IDirect3DSurface9* backBuffer = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    device->SetRenderTarget(0, backBuffer);
    device->ColorFill(backBuffer, nullptr, kBackground);
    backBuffer->Release();
    const char* name = c.cube ? kKovanShadowApplyCubeRoutine : kKovanShadowApplyRoutine;
    device->BeginScene();
    Kovan_ScenePoint_Draw(name, Kovan_Gfx_FindPixelRoutine(name), nullptr, SetStates, &caster, DrawSphere);
    device->EndScene();
    std::vector<uint32_t> pixels;
    for (uint32_t y = 0; y < kHeight; ++y)
      for (uint32_t x = 0; x < kWidth; ++x) pixels.push_back(Pixel(x, y));
    return pixels;
  }

  static Kovan_ShadowRequest CubeRequest() {
    Kovan_ShadowRequest request;
    request.m_iKind = kKovanShadowLightKind;
    request.m_iHandle = 4;
    request.m_xPosition = {0.5f, -0.5f, 6.0f};
    request.m_xDirection = {0.0f, 0.0f, 1.0f};
    request.m_fRange = kCubeFar;
    request.m_fStrength = 1.0f;
    request.m_bCube = true;
    request.m_fFieldOfView = 6.2831855f;
    request.m_fNear = 0.1f;
    request.m_fFar = kCubeFar;
    return request;
  }

  std::mt19937 m_xRandom;
  std::vector<IDirect3DTexture9*> m_apxMaps;
};

TEST_P(ShadowRowsTest, EachPassWritesThePixelsOfTheReferencePath) {
  ASSERT_NO_FATAL_FAILURE(FillScene());
  const Case cases[] = {
      {"one map, unfiltered", false, {128}, 0.0f, false, false},
      {"one map, filtered and turned", false, {100}, 2.5f, true, false},
      {"four maps of their sizes, filtered", false, {64, 100, 128, 512}, 1.5f, false, false},
      {"two float maps, filtered and turned", false, {96, 128}, 3.0f, true, true},
      {"the cube, unfiltered", true, {}, 0.0f, false, false},
      {"the cube, filtered and turned", true, {}, 2.0f, true, false},
  };
  const Kovan_ShadowCaster_Light caster(CubeRequest());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.cube) {
      ASSERT_NO_FATAL_FAILURE(BindCube(c, caster));
    } else {
      ASSERT_NO_FATAL_FAILURE(BindMaps(c));
    }
    Kovan_GfxControl& control = Kovan_Gfx_GetControl();
    control.scalarOutput = true;
    control.bandThreads = 0;
    const std::vector<uint32_t> reference = Applied(c, caster);
    Kovan_Gfx_ResetControl();
    const std::vector<uint32_t> rows = Applied(c, caster);
    // Shares both whole and partial are seen (the alpha is the share; colours are black).
    const auto share = [&](auto test) {
      return std::count_if(reference.begin(), reference.end(), [&](uint32_t p) { return test(p >> 24); });
    };
    EXPECT_GT(share([](uint32_t a) { return a > 0 && a != (kBackground >> 24); }), kWidth / 2);
    EXPECT_GT(share([](uint32_t a) { return a == 0; }), kWidth / 2);
    EXPECT_EQ(rows, reference);
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ShadowRowsTest, ::testing::Values(11u, 4242u, 90001u));

}  // namespace
