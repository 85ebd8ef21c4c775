// The light pass's volumes on the software device: the four sphere meshes the device side
// hands out, the culling and depth test a volume is drawn with, inside and outside it, and
// where a sphere is drawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/deferred/Kovan_LightVolumes.h"
#include "engine/render/deferred/Kovan_PhotonDraw.h"
#include "engine/render/deferred/Kovan_PhotonPass.h"
#include "platform/gfx/Kovan_D3D9Resources.h"
#include "platform/gfx/Kovan_GfxShaderForm.h"
#include "tests/render/deferred/lit_view_fixture.h"

namespace {

class LightVolumesTest : public LitViewTest<32, 24> {
 protected:
  void TearDown() override {
    Kovan_LightVolumes_Release();
    LitViewTest::TearDown();
  }
};

TEST_F(LightVolumesTest, EachSphereMeshHoldsItsStripOfVerticesAndNoOtherIndexHasOne) {
  const int32_t expected[kKovanPhotonSphereCount] = {2080, 820, 528, 300};
  for (int32_t index = 0; index < kKovanPhotonSphereCount; ++index) {
    SCOPED_TRACE(index);
    IDirect3DVertexBuffer9* buffer = nullptr;
    int32_t count = 0;
    ASSERT_TRUE(Kovan_PC_GetLightVolumeMesh(index, &buffer, &count));
    EXPECT_EQ(count, expected[index]);
    ASSERT_EQ(buffer->Size(), static_cast<UINT>(expected[index]) * 12u);
    // The strip starts at the pole, enlarged to enclose the unit sphere.
    const auto* first = reinterpret_cast<const float*>(buffer->Data());
    EXPECT_FLOAT_EQ(first[1], kKovanPhotonSpheres[index].m_fScale);
    buffer->Release();
  }
  for (int32_t index : {-1, kKovanPhotonSphereCount}) {
    IDirect3DVertexBuffer9* buffer = nullptr;
    int32_t count = -7;
    EXPECT_FALSE(Kovan_PC_GetLightVolumeMesh(index, &buffer, &count)) << index;
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(count, -7);
  }
}

// Inside, the far side in front of the scene; outside, the near side behind it.
TEST_F(LightVolumesTest, TheCameraInsideKeepsTheFarSideInFrontOfTheScene) {
  struct Case {
    bool inside;
    DWORD culling;
    DWORD depthFunction;
  };
  const Case cases[] = {{true, D3DCULL_CCW, D3DCMP_GREATER}, {false, D3DCULL_CW, D3DCMP_LESSEQUAL}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inside);
    Kovan_PhotonVolume volume;
    volume.m_bCameraInside = c.inside;
    Kovan_PC_SetLightVolumeCulling(volume);
    DWORD culling = 0, depthFunction = 0;
    Kovan_PC_GetD3DDevice()->GetRenderState(D3DRS_CULLMODE, &culling);
    Kovan_PC_GetD3DDevice()->GetRenderState(D3DRS_ZFUNC, &depthFunction);
    EXPECT_EQ(culling, c.culling);
    EXPECT_EQ(depthFunction, c.depthFunction);
  }
}

void White(const Kovan_GfxPixelInput&, const IDirect3DDevice9::Pipeline&, float out[4]) {
  for (int32_t c = 0; c < 4; ++c) out[c] = 1.0f;
}

// A sphere is placed where its pass's "g_xMeshScaleAndPos" says (position, radius): drawn in the
// light effect's pass given one place, it covers the pixels about that place and none about
// the volume's own; outside any pass it is drawn at its own. Nothing else is drawn: the back
// buffer is black, culling leaves the near side, no depth test.
TEST_F(LightVolumesTest, ASphereIsPlacedByItsPassesMeshScaleAndPosition) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  Kovan_Gfx_RegisterPixelRoutine("test_white", White);
  const std::vector<DWORD> code = Kovan_GfxShaderForm_Write(D3DPS_VERSION(3, 0), "test_white");
  IDirect3DPixelShader9* white = nullptr;
  ASSERT_EQ(device->CreatePixelShader(code.data(), &white), D3D_OK);
  Kovan_PhotonVolume volume;  // its own place: 4 to the right, 10 ahead
  const float own[4] = {4.0f, 0.0f, 10.0f, 2.0f};
  std::copy(own, own + 4, volume.m_afMeshScaleAndPos);
  const D3DXVECTOR4 sent{-4.0f, 0.0f, 10.0f, 2.0f};  // the pass's: 4 to the left
  // The places' centres on the screen, and a pixel between them.
  const uint32_t right = static_cast<uint32_t>(Project(4.0f, 0.0f, 10.0f).x);
  const uint32_t left = static_cast<uint32_t>(Project(-4.0f, 0.0f, 10.0f).x), y = 12;
  for (const bool inPass : {true, false}) {
    SCOPED_TRACE(inPass ? "in the light effect's pass" : "outside any pass");
    device->BeginScene();
    IDirect3DSurface9* backBuffer = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    device->SetRenderTarget(0, backBuffer);
    device->ColorFill(backBuffer, nullptr, 0xFF000000u);
    backBuffer->Release();
    Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
    states.SetDepthTest(false);
    states.SetBlendMode(0);
    {
      Kovan_PC_EffectPassScope pass(kKovanPhotonDrawEffect, 0, 1);
      if (inPass) {
        ASSERT_NE(pass.Effect(), nullptr);
        ID3DXEffect* effect = pass.Effect()->m_pxEffect;
        const D3DXHANDLE placement = effect->GetParameterByName(nullptr, "g_xMeshScaleAndPos");
        ASSERT_EQ(effect->SetVector(placement, &sent), D3D_OK);
        ASSERT_TRUE(pass.Begin());
      }
      device->SetPixelShader(white);
      Kovan_LightVolumes_Draw(device, volume);
      device->SetPixelShader(nullptr);
    }
    device->EndScene();
    EXPECT_EQ(Pixel(left, y), inPass ? 0xFFFFFFFFu : 0xFF000000u) << "the pass's place";
    EXPECT_EQ(Pixel(right, y), inPass ? 0xFF000000u : 0xFFFFFFFFu) << "the volume's own place";
    EXPECT_EQ(Pixel((left + right) / 2, y), 0xFF000000u) << "between them";
  }
  white->Release();
}

}  // namespace
