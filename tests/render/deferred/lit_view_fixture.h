#pragma once
// What the light pass's pixel tests start: the deferred fixture's camera (at the origin,
// looking along +z) over a software device of the given size, its aspect that of the target,
// near and far planes 1 and 100, and the camera's projection to compute references from;
// flat quads of world corners drawn straight into the scene set, pre-transformed, among them
// a grey floor 2 below the camera (the world's y grows downwards) from 3 to 30 ahead.

#include <cstdint>

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx/Kovan_D3D9Resources.h"
#include "tests/render/deferred/deferred_fixture.h"
#include "tests/render/lighting_fixture.h"

template <uint32_t Width, uint32_t Height>
class LitViewTest : public DeferredTest {
 protected:
  void SetUp() override {
    DeferredTest::SetUp();
    LightingTest_StartDevice(Width, Height);
    Kovan_RenderCamera_SetAspectRatio(static_cast<float>(Width) / static_cast<float>(Height));
    Kovan_RenderCamera_SetNearPlane(1.0f);
    Kovan_RenderCamera_SetFarPlane(100.0f);
    Kovan_RenderCamera_GetProjection(m_afProjection);
  }
  void TearDown() override {
    LightingTest_StopDevice();
    DeferredTest::TearDown();
  }

  struct Screen {
    float x, y, z;
  };
  Screen Project(float x, float y, float z) const {
    const float ndcX = x * m_afProjection[0][0] / z, ndcY = y * m_afProjection[1][1] / z;
    return {(ndcX + 1.0f) * 0.5f * Width, (1.0f - ndcY) * 0.5f * Height,
            m_afProjection[2][2] + m_afProjection[3][2] / z};
  }

  // The back buffer's pixel (0xAARRGGBB).
  static uint32_t Pixel(uint32_t x, uint32_t y) {
    IDirect3DSurface9* backBuffer = nullptr;
    Kovan_PC_GetD3DDevice()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    const uint32_t pixel = backBuffer->ReadPixel(x, y);
    backBuffer->Release();
    return pixel;
  }

  // A scene and the scene set's pass begun for opaque pre-transformed quads.
  static void BeginOpaqueScene() {
    IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
    device->BeginScene();
    Kovan_PC_BeginDeferredPass();
    Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
    states.SetDepthTest(true);
    states.SetDepthWrite(true);
    states.SetDepthFunc(0);
    states.SetBlendMode(0);
    states.SetCullMode(0);
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
  }

  static constexpr float kFloorY = 2.0f, kFloorNear = 3.0f, kFloorFar = 30.0f, kFloorHalfWidth = 8.0f;
  static constexpr uint32_t kFloorGrey = 0x60;
  void DrawFloor() const {
    const float floor[4][3] = {{-kFloorHalfWidth, kFloorY, kFloorNear},
                               {kFloorHalfWidth, kFloorY, kFloorNear},
                               {kFloorHalfWidth, kFloorY, kFloorFar},
                               {-kFloorHalfWidth, kFloorY, kFloorFar}};
    DrawQuad(floor, 0xFF000000u | kFloorGrey << 16 | kFloorGrey << 8 | kFloorGrey);
  }

  // A flat quad of world corners, their depths interpolated across the screen (a plane's
  // depth is affine there).
  void DrawQuad(const float corners[4][3], D3DCOLOR colour) const {
    struct Vertex {
      float x, y, z, rhw;
      D3DCOLOR colour;
    };
    Vertex quad[4];
    for (int32_t i = 0; i < 4; ++i) {
      const Screen s = Project(corners[i][0], corners[i][1], corners[i][2]);
      quad[i] = {s.x, s.y, s.z, 1.0f, colour};
    }
    Kovan_PC_GetD3DDevice()->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(Vertex));
  }

  float m_afProjection[4][4] = {};
};
