// The G-buffer overlay on the software device: each view's quad along the bottom of the
// back buffer shows its texture through its transform (plain, the normal decoded, the
// depth's absolute ramp); the views of a missing texture and the screen above are left.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "engine/render/Kovan_PC_RenderTargetSet.h"
#include "engine/render/deferred/Kovan_DeferredBuffers.h"
#include "tests/render/lighting_fixture.h"

namespace {

constexpr uint32_t kSize = 32;
constexpr uint32_t kCleared = 0xFF102030u;
// Base, normal-depth (normal x and y 0x80, specular mask 0xFF, depth 0x40) and albedo.
constexpr uint32_t kTargets[3] = {0xFF336699u, 0x408080FFu, 0xFFCC8844u};

class DeferredBuffersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LightingTest_StartDevice(kSize, kSize);
    Kovan_DeferredBuffers_RegisterRoutines();
    const D3DFORMAT formats[3] = {D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8};
    scene_ = Kovan_PC_RenderTargetSet_CreateFormats(kSize, kSize, formats, D3DFMT_UNKNOWN, false, 3, false);
    ASSERT_NE(scene_, nullptr);
    IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
    for (int32_t i = 0; i < 3; ++i) device->ColorFill(scene_->m_apxSurfaces[i], nullptr, kTargets[i]);
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer_), D3D_OK);
    device->ColorFill(backBuffer_, nullptr, kCleared);
  }
  void TearDown() override {
    if (backBuffer_ != nullptr) backBuffer_->Release();
    if (scene_ != nullptr) Kovan_PC_RenderTargetSet_Destroy(scene_);
    LightingTest_StopDevice();
  }
  uint32_t Pixel(uint32_t x, uint32_t y) {
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(backBuffer_->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const uint8_t* row = static_cast<const uint8_t*>(locked.pBits) + y * static_cast<uint32_t>(locked.Pitch);
    const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
    backBuffer_->UnlockRect();
    return pixel & 0xFFFFFFu;
  }

  Kovan_PC_RenderTargetSet* scene_ = nullptr;
  IDirect3DSurface9* backBuffer_ = nullptr;
};

TEST_F(DeferredBuffersTest, EachViewShowsItsTextureThroughItsTransform) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  device->BeginScene();
  Kovan_DeferredBuffers_Draw(*scene_);
  device->EndScene();
  // A view's quad spans x = left / 2 - 1 .. right / 2 - 1 and y = -0.6 - 0.4 top .. -0.6 - 0.4
  // bottom in clip space: at 32 x 32 the bottom strip's quads are 8 pixels wide from row 25.6
  // down, the strip above them from row 19.2.
  struct Case {
    const char* what;
    uint32_t x, y;
    uint32_t rgb;
  };
  const Case cases[] = {
      {"base", 4, 28, 0x336699u},
      {"albedo", 12, 28, 0xCC8844u},
      {"normals: x and y decoded, z the rest of the unit length", 20, 28, 0x8080FFu},
      {"specular mask as grey", 28, 28, 0xFFFFFFu},
      // 0.02 x (0x80 + 0x80 + 0xFF + 0x40) / 255 in blue.
      {"depth", 28, 22, 0x00000Bu},
      {"materials (the set has none)", 4, 22, kCleared & 0xFFFFFFu},
      {"above the views", 16, 4, kCleared & 0xFFFFFFu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t drawn = Pixel(c.x, c.y);
    for (int32_t shift : {16, 8, 0})
      EXPECT_LE(std::abs(static_cast<int32_t>((drawn >> shift) & 0xFF) -
                         static_cast<int32_t>((c.rgb >> shift) & 0xFF)),
                1)
          << std::hex << drawn;
  }
}

}  // namespace
