// The light pass's volumes on the software device: the four sphere meshes the device side
// hands out and the culling and depth test a volume is drawn with, inside and outside it.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/render/deferred/Kovan_LightVolumes.h"
#include "engine/render/deferred/Kovan_PhotonPass.h"
#include "platform/gfx/Kovan_D3D9Resources.h"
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

}  // namespace
